/*
 * Reads a password from a file only after stat shows a regular file owned by the current user with
 * no group or other permission bits. Each failed check, and a failed open, returns LoadFailed with
 * a reason that names the path.
 */
#include "store/passwordfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmend::store {

Result<QString> PasswordFile::read(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info
    {};
    if (::stat(encoded.constData(), &info) != 0)
        return Error{ErrorKind::LoadFailed,
                     u"Cannot read the password file %1: %2"_s.arg(
                         path, QString::fromLocal8Bit(std::strerror(errno)))};
    if (!S_ISREG(info.st_mode))
        return Error{ErrorKind::LoadFailed, u"The password file %1 is not a file."_s.arg(path)};
    // The mode in the message is the permission bits as four octal digits, so a world-readable
    // file reports "0644".
    if (info.st_uid != ::getuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return Error{ErrorKind::LoadFailed,
                     u"The password file %1 may be read or changed by others (mode %2); only "
                     u"its owner may have access (chmod 600)."_s.arg(path)
                         .arg(uint(info.st_mode & 0777), 4, 8, QChar(u'0'))};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{ErrorKind::LoadFailed,
                     u"Cannot read the password file %1: %2"_s.arg(path, file.errorString())};
    // Only trailing CR and LF are stripped: "secret\r\n" gives "secret", while spaces stay part of
    // the password.
    QString password = QString::fromUtf8(file.readAll());
    // The line end an editor adds is no part of the password.
    while (password.endsWith(u'\n') || password.endsWith(u'\r'))
        password.chop(1);
    return password;
}

} // namespace quillmend::store
