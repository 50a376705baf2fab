/*
 * Connects each CardDAV account of a session's profile and keeps the server store of every account
 * that came online. connectAll walks the accounts in profile order and calls connect, which loops
 * over password attempts: the stored password first, then the prompt, which is asked again after
 * each refused login. Successful connections are kept in mConnected, which syncAll and isConnected
 * read, so both see only accounts that connectAll brought online.
 */
#include "apps/quillmend-desk/serverconnections.h"

#include "store/carddav/carddavconnection.h"
#include "store/carddav/carddavpassword.h"
#include "store/storesession.h"

using namespace Qt::StringLiterals;

namespace quillmend::desk {

ServerConnections::ServerConnections(PasswordPrompt prompt)
    : mPrompt(std::move(prompt))
{}

ServerConnections::~ServerConnections() = default;

QStringList ServerConnections::connectAll(store::StoreSession &session, const Progress &progress)
{
    QStringList notes;
    for (const store::CardDavAccount &account : session.profile().cardDavAccounts) {
        if (const std::optional<QString> problem = connect(session, account, progress, notes))
            notes.append(tr("The address books of %1 at %2 are not connected and cannot be "
                            "changed: %3")
                             .arg(account.user, account.url, *problem));
    }
    return notes;
}

std::optional<QString> ServerConnections::connect(store::StoreSession &session,
                                                  const store::CardDavAccount &account,
                                                  const Progress &progress, QStringList &notes)
{
    std::optional<QString> password;
    QString problem;
    // A password that cannot be read is not final: its error becomes the reason the prompt shows
    // the user.
    if (Result<QString> kept = store::CardDavPassword::read(account))
        password = *kept;
    else
        problem = kept.error().description;
    bool keep = false;
    // Until the server takes the password or the user gives none.
    for (;;) {
        if (!password) {
            // Without a prompt the account stays offline with the last problem, either the read
            // error or the refused login.
            if (!mPrompt)
                return problem;
            const std::optional<PasswordAnswer> answer = mPrompt(
                PasswordRequest{account.url, account.user, problem,
                                account.password.kind == store::PasswordReference::Kind::Keyring});
            if (!answer)
                return problem.isEmpty() ? tr("no password was given") : problem;
            password = answer->password;
            keep = answer->keepInKeyring;
        }
        Result<std::shared_ptr<store::CardDavClient>> client =
            store::CardDavConnection::clientFor(account, *password);
        if (!client)
            return client.error().description;
        const QString who = tr("%1 at %2").arg(account.user, account.url);
        Result<store::CardDavConnection::Synced> synced = store::CardDavConnection::connect(
            session, account, *client, [&progress, &who](int done, int total) {
                if (progress)
                    progress(who, done, total);
            });
        if (!synced) {
            // Only a refused login asks again. The password is dropped so that the next round
            // prompts, and keep is cleared so that a refused password never reaches the keyring.
            if (synced.error().kind != ErrorKind::DavLoginRefused)
                return synced.error().description;
            problem = synced.error().description;
            password.reset();
            keep = false;
            continue;
        }
        // The store that connect() attaches is the account's CardDavStore.
        mConnected.append(Connected{account.store, account.url,
                                    std::static_pointer_cast<store::CardDavStore>(synced->store)});
        // The password goes to the keyring only after the server accepted it; a keyring failure
        // becomes a note while the account stays connected.
        if (keep) {
            if (Status kept = store::CardDavPassword::storeInKeyring(account, *password); !kept)
                notes.append(kept.error().description);
        }
        return std::nullopt;
    }
}

Status ServerConnections::syncAll(store::StoreSession &session) const
{
    for (const Connected &connected : mConnected) {
        // The first cache that is not open stops the whole run, so stores after it in mConnected
        // are not synced.
        store::StoreFile *cache = session.storeByFileName(connected.storeFileName);
        if (!cache)
            return Error{
                ErrorKind::FileDamaged,
                tr("The cache %1 of %2 is not open.").arg(connected.storeFileName, connected.url)};
        if (Result<store::CardDavSyncReport> synced = connected.server->sync(session, *cache);
            !synced)
            return Error{synced.error().kind,
                         tr("The address books at %1 cannot be brought up to their server, so "
                            "the run does not start: %2")
                             .arg(connected.url, synced.error().description)};
    }
    return {};
}

bool ServerConnections::isConnected(const QString &storeFileName) const
{
    return std::any_of(mConnected.cbegin(), mConnected.cend(), [&](const Connected &connected) {
        return connected.storeFileName == storeFileName;
    });
}

} // namespace quillmend::desk
