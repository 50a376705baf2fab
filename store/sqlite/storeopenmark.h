#pragma once

#include "core/error.h"

#include <QString>

#include <memory>

namespace quillmend::store {

// Records beside a store whether it was closed cleanly, so that the integrity check runs
// after a process died with the store open rather than at every open. The file
// "<store>-open" reads "open" while the store is in use and "closed" after the last user
// closed it; every user holds a shared lock on it, so that whoever opens the store alone
// knows that an "open" it finds was left by a user that is gone.
class StoreOpenMark
{
public:
    enum class LastClose
    {
        Clean,     // closed by its last user, or a new store
        Unclean,   // its last user ended without closing it
        StillOpen, // another user has it open now; that one checked it if needed
    };

    [[nodiscard]] static QString markPath(const QString &storePath);

    // Takes the mark. While `LastClose` is not `StillOpen`, other users wait to open the
    // store until `recordOpen` is called, so that a check runs before anybody reads.
    [[nodiscard]] static Result<std::unique_ptr<StoreOpenMark>> take(const QString &storePath);
    ~StoreOpenMark();
    StoreOpenMark(const StoreOpenMark &) = delete;
    StoreOpenMark &operator=(const StoreOpenMark &) = delete;

    enum class Use
    {
        Changes,
        // Nothing is written to the store: its death can leave nothing half done, so the
        // mark is left as it was found (no sync of the disk to open and close it).
        Reading,
    };

    [[nodiscard]] LastClose lastClose() const { return mLastClose; }
    // The store is checked and in use: a death of a user that changes it is found at the
    // next open. A user that changes a store others use already makes sure the mark reads
    // "open", since they may be readers only, which leave it "closed".
    [[nodiscard]] Status recordOpen(Use use = Use::Changes);
    // Called after the store's connection has been closed; the last user records the clean
    // close. A failure leaves the mark at "open", so the next open checks the store again.
    // Does nothing for a store that never came into use.
    [[nodiscard]] Status recordClose();

private:
    StoreOpenMark(QString path, int fd, LastClose lastClose)
        : mPath(std::move(path))
        , mFd(fd)
        , mLastClose(lastClose)
    {}
    enum class Durability
    {
        Synced,
        // For "closed" only: should a crash of the machine lose it, what stays is "open",
        // which makes the next open check the store once more, or an empty mark, which reads
        // as the clean close it was.
        Cached,
    };
    [[nodiscard]] Status write(const QByteArray &state, Durability durability);
    [[nodiscard]] Result<QByteArray> state() const;

    QString mPath;
    int mFd = -1;
    LastClose mLastClose = LastClose::Clean;
    bool mExclusive = true;
    bool mInUse = false;
};

} // namespace quillmend::store
