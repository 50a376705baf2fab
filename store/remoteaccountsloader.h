#pragma once

#include "store/remoteaccounts.h"

#include <QStringList>

#include <memory>

namespace quillmend::store {

// Loads the CardDAV module, and with it Qt Network and the keyring's libraries, for a command
// that needs a server. A program that never needs one never maps them.
class RemoteAccountsLoader
{
public:
    static constexpr QStringView ModuleFileName = u"quillmend_carddav.so";
    // The function the module exports. Given the version of Quillmend that loads it, it gives
    // a new RemoteAccounts, or null when it belongs to another version.
    static constexpr const char *EntryPoint = "quillmendRemoteAccounts";
    using Entry = RemoteAccounts *(*)(const char *version);

    // The module of the first of `directories` that holds one. Its absence, or a module that
    // cannot be loaded, is an error naming the file. The module stays loaded until the
    // process ends, since the remote stores it made may outlive what it gave.
    [[nodiscard]] static Result<std::shared_ptr<RemoteAccounts>>
    load(const QStringList &directories);
};

} // namespace quillmend::store
