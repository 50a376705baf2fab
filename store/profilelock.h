#pragma once

#include "core/error.h"

#include <QString>

#include <memory>

namespace quillmend::store {

// Keeps one run at a time on a profile: whoever changes contacts in bulk holds the lock
// file "run.lock" of the profile. The kernel drops the lock when the holder dies, so a
// killed run never blocks the next one.
class ProfileLock
{
public:
    // The lock, or an error that says who holds it.
    [[nodiscard]] static Result<std::shared_ptr<ProfileLock>> tryAcquire(const QString &profileDir);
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
