#include "store/profilelock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmend::store {

Result<std::shared_ptr<ProfileLock>> ProfileLock::tryAcquire(const QString &profileDir)
{
    const QString path = profileDir + u"/run.lock"_s;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int why = errno;
        const QString reason = QString::fromLocal8Bit(std::strerror(why));
        if (why == EACCES || why == EROFS || why == EPERM)
            return Error{
                ErrorNumber::CannotWrite,
                u"The profile %1 is read-only (%2: %3); its contacts cannot be changed."_s.arg(
                    profileDir, path, reason)};
        return Error{ErrorNumber::CannotWrite,
                     u"Cannot open the lock file %1: %2"_s.arg(path, reason)};
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char holder[32] = {};
        const ssize_t read = ::pread(fd, holder, sizeof holder - 1, 0);
        ::close(fd);
        const QString pid = read > 0 ? QString::fromLatin1(holder, read).trimmed() : u"?"_s;
        return Error{ErrorNumber::CannotWrite,
                     u"Another run (process %1) is changing the contacts of %2; try again when "
                     "it has ended."_s.arg(pid, profileDir)};
    }
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
    return std::shared_ptr<ProfileLock>(new ProfileLock(fd));
}

ProfileLock::~ProfileLock()
{
    if (mFd >= 0)
        ::close(mFd);
}

} // namespace quillmend::store
