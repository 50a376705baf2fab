#include "store/sqlite/storeopenmark.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

const QByteArray openState = QByteArrayLiteral("open\n");
const QByteArray closedState = QByteArrayLiteral("closed\n");

// flock() is restarted when a signal interrupts the wait.
int lockFile(int fd, int operation)
{
    int rc = 0;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

} // namespace

QString StoreOpenMark::markPath(const QString &storePath)
{
    return storePath + u"-open"_s;
}

Result<std::unique_ptr<StoreOpenMark>> StoreOpenMark::take(const QString &storePath)
{
    const QString path = markPath(storePath);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Error{ErrorKind::WriteFailed,
                     u"Cannot open %1: %2"_s.arg(path, QString::fromLocal8Bit(strerror(errno)))};
    if (lockFile(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK || lockFile(fd, LOCK_SH) != 0) {
            const QString why = QString::fromLocal8Bit(strerror(errno));
            ::close(fd);
            return Error{ErrorKind::WriteFailed, u"Cannot lock %1: %2"_s.arg(path, why)};
        }
        std::unique_ptr<StoreOpenMark> mark(new StoreOpenMark(path, fd, LastClose::StillOpen));
        mark->mExclusive = false;
        return mark;
    }
    char state[16] = {};
    const ssize_t read = ::pread(fd, state, sizeof state, 0);
    if (read < 0) {
        const QString why = QString::fromLocal8Bit(strerror(errno));
        ::close(fd);
        return Error{ErrorKind::ReadFailed, u"Cannot read %1: %2"_s.arg(path, why)};
    }
    // Anything but a recorded close counts as unclean: a mark cut short by a crash as well.
    const bool clean = read == 0 || QByteArray(state, int(read)) == closedState;
    return std::unique_ptr<StoreOpenMark>(
        new StoreOpenMark(path, fd, clean ? LastClose::Clean : LastClose::Unclean));
}

StoreOpenMark::~StoreOpenMark()
{
    if (mFd >= 0)
        ::close(mFd);
}

Status StoreOpenMark::write(const QByteArray &state, Durability durability)
{
    if (::ftruncate(mFd, 0) != 0 ||
        ::pwrite(mFd, state.constData(), size_t(state.size()), 0) != state.size() ||
        (durability == Durability::Synced && ::fdatasync(mFd) != 0))
        return Error{ErrorKind::WriteFailed,
                     u"Cannot write %1: %2"_s.arg(mPath, QString::fromLocal8Bit(strerror(errno)))};
    return {};
}

Result<QByteArray> StoreOpenMark::state() const
{
    char text[16] = {};
    const ssize_t read = ::pread(mFd, text, sizeof text, 0);
    if (read < 0)
        return Error{ErrorKind::ReadFailed,
                     u"Cannot read %1: %2"_s.arg(mPath, QString::fromLocal8Bit(strerror(errno)))};
    return QByteArray(text, int(read));
}

Status StoreOpenMark::recordOpen(Use use)
{
    mInUse = true;
    if (!mExclusive) {
        if (use == Use::Reading)
            return {};
        // Under the shared lock no user can record a close meanwhile.
        const Result<QByteArray> found = state();
        if (!found)
            return found.error();
        return *found == openState ? Status() : write(openState, Durability::Synced);
    }
    if (use == Use::Changes) {
        if (Status written = write(openState, Durability::Synced); !written)
            return written;
    }
    // Others may open the store from now on. Between giving up the exclusive lock and taking
    // the shared one another user may find the store alone and check it once more; that
    // costs time, never safety.
    if (lockFile(mFd, LOCK_SH) != 0)
        return Error{ErrorKind::WriteFailed,
                     u"Cannot lock %1: %2"_s.arg(mPath, QString::fromLocal8Bit(strerror(errno)))};
    mExclusive = false;
    return {};
}

Status StoreOpenMark::recordClose()
{
    // A store that never got into use keeps the state it was found in.
    if (mFd < 0 || !mInUse)
        return {};
    Status status;
    if (mExclusive || lockFile(mFd, LOCK_EX | LOCK_NB) == 0) {
        const Result<QByteArray> found = state();
        if (!found)
            status = found.error();
        else if (*found != closedState)
            status = write(closedState, Durability::Cached);
    }
    ::close(mFd);
    mFd = -1;
    return status;
}

} // namespace quillmend::store
