#pragma once

#include "apps/quillmend/command.h"
#include "core/error.h"

#include <QList>

#include <memory>

namespace quillmend::store {
class RemoteAccounts;
class RemoteStore;
class StoreSession;
} // namespace quillmend::store

namespace quillmend::cli {

int runAccount(CommandContext &context);
// The CardDAV module, looked for next to the program (the build tree) and where it is
// installed; an error naming the folders looked in when it is in none of them.
[[nodiscard]] Result<std::shared_ptr<store::RemoteAccounts>> loadRemoteAccounts();
int runSync(CommandContext &context);

// Brings the CardDAV stores of a session up to their servers and connects them for writing,
// telling on the error stream what it did; a failure gives its exit code, else Done. The
// stores connected go into `connected` when it is given. The CardDAV module is loaded only
// when the profile has an account to sync, unless `remote` gives it loaded already.
[[nodiscard]] int syncCardDavStores(store::StoreSession &session, CommandContext &context,
                                    const QString &command, const QString &storeFileName = {},
                                    QList<std::shared_ptr<store::RemoteStore>> *connected = {},
                                    std::shared_ptr<store::RemoteAccounts> remote = {});
// Tells how many saves met a change made on the server meanwhile, which was kept.
void reportChangedElsewhere(CommandContext &context,
                            const QList<std::shared_ptr<store::RemoteStore>> &connected);

} // namespace quillmend::cli
