#pragma once

#include "store/carddav/carddavclient.h"
#include "store/carddav/carddavdiscovery.h"
#include "store/remoteaccounts.h"
#include "store/remotecacheversions.h"
#include "store/remotestore.h"
#include "store/vcardexporter.h"
#include "store/vcardimporter.h"

#include <QSet>

#include <functional>
#include <memory>

namespace quillmend::store {

struct FolderRow;

// The local cache of one CardDAV account: a store whose folders are the account's address
// books. Sync brings the cache up to the server (sync-collection where the server offers
// it, a comparison of ETags otherwise; the cards in batches with addressbook-multiget).
// Saves reach the server first, with If-Match on the ETag the cache holds, so that a change
// made elsewhere meanwhile is never overwritten; only what the server took enters the cache.
class CardDavStore final : public RemoteStore
{
public:
    // Cards fetched with one addressbook-multiget.
    static constexpr int MultigetBatch = 500;

    using Progress = RemoteAccounts::Progress;

    CardDavStore(std::shared_ptr<CardDavClient> client, QString categorySeparator);

    // Makes a folder for each address book not yet in the cache (by URL).
    [[nodiscard]] static Status addBooks(StoreFile &cache, const QList<CardDavAddressBook> &books);
    // The URLs of the address books the cache mirrors.
    [[nodiscard]] static Result<QList<QUrl>> bookUrls(StoreFile &cache);

    [[nodiscard]] Result<CardDavSyncReport> sync(const StoreSession &session, StoreFile &cache,
                                                 const Progress &progress = {});

    [[nodiscard]] Result<Saved> save(const StoreSession &session, StoreFile &cache,
                                     ItemRecord &record, bool isNew) override;

    [[nodiscard]] Result<Saved> remove(const StoreSession &session, StoreFile &cache,
                                       const ItemRecord &record) override;
    void forgetServerCopy(ItemRecord &record) const override;

    [[nodiscard]] CardDavClient &client() { return *mClient; }
    [[nodiscard]] int changedElsewhere() const override { return int(mChangedElsewhere.size()); }
    [[nodiscard]] QStringList deletedElsewhere() const override { return mDeletedElsewhere; }

    // Sidecar keys of a cached card.
    static constexpr QStringView HrefKey = RemoteCacheVersions::HrefKey;
    static constexpr QStringView EtagKey = RemoteCacheVersions::EtagKey;

private:
    struct Book
    {
        QString folderEntryId;
        QUrl url;
        QString syncToken;
        bool offersSyncCollection = false;
    };
    struct Cached
    {
        qint64 rowId = 0;
        QByteArray etag;
    };

    [[nodiscard]] static Result<QList<Book>> booksOf(StoreFile &cache);
    [[nodiscard]] static Status storeBooks(StoreFile &cache, const QList<Book> &books);
    [[nodiscard]] Status syncBook(const StoreSession &session, StoreFile &cache, Book &book,
                                  CardDavSyncReport &report, const Progress &progress);
    // The hrefs of the book's cards and their ETags as the server lists them now; `complete`
    // tells whether the list is the whole book (or only the changes since the sync token).
    struct Listing
    {
        QMap<QString, QByteArray> present; // by path
        QStringList removed;
        QString syncToken;
        bool complete = true;
        int outside = 0; // hrefs the server listed outside the book, skipped
    };
    // The path of a card of the book that `href` names; none for an href outside the book
    // (another folder, another user's, another server), which is never read or written.
    [[nodiscard]] std::optional<QString> cardPath(const Book &book, const QString &href) const;
    [[nodiscard]] Error outsideBook(const QString &href) const;
    // An answer that is no multistatus, as an error that names the server.
    [[nodiscard]] Result<DavMultistatus> multistatusOf(const QUrl &url,
                                                       const HttpAnswer &answer) const;
    // One addressbook-multiget; a batch whose answer is too large is asked for in halves.
    [[nodiscard]] Result<QList<DavResponse>> multiget(const Book &book, const QStringList &paths);
    [[nodiscard]] Result<Listing> list(const Book &book);
    [[nodiscard]] Status fetch(const StoreSession &session, StoreFile &cache, const Book &book,
                               const QStringList &paths, QHash<QString, Cached> &cached,
                               CardDavSyncReport &report, const Progress &progress, int &done,
                               int total);
    // Writes a card the server sent into the cache, as a new item or over the cached one.
    [[nodiscard]] Status keep(const StoreSession &session, StoreFile &cache, qint64 folderId,
                              const QString &path, const QByteArray &etag, const QByteArray &data,
                              Cached *cached, CardDavSyncReport &report);
    [[nodiscard]] static Result<QHash<QString, Cached>> cachedCards(StoreFile &cache,
                                                                    qint64 folderId);
    [[nodiscard]] Result<Book> bookOfFolder(StoreFile &cache, qint64 folderId) const;
    // After a 412: the server's copy replaces the cached one (or the cached one goes, when
    // the server deleted the card: then false).
    [[nodiscard]] Result<bool> refresh(const StoreSession &session, StoreFile &cache,
                                       const ItemRecord &record, const QUrl &url);
    // The card is gone from the server: it goes from the cache and is named.
    [[nodiscard]] Result<Saved> deletedOnServer(StoreFile &cache, const ItemRecord &record);

    std::shared_ptr<CardDavClient> mClient;
    VCardImporter mImporter;
    VCardExporter mExporter;
    QSet<QString> mChangedElsewhere; // by href
    QStringList mDeletedElsewhere;
};

} // namespace quillmend::store
