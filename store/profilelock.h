#pragma once

#include "core/error.h"

#include <QString>

#include <chrono>
#include <memory>

namespace quillmend::store {

// Keeps one writer at a time on a profile: whoever changes its contacts or its list of stores
// (a run, an undo, an import, an account's addition or removal, a sync, the desk's runs)
// holds the lock file "run.lock" of the profile. The kernel drops the lock when the holder
// dies, so a killed writer never blocks the next one. The file names the holder's process
// and what it does, so that the one refused can say who it waited for.
class ProfileLock
{
public:
    // How long a writer of the command line waits for the one before it: long enough for a
    // short import or a sync of one contact to end, short enough to answer at a terminal.
    static constexpr std::chrono::seconds CommandWait{5};

    // The lock, waiting at most `wait` for its holder to let it go; or an error that names the
    // holder's process, what it does and how long this one waited. `holder` says what this
    // process does with the lock ("quillmend import"), for whoever is refused meanwhile.
    [[nodiscard]] static Result<std::shared_ptr<ProfileLock>>
    acquire(const QString &profileDir, const QString &holder, std::chrono::milliseconds wait);
    // The lock if nobody holds it now.
    [[nodiscard]] static Result<std::shared_ptr<ProfileLock>>
    tryAcquire(const QString &profileDir, const QString &holder = QStringLiteral("a run"))
    {
        return acquire(profileDir, holder, std::chrono::milliseconds(0));
    }
    ~ProfileLock();
    ProfileLock(const ProfileLock &) = delete;
    ProfileLock &operator=(const ProfileLock &) = delete;

private:
    explicit ProfileLock(int fd)
        : mFd(fd)
    {}
    int mFd = -1;
};

} // namespace quillmend::store
