#pragma once

#include "store/carddav/carddavstore.h"
#include "store/carddavaccount.h"

#include <optional>

namespace quillmend::store {

class StoreSession;

// The CardDAV accounts of a session brought online: each one's cache synced with its server
// and its saves going to that server.
class CardDavConnection
{
public:
    // Its store is the CardDavStore made for the account.
    using Synced = RemoteAccounts::Synced;

    // A client for the account, with the password its reference names (or `password`).
    [[nodiscard]] static Result<std::shared_ptr<CardDavClient>>
    clientFor(const CardDavAccount &account, const std::optional<QString> &password = {});

    // Syncs the cache of one account of the session with the given client's server and
    // attaches the server to it, so that the cache's saves go there.
    [[nodiscard]] static Result<Synced> connect(StoreSession &session,
                                                const CardDavAccount &account,
                                                const std::shared_ptr<CardDavClient> &client,
                                                const CardDavStore::Progress &progress = {});

    // Syncs the cache of each account of the session (only the store named by `storeFileName`
    // when it is given) and attaches the server to it. The first account that cannot be
    // synced ends the attempt with its error; its cache stays as the last sync left it.
    [[nodiscard]] static Result<QList<Synced>> syncAll(StoreSession &session,
                                                       const QString &storeFileName = {},
                                                       const CardDavStore::Progress &progress = {});
};

} // namespace quillmend::store
