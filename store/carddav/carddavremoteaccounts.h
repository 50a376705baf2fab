/*
 * Implements RemoteAccounts for CardDAV, and the module's exported entry hands out an instance of
 * it. Each override forwards to CardDavConnection, CardDavDiscovery, CardDavPassword or
 * CardDavStore.
 */
#pragma once

#include "store/remoteaccounts.h"

namespace quillmend::store {

// The CardDAV accounts' servers and keyring, as the CardDAV module offers them.
class CardDavRemoteAccounts final : public RemoteAccounts
{
public:
    [[nodiscard]] Result<Discovered> discover(const CardDavAccount &account,
                                              const QString &password) override;
    [[nodiscard]] Status addBooks(StoreFile &cache,
                                  const QList<CardDavAddressBook> &books) override;
    [[nodiscard]] Result<QList<Synced>> syncAll(StoreSession &session, const QString &storeFileName,
                                                const Progress &progress) override;
    [[nodiscard]] Status storeInKeyring(const CardDavAccount &account,
                                        const QString &password) override;
    [[nodiscard]] Status removeFromKeyring(const CardDavAccount &account) override;
    [[nodiscard]] Result<QList<QUrl>> bookUrls(StoreFile &cache) override;
};

} // namespace quillmend::store
