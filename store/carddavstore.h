#pragma once

#include "store/carddavclient.h"
#include "store/carddavdiscovery.h"
#include "store/remoteaccounts.h"
#include "store/remotestore.h"
#include "store/vcardexporter.h"
#include "store/vcardimporter.h"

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

    [[nodiscard]] Result<CardDavSyncReport> sync(const StoreSession &session, StoreFile &cache,
                                                 const Progress &progress = {});

    [[nodiscard]] Result<Saved> save(const StoreSession &session, StoreFile &cache,
                                     ItemRecord &record, bool isNew) override;

    [[nodiscard]] Result<Saved> remove(const StoreSession &session, StoreFile &cache,
                                       const ItemRecord &record) override;
    void forgetServerCopy(ItemRecord &record) const override;

    [[nodiscard]] CardDavClient &client() { return *mClient; }
    [[nodiscard]] int changedElsewhere() const override { return mChangedElsewhere; }

    // Sidecar keys of a cached card.
    static constexpr QStringView HrefKey = u"carddav.href";
    static constexpr QStringView EtagKey = u"carddav.etag";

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
    };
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
    // the server deleted the card).
    [[nodiscard]] Status refresh(const StoreSession &session, StoreFile &cache,
                                 const ItemRecord &record, const QUrl &url);

    std::shared_ptr<CardDavClient> mClient;
    VCardImporter mImporter;
    VCardExporter mExporter;
    int mChangedElsewhere = 0;
};

} // namespace quillmend::store
