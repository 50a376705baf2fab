#pragma once

#include "core/error.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quillmend::store {
class CardDavStore;
class StoreSession;
struct CardDavAccount;
} // namespace quillmend::store

namespace quillmend::desk {

// What the desk asks the user when an account's password is not at hand.
struct PasswordRequest
{
    QString url;
    QString user;
    QString problem;           // why it asks: the keyring's answer, a refused login
    bool offerKeyring = false; // whether the answer may be kept in the keyring
};

struct PasswordAnswer
{
    QString password;
    bool keepInKeyring = false;
};

// Null when the user declined to give one.
using PasswordPrompt = std::function<std::optional<PasswordAnswer>(const PasswordRequest &)>;

// The CardDAV accounts of the desk's profile, brought online when the desk starts: each
// cache synced with its server and its saves going there. The password comes from where the
// account's reference says, or from the user, who is asked again after a refused login; a
// typed password lives only in memory unless the user keeps it in the keyring. An account
// that cannot be connected stays an offline cache that refuses changes.
class ServerConnections
{
    Q_DECLARE_TR_FUNCTIONS(ServerConnections)

public:
    explicit ServerConnections(PasswordPrompt prompt);
    ~ServerConnections();
    ServerConnections(const ServerConnections &) = delete;
    ServerConnections &operator=(const ServerConnections &) = delete;

    // Told as an account's cards arrive: whose, how many of how many.
    using Progress = std::function<void(const QString &account, int done, int total)>;

    // Connects every account of the session; gives a text for each one left offline and for
    // each password the keyring could not keep.
    [[nodiscard]] QStringList connectAll(store::StoreSession &session,
                                         const Progress &progress = {});
    // Brings the connected caches up to their servers, as before a real run.
    [[nodiscard]] Status syncAll(store::StoreSession &session) const;
    [[nodiscard]] bool isConnected(const QString &storeFileName) const;

private:
    struct Connected
    {
        QString storeFileName;
        QString url;
        std::shared_ptr<store::CardDavStore> server;
    };

    // The problem that left the account offline, if any.
    [[nodiscard]] std::optional<QString> connect(store::StoreSession &session,
                                                 const store::CardDavAccount &account,
                                                 const Progress &progress, QStringList &notes);

    PasswordPrompt mPrompt;
    QList<Connected> mConnected;
};

} // namespace quillmend::desk
