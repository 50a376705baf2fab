#pragma once

#include "core/error.h"
#include "store/carddavaccount.h"
#include "store/vcard/vcardreader.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace quillmend::store {

class RemoteStore;
class StoreFile;
class StoreSession;

struct CardDavAddressBook
{
    QUrl url;
    QString displayName; // the last part of the path when the server names none
    bool offersSyncCollection = false;
};

// What one sync did.
struct CardDavSyncReport
{
    int added = 0;
    int updated = 0;
    int removed = 0;
    QList<VCardProblem> problems; // cards the server holds that could not be read
    int outsideBook = 0;          // hrefs the server gave outside its address books, skipped
};

// What a program does with the CardDAV accounts of a profile that needs their servers or the
// desktop keyring. Talking to a server takes Qt Network, TLS, the keyring's D-Bus and their
// libraries, which the loader would otherwise map at every start of the command line; behind
// this interface they live in a module of their own, loaded by the commands that need them
// (RemoteAccountsLoader). Nothing of the network shows through it.
class RemoteAccounts
{
public:
    // Called as cards arrive: how many of how many.
    using Progress = std::function<void(int done, int total)>;

    struct Discovered
    {
        // Where the server is reached from now on: the account's URL, or the https URL a
        // server sent the requests on to.
        QUrl url;
        QList<CardDavAddressBook> books;
    };

    struct Synced
    {
        QString url;
        QString user;
        CardDavSyncReport report;
        int requests = 0;
        std::shared_ptr<RemoteStore> store; // attached to the session for its saves
    };

    virtual ~RemoteAccounts() = default;

    // The address books the server offers the account's user, who gives `password`.
    [[nodiscard]] virtual Result<Discovered> discover(const CardDavAccount &account,
                                                      const QString &password) = 0;
    // Makes a folder in the account's cache for each address book not yet in it.
    [[nodiscard]] virtual Status addBooks(StoreFile &cache,
                                          const QList<CardDavAddressBook> &books) = 0;
    // Syncs the cache of each account of the session (only the store named by
    // `storeFileName` when it is given) and attaches its server to it, so that its saves go
    // there. The first account that cannot be synced ends the attempt with its error.
    [[nodiscard]] virtual Result<QList<Synced>>
    syncAll(StoreSession &session, const QString &storeFileName, const Progress &progress) = 0;

    [[nodiscard]] virtual Status storeInKeyring(const CardDavAccount &account,
                                                const QString &password) = 0;
    [[nodiscard]] virtual Status removeFromKeyring(const CardDavAccount &account) = 0;
    // The URLs of the address books an account's cache mirrors.
    [[nodiscard]] virtual Result<QList<QUrl>> bookUrls(StoreFile &cache) = 0;

    // A URL as a server takes it, written one way: scheme and host in small letters, no
    // default port, no dot segments, a collection's trailing slash; so that "…/book" and
    // "…/book/" are seen as the one book they are.
    [[nodiscard]] static QUrl normalized(QUrl url)
    {
        url.setUserInfo({});
        url.setScheme(url.scheme().toLower());
        url.setHost(url.host().toLower());
        if (url.port() == (url.scheme() == u"https" ? 443 : 80))
            url.setPort(-1);
        url = url.adjusted(QUrl::NormalizePathSegments | QUrl::RemoveQuery | QUrl::RemoveFragment);
        if (!url.path().endsWith(u'/'))
            url.setPath(url.path() + u'/');
        return url;
    }
};

} // namespace quillmend::store
