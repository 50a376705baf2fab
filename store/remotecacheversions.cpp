/*
 * Keeps, in the cache's meta table, the time of the last sync and a snapshot of each cached card's
 * etag by href, and compares the cache against that snapshot later. keepPreviewed stores the
 * snapshot as compact JSON; takeChangedSincePreview reads it back, names every card whose etag
 * differs or is new, and clears the snapshot, so each kept preview answers one call. An empty
 * stored value stands for "no preview kept".
 */
#include "store/remotecacheversions.h"

#include "store/sqlite/storefile.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

const QString syncedKey = u"carddav.synced"_s;
const QString previewedKey = u"carddav.previewed"_s;

struct Version
{
    QString etag;
    QString name;
};

// An upsert, so writing a key a second time replaces its value instead of failing on the key.
Status setMeta(StoreFile &cache, const QString &key, const QString &value)
{
    const Result<QVariant> stored =
        cache.database().scalar(u"INSERT INTO meta(key, value) VALUES (?1, ?2) "
                                u"ON CONFLICT(key) DO UPDATE SET value = ?2 RETURNING key"_s,
                                {key, value});
    if (!stored)
        return stored.error();
    return {};
}

Result<QString> meta(StoreFile &cache, const QString &key)
{
    const Result<QVariant> stored =
        cache.database().scalar(u"SELECT value FROM meta WHERE key = ?"_s, {key});
    if (!stored)
        return stored.error();
    // The value comes back as text; takeChangedSincePreview and syncedAt both treat an empty
    // result as nothing kept.
    return stored->toString();
}

QString nameOf(const ItemRecord &record)
{
    // A contact is named by the first of these that is not empty, in this order, and by its entry
    // id when all three are empty.
    for (const QString &property : {u"FullName"_s, u"FileAs"_s, u"CompanyName"_s}) {
        const QString name = record.value(property).toString();
        if (!name.isEmpty())
            return name;
    }
    return record.entryId;
}

// The cached cards' versions, by href.
Result<QHash<QString, Version>> versionsOf(StoreFile &cache)
{
    QHash<QString, Version> versions;
    Result<SqliteStatement> rows = cache.database().prepare(u"SELECT id FROM items"_s);
    if (!rows)
        return rows.error();
    // Walks every row of items; a row whose record cannot be found is skipped, and so is a card
    // without an href, which the server does not hold. A second card with the same href replaces
    // the first in the result.
    for (;;) {
        const Result<bool> stepped = rows->step();
        if (!stepped)
            return stepped.error();
        if (!*stepped)
            return versions;
        const Result<std::optional<ItemRecord>> record = cache.itemByRowId(rows->integer(0));
        if (!record)
            return record.error();
        if (!*record)
            continue;
        const QString href =
            (*record)->sidecar().value(RemoteCacheVersions::HrefKey.toString()).toString();
        if (!href.isEmpty())
            versions.insert(
                href,
                Version{
                    (*record)->sidecar().value(RemoteCacheVersions::EtagKey.toString()).toString(),
                    nameOf(**record)});
    }
}

} // namespace

Status RemoteCacheVersions::markSynced(StoreFile &cache, const QDateTime &when)
{
    return setMeta(cache, syncedKey, when.toUTC().toString(Qt::ISODateWithMs));
}

Result<std::optional<QDateTime>> RemoteCacheVersions::syncedAt(StoreFile &cache)
{
    const Result<QString> text = meta(cache, syncedKey);
    if (!text)
        return text.error();
    // A value that is not an ISO time, such as the empty text of a cache never synced, is answered
    // as no time rather than an error.
    const QDateTime when = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!when.isValid())
        return std::optional<QDateTime>();
    return std::optional<QDateTime>(when);
}

Status RemoteCacheVersions::keepPreviewed(StoreFile &cache)
{
    const Result<QHash<QString, Version>> versions = versionsOf(cache);
    if (!versions)
        return versions.error();
    QJsonObject kept;
    for (auto it = versions->cbegin(); it != versions->cend(); ++it)
        kept.insert(it.key(), it->etag);
    return setMeta(cache, previewedKey,
                   QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)));
}

Result<QStringList> RemoteCacheVersions::takeChangedSincePreview(StoreFile &cache)
{
    const Result<QString> text = meta(cache, previewedKey);
    if (!text)
        return text.error();
    if (text->isEmpty())
        return QStringList();
    // Text that is not a JSON object parses to an empty object, so every cached card then counts
    // as changed.
    const QJsonObject previewed = QJsonDocument::fromJson(text->toUtf8()).object();
    const Result<QHash<QString, Version>> versions = versionsOf(cache);
    if (!versions)
        return versions.error();
    QStringList changed;
    for (auto it = versions->cbegin(); it != versions->cend(); ++it) {
        const QJsonValue shown = previewed.value(it.key());
        // An href missing from the snapshot is a card that arrived after the preview and is named
        // as new.
        if (shown.isUndefined() || shown.toString() != it->etag)
            changed.append(it->name);
    }
    changed.sort(Qt::CaseInsensitive);
    // Clearing the snapshot after reading it means a second call answers an empty list until
    // keepPreviewed runs again.
    if (Status status = setMeta(cache, previewedKey, QString()); !status)
        return status.error();
    return changed;
}

} // namespace quillmend::store
