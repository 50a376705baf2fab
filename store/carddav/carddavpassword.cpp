/*
 * Reads, stores and deletes CardDAV passwords. An account whose reference names a file is read
 * from that file; any other account uses the desktop keyring through QtKeychain, under one service
 * name and the account's keyring key. Keyring jobs are asynchronous, so runJob waits for each one
 * in a local event loop before the caller goes on.
 */
#include "store/carddav/carddavpassword.h"

#include "store/passwordfile.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// Runs a keyring job to its end; the keyring answers asynchronously.
Status runJob(QKeychain::Job &job, const QString &what)
{
    // The job lives on the caller's stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    QEventLoop loop;
    // The quit is connected before the job starts, so its finished signal cannot be missed.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    // The message names only the job's key and what it was doing, never the password.
    if (job.error() != QKeychain::NoError)
        return Error{ErrorKind::LoadFailed,
                     u"The desktop keyring could not %1: %2 (give the password in a file that "
                     u"only you may read instead: --password-file)"_s.arg(what, job.errorString())};
    return {};
}

} // namespace

Result<QString> CardDavPassword::read(const CardDavAccount &account)
{
    // A file reference never touches the keyring, and storeInKeyring and removeFromKeyring below
    // do not look at the reference at all.
    if (account.password.kind == PasswordReference::Kind::File)
        return PasswordFile::read(account.password.path);
    QKeychain::ReadPasswordJob job(KeyringService.toString());
    job.setKey(account.keyringKey());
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
