/*
 * Keeps the profile's writer lock with an advisory flock on "run.lock". acquire opens or creates
 * the file and retries a non-blocking exclusive lock every 50 ms until the wait runs out. Once it
 * has the lock, it writes its process id and purpose into the file, and a refused caller reads
 * that text back for its message. The lock lasts as long as the returned object, whose destructor
 * closes the descriptor.
 */
#include "store/profilelock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// How often a waiting writer looks whether the lock is free again.
constexpr std::chrono::milliseconds PollInterval{50};

// What the holder wrote into the lock file: its process id, then what it does.
QString holderOf(int fd)
{
    char text[256] = {};
    // At most 255 bytes are read, so the zeroed buffer stays terminated; an empty or unreadable
    // file names "another process".
    const ssize_t read = ::pread(fd, text, sizeof text - 1, 0);
    if (read <= 0)
        return u"another process"_s;
    // Line one is the process id and line two the purpose; without a purpose the result is
    // "process 1234".
    const QStringList lines = QString::fromUtf8(text, read).split(u'\n', Qt::SkipEmptyParts);
    const QString pid = lines.value(0).trimmed();
    const QString what = lines.value(1).trimmed();
    if (what.isEmpty())
        return u"process %1"_s.arg(pid);
    return u"%1 (process %2)"_s.arg(what, pid);
}

QString waitedText(std::chrono::milliseconds wait)
{
    if (wait.count() <= 0)
        return {};
    const double seconds = double(wait.count()) / 1000.0;
    // A wait of 5000 ms reads "; it waited 5 seconds for it to end"; a wait of zero gives no text.
    return u"; it waited %1 %2 for it to end"_s.arg(seconds).arg(seconds == 1.0 ? u"second"_s
                                                                                : u"seconds"_s);
}

} // namespace

Result<std::shared_ptr<ProfileLock>> ProfileLock::acquire(const QString &profileDir,
                                                          const QString &holder,
                                                          std::chrono::milliseconds wait)
{
    const QString path = profileDir + u"/run.lock"_s;
    // Mode 0600 keeps the file to its owner, and O_CLOEXEC keeps child processes from inheriting
    // the descriptor.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int why = errno;
        const QString reason = QString::fromLocal8Bit(std::strerror(why));
        // Permission and read-only file system errors are reported as a read-only profile; any
        // other error as a plain open failure.
        if (why == EACCES || why == EROFS || why == EPERM)
            return Error{
                ErrorKind::WriteFailed,
                u"The profile %1 is read-only (%2: %3); its contacts cannot be changed."_s.arg(
                    profileDir, path, reason)};
        return Error{ErrorKind::WriteFailed,
                     u"Cannot open the lock file %1: %2"_s.arg(path, reason)};
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // With a wait of 0 the deadline has already passed, so a lock that is held is refused on the
    // first try without sleeping.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        if (why == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(PollInterval);
            continue;
        }
        if (why != EWOULDBLOCK) {
            ::close(fd);
            return Error{ErrorKind::WriteFailed,
                         u"Cannot lock the file %1: %2"_s.arg(
                             path, QString::fromLocal8Bit(std::strerror(why)))};
        }
        // The holder's text is read through the same descriptor before closing it.
        const QString other = holderOf(fd);
        ::close(fd);
        return Error{ErrorKind::WriteFailed,
                     u"Another writer, %1, is changing the contacts of %2%3; try again when it "
                     "has ended."_s.arg(other, profileDir, waitedText(wait))};
    }
    // Only a hint for those refused meanwhile; the lock holds whether or not it is written.
    const QByteArray text = QByteArray::number(qint64(::getpid())) + '\n' + holder.toUtf8() + '\n';
    // The file is emptied before writing, so a shorter entry leaves no tail of a longer one
    // written before.
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, text.constData(), size_t(text.size()), 0);
    // The constructor is private, so the object is made with new rather than make_shared.
    return std::shared_ptr<ProfileLock>(new ProfileLock(fd));
}

ProfileLock::~ProfileLock()
{
    // Closing the descriptor releases the flock.
    if (mFd >= 0)
        ::close(mFd);
}

} // namespace quillmend::store
