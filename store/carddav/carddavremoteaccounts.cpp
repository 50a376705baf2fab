/*
 * Gives the module's RemoteAccounts interface its CardDAV behaviour by forwarding each call.
 * Discovery builds a client from the typed password, without reading the account's reference, and
 * returns the URL the client uses together with the books it found.
 */
#include "store/carddav/carddavremoteaccounts.h"

#include "store/carddav/carddavconnection.h"
#include "store/carddav/carddavdiscovery.h"
#include "store/carddav/carddavpassword.h"

namespace quillmend::store {

Result<RemoteAccounts::Discovered> CardDavRemoteAccounts::discover(const CardDavAccount &account,
                                                                   const QString &password)
{
    // The password is passed explicitly, so an account being set up needs nothing stored yet.
    Result<std::shared_ptr<CardDavClient>> client = CardDavConnection::clientFor(account, password);
    if (!client)
        return client.error();
    Result<QList<CardDavAddressBook>> books = CardDavDiscovery::discover(**client);
    if (!books)
        return books.error();
    // The client's URL is the one it was built with, not any later redirect.
    return Discovered{(*client)->url(), std::move(*books)};
}

Status CardDavRemoteAccounts::addBooks(StoreFile &cache, const QList<CardDavAddressBook> &books)
{
    return CardDavStore::addBooks(cache, books);
}

Result<QList<RemoteAccounts::Synced>> CardDavRemoteAccounts::syncAll(StoreSession &session,
                                                                     const QString &storeFileName,
                                                                     const Progress &progress)
{
    return CardDavConnection::syncAll(session, storeFileName, progress);
}

Status CardDavRemoteAccounts::storeInKeyring(const CardDavAccount &account, const QString &password)
{
    return CardDavPassword::storeInKeyring(account, password);
}

Status CardDavRemoteAccounts::removeFromKeyring(const CardDavAccount &account)
{
    return CardDavPassword::removeFromKeyring(account);
}

Result<QList<QUrl>> CardDavRemoteAccounts::bookUrls(StoreFile &cache)
{
    return CardDavStore::bookUrls(cache);
}

} // namespace quillmend::store
