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

    [[nodiscard]] LastClose lastClose() const { return mLastClose; }
    // The store is checked and in use: a death from now on is found at the next open.
    [[nodiscard]] Status recordOpen();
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
    [[nodiscard]] Status write(const QByteArray &state);

    QString mPath;
    int mFd = -1;
    LastClose mLastClose = LastClose::Clean;
    bool mExclusive = true;
    bool mInUse = false;
};

} // namespace quillmend::store
