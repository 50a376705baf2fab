/*
 * Keeps the run journal in a store's SQLite file: a header row per run, undo or redo in runs, a
 * row per journaled save in run_changes and a row per item taken out of its folder in
 * run_removals. A save is journaled as the properties and card sidecar entries that differ between
 * the item before and after, with a SHA-256 digest of the whole item after; a removal keeps the
 * whole item encoded. A run's header must be written with addRun before any change of it, since
 * recordChange fails when the header's counter update touches no row. run_removals may be missing
 * from older files, so writers create it first and readers check for it. prune reads every header,
 * picks the runs to keep and deletes the journal rows and headers of the others.
 */
#include "store/sqlite/runjournaltables.h"

#include "store/sqlite/sqlitedatabase.h"

#include <QCryptographicHash>
#include <QSet>

#include <algorithm>

#include <utility>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// The order here is the order runs() reads by index, 0 to 7.
const QString headerColumns =
    u"run_id, started, kind, undoes, scope, settings, outcome, contacts"_s;

} // namespace

// Failed, and any value the switch does not name, is written as "failed".
QString runEndText(RunEnd end)
{
    switch (end) {
    case RunEnd::Finished:
        return u"finished"_s;
    case RunEnd::Stopped:
        return u"stopped"_s;
    case RunEnd::Failed:
        break;
    }
    return u"failed"_s;
}

namespace {

// A NULL outcome is a run that has not ended; any text other than "finished" or "stopped" reads
// back as Failed.
std::optional<RunEnd> endFrom(const SqliteStatement &row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    const QString text = row.text(column);
    if (text == u"finished")
        return RunEnd::Finished;
    if (text == u"stopped")
        return RunEnd::Stopped;
    return RunEnd::Failed;
}

QString kindText(RunKind kind)
{
    switch (kind) {
    case RunKind::Undo:
        return u"undo"_s;
    case RunKind::Redo:
        return u"redo"_s;
    case RunKind::Run:
        break;
    }
    return u"run"_s;
}

// Unknown text reads as a plain run, so prune counts such a header among the runs to keep or drop.
RunKind kindFrom(const QString &text)
{
    if (text == u"undo")
        return RunKind::Undo;
    if (text == u"redo")
        return RunKind::Redo;
    return RunKind::Run;
}

// IF NOT EXISTS lets ensureRemovals run this on every removal and lets schema() append it;
// after_digest may be NULL for an item deleted for good.
const QString removalsSchema = uR"(
CREATE TABLE IF NOT EXISTS run_removals(
    id INTEGER PRIMARY KEY,
    run_id INTEGER NOT NULL REFERENCES runs(run_id),
    entry_id TEXT NOT NULL,
    folder_id INTEGER NOT NULL,
    item BLOB NOT NULL,
    after_digest BLOB);
CREATE INDEX IF NOT EXISTS run_removals_by_run ON run_removals(run_id, id);
)"_s;

Result<bool> hasRemovals(SqliteDatabase &database)
{
    // The count is 1 when the table exists and 0 when it does not.
    auto table = database.scalar(
        u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'run_removals'"_s);
    if (!table)
        return table.error();
    return table->toInt() > 0;
}

Error damagedChange(const SqliteDatabase &database, qint64 id)
{
    return Error{ErrorKind::FileDamaged,
                 u"The journal entry %1 in %2 is damaged."_s.arg(id).arg(database.path())};
}

// One page of a run's journal rows, newest first, below the row `beforeId` (0: from the
// newest); `read` makes an entry of the current row, or fails for a damaged one.
template<typename Entry, typename ReadRow>
Result<QList<Entry>> journalPage(const SqliteDatabase &database, const QString &columns,
                                 const QString &table, qint64 runId, qint64 beforeId, int limit,
                                 ReadRow read)
{
    // With ?2 = 0 the page starts at the newest row. Example: rows 5 to 1 with limit 2 give 5, 4;
    // passing 4 as beforeId then gives 3, 2.
    auto select = database.prepare(u"SELECT "_s + columns + u" FROM "_s + table +
                                   u" WHERE run_id = ?1 AND (?2 = 0 OR id < ?2) "
                                   u"ORDER BY id DESC LIMIT ?3"_s);
    if (!select)
        return select.error();
    select->bindAll({runId, beforeId, qint64(limit)});
    QList<Entry> page;
    for (;;) {
        const Result<bool> row = select->step();
        if (!row)
            return row.error();
        if (!*row)
            return page;
        // One damaged row fails the whole page; the rows already read are dropped with it.
        Result<Entry> entry = read(*select);
        if (!entry)
            return entry.error();
        page.append(std::move(*entry));
    }
}

} // namespace

// Unlike the removals part, runs and run_changes are created without IF NOT EXISTS, so this is for
// a file that has neither.
QString RunJournalTables::schema()
{
    return uR"(
CREATE TABLE runs(
    run_id INTEGER PRIMARY KEY,
    started TEXT NOT NULL,
    kind TEXT NOT NULL,
    undoes INTEGER NOT NULL DEFAULT 0,
    scope TEXT NOT NULL,
    settings TEXT NOT NULL,
    outcome TEXT,
    contacts INTEGER NOT NULL DEFAULT 0);
CREATE TABLE run_changes(
    id INTEGER PRIMARY KEY,
    run_id INTEGER NOT NULL REFERENCES runs(run_id),
    entry_id TEXT NOT NULL,
    old_values BLOB NOT NULL,
    new_values BLOB NOT NULL,
    after_digest BLOB NOT NULL);
CREATE INDEX run_changes_by_run ON run_changes(run_id, id);
)"_s + removalsSchema;
}

Status RunJournalTables::ensureRemovals(SqliteDatabase &database)
{
    return database.execute(removalsSchema);
}

Status RunJournalTables::addRun(SqliteDatabase &database, const RunHeader &header)
{
    auto insert = database.prepare(
        u"INSERT INTO runs(run_id, started, kind, undoes, scope, settings) VALUES (?, ?, ?, ?, "
        u"?, ?)"_s);
    if (!insert)
        return insert.error();
    // The start is stored as UTC text with milliseconds; outcome stays NULL until endRun and
    // contacts starts at 0.
    insert->bindAll({header.id, header.started.toUTC().toString(Qt::ISODateWithMs),
                     kindText(header.kind), header.undoes, header.scope, header.settings});
    return insert->run();
}

Status RunJournalTables::endRun(SqliteDatabase &database, qint64 runId, RunEnd end)
{
    // Only the outcome is written; the contacts counter is kept by recordChange.
    auto update = database.prepare(u"UPDATE runs SET outcome = ? WHERE run_id = ?"_s);
    if (!update)
        return update.error();
    update->bindAll({runEndText(end), runId});
    return update->run();
}

// Covers every property value, the user fields, the encoded sidecar and the conflict flag; entry
// ID, folder and item class do not enter the hash.
QByteArray RunJournalTables::digest(const ItemRecord &record)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(ItemRecord::encodeMap(record.values()));
    hash.addData(ItemRecord::encodeUserFields(record.userFields));
    hash.addData(record.encodedSidecar());
    hash.addData(QByteArrayView(record.isConflict ? "1" : "0"));
    return hash.result();
}

std::pair<QVariantMap, QVariantMap> RunJournalTables::difference(const ItemRecord &before,
                                                                 const ItemRecord &after)
{
    // The union of both sides' names catches a property set only before or only after. Example:
    // Title in before but not in after lands in names, compares unequal, and both values are
    // recorded.
    QSet<QString> names;
    for (const QVariantMap &values : {before.values(), after.values()})
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            names.insert(it.key());
    QVariantMap oldValues;
    QVariantMap newValues;
    for (const QString &name : names) {
        const QVariant oldValue = before.value(name);
        const QVariant newValue = after.value(name);
        if (oldValue == newValue)
            continue;
        oldValues.insert(name, oldValue);
        newValues.insert(name, newValue);
    }
    // Only the card itself: where it lives on a server and its version there are the
    // server's now, and are never put back.
    for (const QStringView key : {ItemRecord::CardRawKey, ItemRecord::CardSnapshotKey}) {
        // The card entries go under SidecarPrefix, e.g. "sidecar:vcard.raw", the form restore and
        // valueOf recognise.
        const QVariant oldValue = before.sidecar().value(key.toString());
        const QVariant newValue = after.sidecar().value(key.toString());
        if (oldValue == newValue)
            continue;
        oldValues.insert(SidecarPrefix + key, oldValue);
        newValues.insert(SidecarPrefix + key, newValue);
    }
    return {oldValues, newValues};
}

void RunJournalTables::restore(ItemRecord &record, const QString &name, const QVariant &value)
{
    // A plain property goes through setValue with the value as given, invalid or not.
    if (!name.startsWith(SidecarPrefix)) {
        record.setValue(name, value);
        return;
    }
    // Strips the prefix: "sidecar:vcard.raw" becomes the key "vcard.raw".
    const QString key = name.sliced(SidecarPrefix.size());
    // An invalid value stands for an entry the other state lacked, so it is removed rather than
    // stored.
    if (value.isValid())
        record.sidecar().insert(key, value);
    else
        record.sidecar().remove(key);
}

QVariant RunJournalTables::valueOf(const ItemRecord &record, const QString &name)
{
    if (name.startsWith(SidecarPrefix))
        return record.sidecar().value(name.sliced(SidecarPrefix.size()));
    return record.value(name);
}

Status RunJournalTables::recordChange(SqliteDatabase &database, qint64 runId,
                                      const ItemRecord &before, const ItemRecord &after)
{
    const auto [oldValues, newValues] = difference(before, after);
    // Cached statements suit a method called once per saved item.
    auto insert = database.cached(
        u"INSERT INTO run_changes(run_id, entry_id, old_values, new_values, after_digest) VALUES "
        u"(?, ?, ?, ?, ?)"_s);
    if (!insert)
        return insert.error();
    // The maps hold only the differing names, while the digest covers the whole item after.
    insert->bindAll({runId, after.entryId, ItemRecord::encodeMap(oldValues),
                     ItemRecord::encodeMap(newValues), digest(after)});
    if (Status status = insert->run(); !status)
        return status;
    // Counts journaled saves only; recordRemoval does not touch this counter.
    auto count = database.cached(u"UPDATE runs SET contacts = contacts + 1 WHERE run_id = ?"_s);
    if (!count)
        return count.error();
    count->bind(1, runId);
    if (Status status = count->run(); !status)
        return status;
    // A change without its run's header could never be listed, nor undone.
    if (database.changes() == 0)
        return Error{ErrorKind::FileDamaged,
                     u"The run %1 has no header in %2."_s.arg(runId).arg(database.path())};
    return {};
}

// User fields and sidecar go in as their own encoded bytes; rowId and folderId are left out, the
// folder being kept in run_removals' own column.
QByteArray RunJournalTables::encodeItem(const ItemRecord &record)
{
    return ItemRecord::encodeMap(
        {{u"class"_s, qint64(record.itemClass)},
         {u"entryId"_s, record.entryId},
         {u"values"_s, record.values()},
         {u"userFields"_s, ItemRecord::encodeUserFields(record.userFields)},
         {u"sidecar"_s, record.encodedSidecar()},
         {u"conflict"_s, record.isConflict}});
}

// The record comes back with rowId and folderId at 0; values are put back through setValue so
// columns and the rest are filled as for any write.
Result<ItemRecord> RunJournalTables::decodeItem(const QByteArray &encoded)
{
    const Result<QVariantMap> map = ItemRecord::decodeMap(encoded);
    if (!map)
        return map.error();
    Result<QList<UserField>> userFields =
        ItemRecord::decodeUserFields(map->value(u"userFields"_s).toByteArray());
    if (!userFields)
        return userFields.error();
    ItemRecord record;
    record.itemClass = host::ItemClass(map->value(u"class"_s).toLongLong());
    record.entryId = map->value(u"entryId"_s).toString();
    const QVariantMap values = map->value(u"values"_s).toMap();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        record.setValue(it.key(), it.value());
    record.userFields = std::move(*userFields);
    record.setEncodedSidecar(map->value(u"sidecar"_s).toByteArray());
    record.isConflict = map->value(u"conflict"_s).toBool();
    // An item without an entry ID could not be matched back to anything, so it counts as damage.
    if (record.entryId.isEmpty())
        return Error{ErrorKind::FileDamaged, u"A removed item in the journal has no entry ID."_s};
    return record;
}

Status RunJournalTables::recordRemoval(SqliteDatabase &database, qint64 runId,
                                       const ItemRecord &before,
                                       const std::optional<ItemRecord> &after)
{
    // Run on every removal because a file of the older layout lacks the table until its first
    // removal is journaled.
    if (Status ensured = ensureRemovals(database); !ensured)
        return ensured;
    auto insert = database.cached(u"INSERT INTO run_removals(run_id, entry_id, folder_id, item, "
                                  u"after_digest) VALUES (?, ?, ?, ?, ?)"_s);
    if (!insert)
        return insert.error();
    // A NULL digest marks an item deleted for good, read back as an empty QByteArray by
    // removals().
    insert->bindAll({runId, before.entryId, before.folderId, encodeItem(before),
                     after ? QVariant(digest(*after)) : QVariant()});
    return insert->run();
}

Result<QList<RunRemoval>> RunJournalTables::removals(SqliteDatabase &database, qint64 runId,
                                                     qint64 beforeId, int limit)
{
    // A file that never had a removal has no table; reading gives an empty list and leaves the
    // file's layout as it was.
    const Result<bool> present = hasRemovals(database);
    if (!present)
        return present.error();
    if (!*present)
        return QList<RunRemoval>();
    return journalPage<RunRemoval>(
        database, u"id, entry_id, folder_id, item, after_digest"_s, u"run_removals"_s, runId,
        beforeId, limit, [runId](const SqliteStatement &row) -> Result<RunRemoval> {
            return RunRemoval{row.integer(0), runId,
                              row.text(1),    row.integer(2),
                              row.blob(3),    row.isNull(4) ? QByteArray() : row.blob(4)};
        });
}

Result<PruneCount> RunJournalTables::prune(SqliteDatabase &database, const JournalKeeping &keeping,
                                           const QDateTime &now, qint64 current)
{
    const Result<QList<RunHeader>> headers = runs(database);
    if (!headers)
        return headers.error();
    // Runs started before this point are too old to keep, whatever their number.
    const QDateTime cutoff = now.toUTC().addDays(-keeping.days);
    QSet<qint64> kept;
    int keptRuns = 0;
    // Headers come oldest first, so walking backwards reaches the newest runs first. Example: runs
    // = 2, runs 1 to 4 all young, current 2: runs 4 and 3 fill the quota, 2 is kept as current, 1
    // is dropped.
    for (auto it = headers->crbegin(); it != headers->crend(); ++it) {
        if (it->kind != RunKind::Run)
            continue;
        // A start that did not parse is never young, so such a run goes unless it is the current
        // one.
        const bool young = it->started.isValid() && it->started >= cutoff;
        if (it->id == current || (young && keptRuns < keeping.runs)) {
            kept.insert(it->id);
            ++keptRuns;
        }
    }
    QList<qint64> dropped;
    for (const RunHeader &header : *headers) {
        // An undo or redo stands or falls with the run it names in undoes; the current id is never
        // dropped, whatever its kind.
        const qint64 run = header.kind == RunKind::Run ? header.id : header.undoes;
        if (header.id != current && !kept.contains(run))
            dropped.append(header.id);
    }
    const Result<bool> present = hasRemovals(database);
    if (!present)
        return present.error();
    QStringList tables{u"run_changes"_s};
    if (*present)
        tables.append(u"run_removals"_s);
    PruneCount count;
    // Journal rows are deleted before their header, within the caller's transaction.
    for (const qint64 run : std::as_const(dropped)) {
        for (const QString &table : std::as_const(tables)) {
            auto remove = database.prepare(u"DELETE FROM "_s + table + u" WHERE run_id = ?"_s);
            if (!remove)
                return remove.error();
            remove->bind(1, run);
            if (Status status = remove->run(); !status)
                return status.error();
            // Counts rows deleted from the journal tables only; header rows are reported through
            // count.runs.
            count.entries += database.changes();
        }
        auto header = database.prepare(u"DELETE FROM runs WHERE run_id = ?"_s);
        if (!header)
            return header.error();
        header->bind(1, run);
        if (Status status = header->run(); !status)
            return status.error();
        count.runs.append(run);
    }
    return count;
}

Result<QList<RunHeader>> RunJournalTables::runs(const SqliteDatabase &database)
{
    auto select = database.prepare(u"SELECT "_s + headerColumns + u" FROM runs ORDER BY run_id"_s);
    if (!select)
        return select.error();
    QList<RunHeader> headers;
    for (;;) {
        const Result<bool> row = select->step();
        if (!row)
            return row.error();
        if (!*row)
            return headers;
        RunHeader header;
        header.id = select->integer(0);
        // Text that does not parse leaves an invalid date-time, which prune treats as too old.
        header.started = QDateTime::fromString(select->text(1), Qt::ISODateWithMs);
        header.kind = kindFrom(select->text(2));
        header.undoes = select->integer(3);
        header.scope = select->text(4);
        header.settings = select->text(5);
        header.end = endFrom(*select, 6);
        header.contacts = select->integer(7);
        headers.append(header);
    }
}

Result<qint64> RunJournalTables::highestRunId(const SqliteDatabase &database)
{
    // coalesce makes an empty table give 0 rather than NULL.
    auto select = database.prepare(u"SELECT coalesce(max(run_id), 0) FROM runs"_s);
    if (!select)
        return select.error();
    const Result<bool> row = select->step();
    if (!row)
        return row.error();
    // An aggregate without GROUP BY always yields one row, so the step's boolean is not checked.
    return select->integer(0);
}

Result<QList<RunChange>> RunJournalTables::changes(const SqliteDatabase &database, qint64 runId,
                                                   qint64 beforeId, int limit)
{
    return journalPage<RunChange>(
        database, u"id, entry_id, old_values, new_values, after_digest"_s, u"run_changes"_s, runId,
        beforeId, limit, [&database, runId](const SqliteStatement &row) -> Result<RunChange> {
            RunChange change;
            change.id = row.integer(0);
            change.runId = runId;
            change.entryId = row.text(1);
            Result<QVariantMap> oldValues = ItemRecord::decodeMap(row.blob(2));
            Result<QVariantMap> newValues = ItemRecord::decodeMap(row.blob(3));
            // If either map fails to decode, the whole change is reported as damaged by its id,
            // which fails the page.
            if (!oldValues || !newValues)
                return damagedChange(database, change.id);
            change.oldValues = std::move(*oldValues);
            change.newValues = std::move(*newValues);
            change.afterDigest = row.blob(4);
            return change;
        });
}

} // namespace quillmend::store
