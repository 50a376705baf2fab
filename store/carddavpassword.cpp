/*
 * Gets a CardDAV account's password either from a file or from the desktop keyring, and stores or
 * removes keyring entries. Every keyring operation uses the service KeyringService under the
 * account's keyringKey, and runs synchronously through runJob. runJob spins a local event loop
 * until the job reports it has finished. Before a password file is opened, stat checks that it is
 * a regular file owned by the current user with no group or other permissions.
 */
#include "store/carddavpassword.h"

#include <QEventLoop>
#include <QFile>

#include <qt6keychain/keychain.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// Runs a keyring job to its end; the keyring answers asynchronously.
Status runJob(QKeychain::Job &job, const QString &what)
{
    // The job lives on the caller's stack, so it must not delete itself once it has finished.
    job.setAutoDelete(false);
    QEventLoop loop;
    // Connected before start so that the finished signal is not missed.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    if (job.error() != QKeychain::NoError)
        return Error{ErrorNumber::CannotLoadFile,
                     u"The desktop keyring could not %1: %2 (give the password in a file that "
                     u"only you may read instead: --password-file)"_s.arg(what, job.errorString())};
    return {};
}

} // namespace

Result<QString> CardDavPassword::readFile(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info
    {};
    // stat follows symbolic links, so the checks below apply to the file a link points to.
    if (::stat(encoded.constData(), &info) != 0)
        return Error{ErrorNumber::CannotLoadFile,
                     u"Cannot read the password file %1: %2"_s.arg(
                         path, QString::fromLocal8Bit(std::strerror(errno)))};
    if (!S_ISREG(info.st_mode))
        return Error{ErrorNumber::CannotLoadFile,
                     u"The password file %1 is not a file."_s.arg(path)};
    // For example, mode 0644 has group and other read bits set, so it is refused, and the message
    // shows "0644" (four octal digits, zero-padded).
    if (info.st_uid != ::getuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return Error{ErrorNumber::CannotLoadFile,
                     u"The password file %1 may be read or changed by others (mode %2); only "
                     u"its owner may have access (chmod 600)."_s.arg(path)
                         .arg(uint(info.st_mode & 0777), 4, 8, QChar(u'0'))};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{ErrorNumber::CannotLoadFile,
                     u"Cannot read the password file %1: %2"_s.arg(path, file.errorString())};
    // Only trailing CR and LF characters are stripped: "pw\r\n" becomes "pw", but trailing spaces
    // stay part of the password.
    QString password = QString::fromUtf8(file.readAll());
    // The line end an editor adds is no part of the password.
    while (password.endsWith(u'\n') || password.endsWith(u'\r'))
        password.chop(1);
    return password;
}

Result<QString> CardDavPassword::read(const CardDavAccount &account)
{
    // A file reference never touches the keyring.
    if (account.password.kind == PasswordReference::Kind::File)
        return readFile(account.password.path);
    QKeychain::ReadPasswordJob job(KeyringService.toString());
    job.setKey(account.keyringKey());
    // A failed read returns the keyring's error; otherwise the stored text is the password.
    if (Status status = runJob(job, u"give the password of %1"_s.arg(account.keyringKey()));
        !status)
        return status.error();
    return job.textData();
}

Status CardDavPassword::storeInKeyring(const CardDavAccount &account, const QString &password)
{
    QKeychain::WritePasswordJob job(KeyringService.toString());
    job.setKey(account.keyringKey());
    job.setTextData(password);
    return runJob(job, u"keep the password of %1"_s.arg(account.keyringKey()));
}

Status CardDavPassword::removeFromKeyring(const CardDavAccount &account)
{
    QKeychain::DeletePasswordJob job(KeyringService.toString());
    job.setKey(account.keyringKey());
    return runJob(job, u"forget the password of %1"_s.arg(account.keyringKey()));
}

} // namespace quillmend::store
