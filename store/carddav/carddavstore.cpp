/*
 * Mirrors the address books of one CardDAV account in a local cache file and sends the cache's
 * changes back to the server. The books are kept as a JSON list under one meta key, and each entry
 * ties a cache folder's entry ID to a book URL, a sync token and whether the book offers
 * sync-collection. sync lists each book, deletes cached cards the server dropped, and fetches new
 * or changed ones by multiget in batches, storing the list after every book. save and remove use
 * conditional PUT and DELETE. On a conflict, refresh replaces the cached card with the server's
 * copy.
 */
#include "store/carddav/carddavstore.h"

#include "core/host/hosterror.h"
#include "store/safepath.h"
#include "store/sqlite/storefile.h"
#include "store/storeitem.h"
#include "store/storesession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// The meta key under which booksOf and storeBooks keep the book list.
const QString booksKey = u"carddav.books"_s;

QByteArray xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

// RFC 6578 3.2: a sync token the server no longer knows is answered with 403 or 409 (and a
// valid-sync-token precondition); some servers say 400.
bool isStaleToken(const HttpAnswer &answer)
{
    // A 400 counts only when the body names the precondition, so other bad requests stay failures.
    return answer.status == 403 || answer.status == 409 ||
           (answer.status == 400 && answer.body.contains("valid-sync-token"));
}

// The card's name in a vdir that an export writes: the server's name for it, as one safe
// file name whatever the server put into it ("..%2F..%2Fx.vcf" included).
QString fileNameOf(const QString &path)
{
    return SafePath::component(QUrl::fromPercentEncoding(path.section(u'/', -1).toUtf8()),
                               u"card"_s);
}

} // namespace

// The importer and the exporter get the same separator, so a category written to the server reads
// back the same.
CardDavStore::CardDavStore(std::shared_ptr<CardDavClient> client, QString categorySeparator)
    : mClient(std::move(client))
    , mImporter(categorySeparator)
    , mExporter(std::move(categorySeparator))
{}

Result<QList<CardDavStore::Book>> CardDavStore::booksOf(StoreFile &cache)
{
    const Result<QVariant> stored =
        cache.database().scalar(u"SELECT value FROM meta WHERE key = ?"_s, {booksKey});
    if (!stored)
        return stored.error();
    QList<Book> books;
    // A stored value that is no JSON array gives an empty array, so an account with no books has
    // nothing to sync.
    for (const QJsonValue &value : QJsonDocument::fromJson(stored->toString().toUtf8()).array()) {
        const QJsonObject object = value.toObject();
        books.append(Book{
            object.value(u"folder"_s).toString(), QUrl(object.value(u"url"_s).toString()),
            object.value(u"syncToken"_s).toString(), object.value(u"syncCollection"_s).toBool()});
    }
    return books;
}

Status CardDavStore::storeBooks(StoreFile &cache, const QList<Book> &books)
{
    QJsonArray array;
    for (const Book &book : books)
        array.append(QJsonObject{{u"folder"_s, book.folderEntryId},
                                 {u"url"_s, book.url.toString()},
                                 {u"syncToken"_s, book.syncToken},
                                 {u"syncCollection"_s, book.offersSyncCollection}});
    const QString text = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    // An upsert that replaces the whole list. RETURNING gives scalar a row to read, so a write
    // that failed shows as an error.
    const Result<QVariant> stored =
        cache.database().scalar(u"INSERT INTO meta(key, value) VALUES (?1, ?2) "
                                u"ON CONFLICT(key) DO UPDATE SET value = ?2 RETURNING key"_s,
                                {booksKey, text});
    if (!stored)
        return stored.error();
    return {};
}

Result<QList<QUrl>> CardDavStore::bookUrls(StoreFile &cache)
{
    Result<QList<Book>> books = booksOf(cache);
    if (!books)
        return books.error();
    QList<QUrl> urls;
    for (const Book &book : *books)
        urls.append(book.url);
    return urls;
}

Status CardDavStore::addBooks(StoreFile &cache, const QList<CardDavAddressBook> &found)
{
    Result<QList<Book>> books = booksOf(cache);
    if (!books)
        return books.error();
    const Result<FolderRow> top = cache.topFolder();
    if (!top)
        return top.error();
    // A book whose URL is already known is skipped, so discovering again adds no second folder for
    // it.
    for (const CardDavAddressBook &book : found) {
        if (std::any_of(books->cbegin(), books->cend(),
                        [&](const Book &known) { return known.url == book.url; }))
            continue;
        Result<FolderRow> folder = cache.addFolder(top->id, book.displayName, u"IPM.Contact"_s);
        if (!folder)
            return folder.error();
        // It starts with an empty token, so its first sync is a full listing.
        books->append(Book{folder->entryId, book.url, {}, book.offersSyncCollection});
    }
    return storeBooks(cache, *books);
}

Result<CardDavSyncReport> CardDavStore::sync(const StoreSession &session, StoreFile &cache,
                                             const Progress &progress)
{
    Result<QList<Book>> books = booksOf(cache);
    if (!books)
        return books.error();
    CardDavSyncReport report;
    // Taken before any request, so the cache is marked with a time no later than the server state
    // it reflects.
    const QDateTime started = QDateTime::currentDateTimeUtc();
    for (Book &book : *books) {
        if (Status status = syncBook(session, cache, book, report, progress); !status)
            return status.error();
        // Each book's token as soon as its cards are in, so that a sync cut short later goes
        // on from there.
        if (Status status = storeBooks(cache, *books); !status)
            return status.error();
    }
    // The cache is as the server was when the sync began, not later.
    if (Status status = RemoteCacheVersions::markSynced(cache, started); !status)
        return status.error();
    return report;
}

Result<CardDavStore::Listing> CardDavStore::list(const Book &book)
{
    Listing listing;
    if (book.offersSyncCollection) {
        // The stored token is tried first and the empty token second. The second pass runs only
        // when the server calls the stored token stale, and an empty stored token makes the first
        // pass a full listing already.
        for (const QString &token : {book.syncToken, QString()}) {
            const QByteArray body =
                R"(<?xml version="1.0" encoding="utf-8"?><d:sync-collection xmlns:d="DAV:">)"
                "<d:sync-token>" +
                xmlEscaped(token) +
                "</d:sync-token><d:sync-level>1</d:sync-level>"
                "<d:prop><d:getetag/></d:prop></d:sync-collection>";
            Result<HttpAnswer> answer = mClient->report(book.url, 0, body);
            if (!answer)
                return answer.error();
            // A stale token is retried with a full listing. Any other non-207 answer, even to a
            // token, is a failure.
            if (!token.isEmpty() && isStaleToken(*answer))
                continue;
            if (answer->status != 207)
                return mClient->failureOf(book.url, *answer);
            Result<DavMultistatus> multistatus = multistatusOf(book.url, *answer);
            if (!multistatus)
                return multistatus.error();
            // Only a full listing lets syncBook treat cached cards it does not name as deleted. A
            // listing from a token names only the changes.
            listing.complete = token.isEmpty();
            listing.syncToken = multistatus->syncToken;
            for (const DavResponse &response : multistatus->responses) {
                const std::optional<QString> path = cardPath(book, response.href);
                if (!path) {
                    ++listing.outside;
                    continue;
                }
                // A 404 response inside a sync-collection answer marks a member removed since the
                // token. A member without an etag is neither present nor removed.
                if (response.status == 404)
                    listing.removed.append(*path);
                else if (const DavProperty *etag = response.property(DavNs::Dav, u"getetag"))
                    listing.present.insert(*path, etag->text.trimmed().toUtf8());
            }
            return listing;
        }
    }
    // A book without sync-collection, or one that went past both tries above, is listed with a
    // Depth 1 PROPFIND. That listing is always complete and brings no token, so the stored token
    // becomes empty.
    Result<DavMultistatus> multistatus =
        CardDavDiscovery::propfind(*mClient, book.url, 1, "<d:getetag/><d:resourcetype/>");
    if (!multistatus)
        return multistatus.error();
    const QString bookPath = book.url.path(QUrl::FullyEncoded);
    for (const DavResponse &response : multistatus->responses) {
        const DavProperty *type = response.property(DavNs::Dav, u"resourcetype");
        // The book itself and any sub-collection are left out; only plain members can be cards.
        if (mClient->resolve(response.href).path(QUrl::FullyEncoded) == bookPath ||
            (type && type->elements.contains(u"DAV:|collection"_s)))
            continue;
        const std::optional<QString> path = cardPath(book, response.href);
        if (!path) {
            ++listing.outside;
            continue;
        }
        if (const DavProperty *etag = response.property(DavNs::Dav, u"getetag"))
            listing.present.insert(*path, etag->text.trimmed().toUtf8());
    }
    return listing;
}

Error CardDavStore::outsideBook(const QString &href) const
{
    return Error{ErrorKind::DavWrongUrl,
                 u"The server %1 placed the card %2 outside its address book; it is neither "
                 u"written nor deleted there."_s.arg(
                     mClient->url().toDisplayString(QUrl::RemoveUserInfo), href)};
}

// Returns the card's path, percent-encoded as the server sent it, or nothing when the href leaves
// the book. Default ports are filled in here, so ":443" and no port on https compare equal.
std::optional<QString> CardDavStore::cardPath(const Book &book, const QString &href) const
{
    const QUrl url = mClient->resolve(href);
    const QUrl &home = book.url;
    if (url.scheme() != home.scheme() ||
        url.host().compare(home.host(), Qt::CaseInsensitive) != 0 ||
        url.port(url.scheme() == u"https" ? 443 : 80) !=
            home.port(home.scheme() == u"https" ? 443 : 80))
        return std::nullopt;
    const QString path = url.path(QUrl::FullyEncoded);
    const QString bookPath = home.path(QUrl::FullyEncoded);
    // Compared encoded, so a path that only decodes to the book's prefix does not pass.
    if (!path.startsWith(bookPath))
        return std::nullopt;
    // A card lies in the book itself, one name below it: never in a folder inside it, never
    // a path made of dots.
    const QString name = path.sliced(bookPath.size());
    const QString decoded = QUrl::fromPercentEncoding(name.toUtf8());
    // For example, with book path "/b/", "/b/x.vcf" passes, while "/b/sub/x.vcf", "/b/" and
    // "/b/%2E%2E" are refused.
    if (name.isEmpty() || name.contains(u'/') || decoded == u"." || decoded == u"..")
        return std::nullopt;
    return path;
}

Result<DavMultistatus> CardDavStore::multistatusOf(const QUrl &url, const HttpAnswer &answer) const
{
    Result<DavMultistatus> multistatus = parseMultistatus(answer.body);
    if (!multistatus)
        return Error{
            multistatus.error().kind,
            u"The server %1 sent an answer that cannot be read: %2"_s.arg(
                url.toDisplayString(QUrl::RemoveUserInfo), multistatus.error().description)};
    return multistatus;
}

// Fetches the cards at `paths` in one addressbook-multiget REPORT. When the answer is too large,
// the request is split in halves again and again: 40 paths become 20 and 20, then 10 and 10, down
// to single cards. A single card that is still too large returns the error.
Result<QList<DavResponse>> CardDavStore::multiget(const Book &book, const QStringList &paths)
{
    QByteArray body = R"(<?xml version="1.0" encoding="utf-8"?>)"
                      R"(<c:addressbook-multiget xmlns:d="DAV:" )"
                      R"(xmlns:c="urn:ietf:params:xml:ns:carddav">)"
                      "<d:prop><d:getetag/><c:address-data/></d:prop>";
    for (const QString &path : paths)
        body += "<d:href>" + xmlEscaped(path) + "</d:href>";
    body += "</c:addressbook-multiget>";
    Result<HttpAnswer> answer = mClient->report(book.url, 1, body);
    if (!answer) {
        // Cards with large photos fill an answer sooner: fewer at a time, down to one.
        if (answer.error().kind == ErrorKind::DavTooLarge && paths.size() > 1) {
            const qsizetype half = paths.size() / 2;
            Result<QList<DavResponse>> first = multiget(book, paths.first(half));
            if (!first)
                return first.error();
            Result<QList<DavResponse>> second = multiget(book, paths.sliced(half));
            if (!second)
                return second.error();
            return *first + *second;
        }
        return answer.error();
    }
    if (answer->status != 207)
        return mClient->failureOf(book.url, *answer);
    Result<DavMultistatus> multistatus = multistatusOf(book.url, *answer);
    if (!multistatus)
        return multistatus.error();
    return multistatus->responses;
}

// Pages through the folder 1000 rows at a time, each page after the last row ID seen, until a page
// comes back empty. Only records that carry an href are mapped, so a card never written to the
// server is neither fetched over nor deleted by a sync.
Result<QHash<QString, CardDavStore::Cached>> CardDavStore::cachedCards(StoreFile &cache,
                                                                       qint64 folderId)
{
    QHash<QString, Cached> cards;
    for (qint64 after = 0;;) {
        Result<QList<ItemRecord>> page = cache.itemPage(folderId, std::nullopt, after, 1000);
        if (!page)
            return page.error();
        if (page->isEmpty())
            return cards;
        for (const ItemRecord &record : *page) {
            const QString href = record.sidecar().value(HrefKey.toString()).toString();
            if (!href.isEmpty())
                cards.insert(
                    href,
                    Cached{record.rowId, record.sidecar().value(EtagKey.toString()).toByteArray()});
            after = record.rowId;
        }
    }
}

Status CardDavStore::syncBook(const StoreSession &session, StoreFile &cache, Book &book,
                              CardDavSyncReport &report, const Progress &progress)
{
    const Result<std::optional<FolderRow>> folder = cache.folderByEntryId(book.folderEntryId);
    if (!folder)
        return folder.error();
    if (!*folder)
        return Error{ErrorKind::FileDamaged,
                     u"%1 has lost the folder of the address book %2."_s.arg(cache.path(),
                                                                             book.url.toString())};
    // The cache is read before the listing, so the comparison below uses what the cache held when
    // this book's sync began.
    Result<QHash<QString, Cached>> cached = cachedCards(cache, (*folder)->id);
    if (!cached)
        return cached.error();
    Result<Listing> listing = list(book);
    if (!listing)
        return listing.error();
    report.outsideBook += listing->outside;
    QStringList wanted;
    for (auto it = listing->present.cbegin(); it != listing->present.cend(); ++it) {
        const auto known = cached->constFind(it.key());
        // A card is fetched when it is new, when its etag differs, or when the server gives an
        // empty etag, since an empty etag cannot show that it is unchanged.
        if (known == cached->cend() || known->etag != it.value() || it.value().isEmpty())
            wanted.append(it.key());
    }
    QStringList gone = listing->removed;
    if (listing->complete) {
        for (auto it = cached->cbegin(); it != cached->cend(); ++it) {
            if (!listing->present.contains(it.key()))
                gone.append(it.key());
        }
    }
    // Paths the cache never held are skipped. Each deletion also leaves the map, so the fetch
    // below creates rather than updates.
    for (const QString &path : gone) {
        const auto known = cached->constFind(path);
        if (known == cached->cend())
            continue;
        if (Status status = cache.deleteItem(known->rowId); !status)
            return status;
        cached->remove(path);
        ++report.removed;
    }
    int done = 0;
    if (Status status = fetch(session, cache, book, wanted, *cached, report, progress, done,
                              int(wanted.size()));
        !status)
        return status;
    // The new token is set only after every card is in. A failed sync therefore keeps the old
    // token and lists the same changes next time.
    book.syncToken = listing->syncToken;
    return {};
}

Status CardDavStore::fetch(const StoreSession &session, StoreFile &cache, const Book &book,
                           const QStringList &paths, QHash<QString, Cached> &cached,
                           CardDavSyncReport &report, const Progress &progress, int &done,
                           int total)
{
    const Result<std::optional<FolderRow>> folder = cache.folderByEntryId(book.folderEntryId);
    if (!folder || !*folder)
        return folder ? Status(Error{ErrorKind::FileDamaged, u"lost folder"_s})
                      : Status(folder.error());
    // Each multiget takes at most MultigetBatch paths. `done` counts the cards kept across all
    // batches, and progress is reported after each batch is committed.
    for (qsizetype start = 0; start < paths.size(); start += MultigetBatch) {
        const QStringList batch = paths.mid(start, MultigetBatch);
        Result<QList<DavResponse>> responses = multiget(book, batch);
        if (!responses)
            return responses.error();
        // Only what was asked for is taken: a server that answers with other hrefs (inside
        // the book or not) is not let write them into the cache.
        const QSet<QString> asked(batch.cbegin(), batch.cend());
        // One transaction a batch: the cache takes the cards of a batch at once.
        if (Status status = cache.beginBulk(); !status)
            return status;
        // Starts as a success, so a batch with no usable response commits and goes on.
        Status kept;
        for (const DavResponse &response : *responses) {
            const DavProperty *data = response.property(DavNs::CardDav, u"address-data");
            const DavProperty *etag = response.property(DavNs::Dav, u"getetag");
            if (!data)
                continue; // gone since it was listed; the next sync tells
            const std::optional<QString> found = cardPath(book, response.href);
            if (!found || !asked.contains(*found))
                continue;
            const QString &path = *found;
            // The same limit the client applies to a single card's answer also holds for a card
            // that arrives inside a batch.
            if (data->text.size() > CardDavClient::MaxCardBytes) {
                report.problems.append(
                    VCardProblem{path, 0,
                                 u"the server's card is larger than %1 MiB; it is left out"_s.arg(
                                     CardDavClient::MaxCardBytes >> 20)});
                continue;
            }
            auto known = cached.find(path);
            kept = keep(session, cache, (*folder)->id, path,
                        etag ? etag->text.trimmed().toUtf8() : QByteArray(), data->text.toUtf8(),
                        known == cached.end() ? nullptr : &*known, report);
            if (!kept)
                break;
            ++done;
        }
        // The bulk is closed before any error of the batch is returned, so no transaction is left
        // open. An error from keep is reported before one from closing.
        const Status committed = cache.endBulk();
        if (!kept)
            return kept;
        if (!committed)
            return committed;
        if (progress)
            progress(done, total);
    }
    return {};
}

// Stores one card from the server in the cache. Text that gives anything other than exactly one
// card is only reported as a problem and returns success, so one bad card does not stop a sync. A
// group card becomes a distribution list and any other card becomes a contact.
Status CardDavStore::keep(const StoreSession &session, StoreFile &cache, qint64 folderId,
                          const QString &path, const QByteArray &etag, const QByteArray &data,
                          Cached *cached, CardDavSyncReport &report)
{
    const VCardReader::Outcome outcome = VCardReader::read(data, path);
    if (outcome.cards.size() != 1) {
        report.problems += outcome.problems;
        report.problems.append(
            VCardProblem{path, 0, u"the server's card could not be read; it is left out"_s});
        return {};
    }
    const VCardCard &card = outcome.cards.first();
    const host::ItemClass kind =
        VCardMapping::isGroup(card) ? host::ItemClass::DistributionList : host::ItemClass::Contact;
    host::ItemPtr item;
    if (cached) {
        Result<std::optional<ItemRecord>> record = cache.itemByRowId(cached->rowId);
        if (!record)
            return record.error();
        // A cached row whose class no longer fits is deleted, and a new item of the right class
        // takes its place. A row that has vanished also leads to a new item.
        if (*record && (*record)->itemClass == kind)
            item = session.itemObject(cache, std::move(**record));
        else if (*record) {
            // A contact that became a list on the server, or the other way round.
            if (Status status = cache.deleteItem(cached->rowId); !status)
                return status;
        }
    }
    const bool update = item != nullptr;
    if (!item)
        item = session.newItem(cache, folderId, kind);
    if (Status filled = mImporter.fillFromCard(item, card, fileNameOf(path)); !filled)
        return filled;
    ItemState *state = itemStateOf(item);
    // The href and etag written with the card are what cachedCards and save later read to know the
    // card's server copy.
    state->record.sidecar().insert(HrefKey.toString(), path);
    state->record.sidecar().insert(EtagKey.toString(), etag);
    if (Status saved = cache.saveItem(state->record); !saved)
        return saved;
    // The caller's map entry follows the saved row, so a later lookup in the same sync sees the
    // new row ID and etag.
    if (cached) {
        cached->rowId = state->record.rowId;
        cached->etag = etag;
    }
    ++(update ? report.updated : report.added);
    return {};
}

// Finds the book whose folder entry ID matches the folder's. A folder outside the book list cannot
// take a save or a removal.
Result<CardDavStore::Book> CardDavStore::bookOfFolder(StoreFile &cache, qint64 folderId) const
{
    Result<FolderRow> folder = cache.folder(folderId);
    if (!folder)
        return folder.error();
    Result<QList<Book>> books = booksOf(cache);
    if (!books)
        return books.error();
    for (const Book &book : *books) {
        if (book.folderEntryId == folder->entryId)
            return book;
    }
    return host::operationFailed(
        u"The folder %1 is no address book on the CardDAV server; contacts go into one of its "
        u"address books."_s.arg(folder->name));
}

Result<RemoteStore::Saved> CardDavStore::save(const StoreSession &session, StoreFile &cache,
                                              ItemRecord &record, bool isNew)
{
    if (record.itemClass != host::ItemClass::Contact &&
        record.itemClass != host::ItemClass::DistributionList)
        return host::operationFailed(u"An address book on a CardDAV server holds only contacts "
                                     u"and lists."_s);
    Result<Book> book = bookOfFolder(cache, record.folderId);
    if (!book)
        return book.error();
    QString href = record.sidecar().value(HrefKey.toString()).toString();
    const QByteArray etag = record.sidecar().value(EtagKey.toString()).toByteArray();
    // The entry ID is fixed before export because the exporter takes the card's UID from it, and
    // the new href below is built from it too.
    if (isNew && record.entryId.isEmpty())
        record.entryId = StoreFile::newEntryId();
    const host::ItemPtr item = session.itemObject(cache, record);
    const QByteArray card = mExporter.cardOf(item);
    const bool created = href.isEmpty();
    if (created) {
        // A new card is named after its UID, which the exporter takes from the entry ID.
        href = book->url.path(QUrl::FullyEncoded) + record.entryId + u".vcf"_s;
    } else {
        // Nothing of the card changed: the server has it as it is. Compared with the card the
        // cache holds from the server, not with the one `record` carries, which an undo sets
        // back to the card as it was before a run.
        Result<std::optional<ItemRecord>> cached = cache.itemByRowId(record.rowId);
        if (!cached)
            return cached.error();
        // An unchanged card sends no request, and its sidecar keeps the href and etag it already
        // had.
        if (*cached &&
            card == (*cached)->sidecar().value(VCardImporter::RawKey.toString()).toByteArray())
            return Saved::Written;
    }
    // A cache synced before hrefs were checked may hold one outside the book.
    if (!cardPath(*book, href))
        return outsideBook(href);
    const QUrl url = mClient->resolve(href);
    // An empty etag makes the client send If-None-Match: *, so a new card never overwrites one
    // already on the server.
    Result<HttpAnswer> answer = mClient->put(url, card, created ? QByteArray() : etag);
    if (!answer)
        return answer.error();
    // Some servers answer a card deleted meanwhile with 404 at once, others with 412.
    if ((answer->status == 404 || answer->status == 410) && !created)
        return deletedOnServer(cache, record);
    // 412 on an existing card means its etag is out of date. The server's copy replaces the cached
    // one and the save is reported as changed elsewhere, unless the card is gone. A 412 on a new
    // card is a failure.
    if (answer->status == 412 && !created) {
        Result<bool> present = refresh(session, cache, record, url);
        if (!present)
            return present.error();
        if (!*present)
            return deletedOnServer(cache, record);
        mChangedElsewhere.insert(href);
        return Saved::ChangedElsewhere;
    }
    if (!isSuccess(answer->status))
        return mClient->failureOf(url, *answer);
    // The raw card and the snapshot record what the server now holds, so saving the same card
    // again sends nothing.
    QVariantMap &sidecar = record.sidecar();
    sidecar.insert(VCardImporter::RawKey.toString(), card);
    sidecar.insert(VCardImporter::SnapshotKey.toString(), VCardImporter::fieldValues(*item));
    sidecar.insert(HrefKey.toString(), href);
    // Without an ETag in the answer (the server changed the card as it stored it) the next
    // sync fetches the server's copy.
    sidecar.insert(EtagKey.toString(), answer->etag);
    // A card moved here keeps the UID it had; a new one takes the one the exporter gave it.
    if (created && !sidecar.contains(VCardImporter::UidKey.toString()))
        sidecar.insert(VCardImporter::UidKey.toString(), record.entryId);
    return Saved::Written;
}

Result<RemoteStore::Saved> CardDavStore::remove(const StoreSession &session, StoreFile &cache,
                                                const ItemRecord &record)
{
    // A record without an href was never written to the server, so removing it needs no request.
    const QString href = record.sidecar().value(HrefKey.toString()).toString();
    if (href.isEmpty())
        return Saved::Written; // it never reached the server
    const QByteArray etag = record.sidecar().value(EtagKey.toString()).toByteArray();
    Result<Book> book = bookOfFolder(cache, record.folderId);
    if (!book)
        return book.error();
    if (!cardPath(*book, href))
        return outsideBook(href);
    const QUrl url = mClient->resolve(href);
    // A deletion is sent only with If-Match on a known etag. Without one the server's copy is
    // fetched into the cache instead, and the caller is told it changed elsewhere.
    if (etag.isEmpty()) {
        // Without the version it was read in, a deletion could take a change made elsewhere
        // with it: the server's copy is shown instead, to be deleted as it is now.
        Result<bool> present = refresh(session, cache, record, url);
        if (!present)
            return present.error();
        if (!*present)
            return Saved::Written; // gone already is as good as deleted
        mChangedElsewhere.insert(href);
        return Saved::ChangedElsewhere;
    }
    Result<HttpAnswer> answer = mClient->remove(url, etag);
    if (!answer)
        return answer.error();
    // A conflict on delete is handled like a conflict on save: the server's current copy comes
    // into the cache, or the removal counts as done when the card is gone.
    if (answer->status == 412) {
        Result<bool> present = refresh(session, cache, record, url);
        if (!present)
            return present.error();
        if (!*present)
            return Saved::Written;
        mChangedElsewhere.insert(href);
        return Saved::ChangedElsewhere;
    }
    // Gone already is as good as deleted.
    if (isSuccess(answer->status) || answer->status == 404 || answer->status == 410)
        return Saved::Written;
    return mClient->failureOf(url, *answer);
}

// Without an href and etag, the next save of this record counts as a new card: it gets a fresh
// name under its book and is sent with If-None-Match: *.
void CardDavStore::forgetServerCopy(ItemRecord &record) const
{
    record.sidecar().remove(HrefKey.toString());
    record.sidecar().remove(EtagKey.toString());
}

// Fetches the card at `url` with GET and keeps it over the record's row. The result is false when
// the server answers 404 or 410, and any other status than 200 is an error. The Cached entry and
// the report here are local, so neither the sync's map nor its counts change.
Result<bool> CardDavStore::refresh(const StoreSession &session, StoreFile &cache,
                                   const ItemRecord &record, const QUrl &url)
{
    Result<HttpAnswer> answer = mClient->get(url);
    if (!answer)
        return answer.error();
    if (answer->status == 404 || answer->status == 410)
        return false;
    if (answer->status != 200)
        return mClient->failureOf(url, *answer);
    Cached cached{record.rowId, answer->etag};
    CardDavSyncReport ignored;
    if (Status kept = keep(session, cache, record.folderId, url.path(QUrl::FullyEncoded),
                           answer->etag, answer->body, &cached, ignored);
        !kept)
        return kept.error();
    return true;
}

// Drops the record from the cache and notes it under the first of its full name, file-as name or
// company name that is set. A record with none of them is noted under its entry ID.
Result<RemoteStore::Saved> CardDavStore::deletedOnServer(StoreFile &cache, const ItemRecord &record)
{
    if (Status status = cache.deleteItem(record.rowId); !status)
        return status.error();
    QString name;
    for (const QString &property : {u"FullName"_s, u"FileAs"_s, u"CompanyName"_s}) {
        name = record.value(property).toString();
        if (!name.isEmpty())
            break;
    }
    mDeletedElsewhere.append(name.isEmpty() ? record.entryId : name);
    return Saved::DeletedElsewhere;
}

} // namespace quillmend::store
