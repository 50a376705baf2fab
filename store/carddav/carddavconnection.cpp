/*
 * Brings the profile's CardDAV accounts online. clientFor checks an account's URL and finds its
 * password. connect syncs the account's cache and then attaches its CardDavStore to the session.
 * syncAll runs both for each account, or only for the one that owns a given store. Each account
 * gets a client of its own, so the request count in a Synced is that account's alone.
 */
#include "store/carddav/carddavconnection.h"

#include "store/carddav/carddavpassword.h"
#include "store/storesession.h"

using namespace Qt::StringLiterals;

namespace quillmend::store {

Result<std::shared_ptr<CardDavClient>>
CardDavConnection::clientFor(const CardDavAccount &account, const std::optional<QString> &password)
{
    // Only an absolute http or https URL with a host is taken. The message removes any user part,
    // so a password written into the URL is not shown.
    const QUrl url(account.url);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") ||
        url.host().isEmpty())
        return Error{ErrorKind::DavWrongUrl, u"%1 is no http or https URL."_s.arg(
                                                 url.toDisplayString(QUrl::RemoveUserInfo))};
    // A password the caller passes wins. Otherwise the account's reference names where to read it,
    // which can be a file or the desktop keyring, and a failure to read it ends the attempt before
    // any request goes out.
    QString secret;
    if (password) {
        secret = *password;
    } else {
        Result<QString> read = CardDavPassword::read(account);
        if (!read)
            return read.error();
        secret = *read;
    }
    // The timeouts keep the defaults of Options; only the URL, the credentials, the extra
    // authority and the permission for plain http come from the account.
    CardDavClient::Options options{url, account.user, secret, account.caFile};
    options.insecureHttp = account.insecureHttp;
    return std::make_shared<CardDavClient>(std::move(options));
}

Result<CardDavConnection::Synced>
CardDavConnection::connect(StoreSession &session, const CardDavAccount &account,
                           const std::shared_ptr<CardDavClient> &client,
                           const CardDavStore::Progress &progress)
{
    // A cache that is not open in the session is an error, so no request is sent for it.
    StoreFile *cache = session.storeByFileName(account.store);
    if (!cache)
        return Error{ErrorKind::FileDamaged,
                     u"The cache %1 of %2 is not open."_s.arg(account.store, account.url)};
    // The store uses the profile's category separator, so categories are read and written the same
    // way as in local stores.
    auto remote = std::make_shared<CardDavStore>(client, session.profile().categorySeparator());
    Result<CardDavSyncReport> report = remote->sync(session, *cache, progress);
    if (!report)
        return report.error();
    // The server is attached only after a sync that succeeded. A failed sync leaves the cache
    // unattached, so its saves never reach a server it is not in step with.
    session.attachRemote(*cache, remote);
    return Synced{account.url, account.user, *report, client->requestCount(), remote};
}

Result<QList<CardDavConnection::Synced>>
CardDavConnection::syncAll(StoreSession &session, const QString &storeFileName,
                           const CardDavStore::Progress &progress)
{
    QList<Synced> synced;
    for (const CardDavAccount &account : session.profile().cardDavAccounts) {
        // An empty `storeFileName` takes every account; otherwise only the accounts whose store
        // matches it.
        if (!storeFileName.isEmpty() && account.store != storeFileName)
            continue;
        // This is checked again here, before clientFor, so that a closed cache fails before its
        // password is read.
        if (!session.storeByFileName(account.store))
            return Error{ErrorKind::FileDamaged,
                         u"The cache %1 of %2 is not open."_s.arg(account.store, account.url)};
        Result<std::shared_ptr<CardDavClient>> client = clientFor(account);
        if (!client)
            return client.error();
        Result<Synced> one = connect(session, account, *client, progress);
        if (!one)
            return one.error();
        synced.append(*one);
    }
    return synced;
}

} // namespace quillmend::store
