/*
 * Builds the SQL that creates a store at the current layout, and runs the steps that lift an older
 * store up to it. The name and run column lists feed both the CREATE TABLE text and the step that
 * adds the run columns, so a new store and an upgraded one end with the same item columns. upgrade
 * walks the steps table in order, skips each step whose target version is at or below the starting
 * one, and writes the user version only after every remaining step has succeeded.
 */
#include "store/sqlite/storeschema.h"

#include "store/sqlite/itemrecord.h"
#include "store/sqlite/runjournaltables.h"
#include "store/sqlite/sqlitedatabase.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// Function-local, so that statics of other files can be built from them.
const QStringList &nameColumns()
{
    // The order of these names is the order of the name columns in the items table, and
    // propertyColumns() puts them ahead of the run columns.
    static const QStringList columns = {u"title"_s,        u"first_name"_s, u"middle_name"_s,
                                        u"last_name"_s,    u"suffix"_s,     u"full_name"_s,
                                        u"company_name"_s, u"file_as"_s};
    return columns;
}

// Added by layout 3.
const QStringList &runColumns()
{
    static const QStringList columns = {u"subject"_s,
                                        u"email1_address"_s,
                                        u"email2_address"_s,
                                        u"email3_address"_s,
                                        u"email1_display_name"_s,
                                        u"email2_display_name"_s,
                                        u"email3_display_name"_s,
                                        u"categories"_s,
                                        u"message_class"_s,
                                        u"last_modification_time"_s};
    return columns;
}

// Each name becomes one indented line with a trailing comma and newline; {"a"} gives "    a TEXT
// NOT NULL DEFAULT '',\n". If the list ends the column list, the caller must cut the last two
// characters, as creation() does.
QString textColumns(const QStringList &names)
{
    QString columns;
    for (const QString &name : names)
        columns += u"    "_s + name + u" TEXT NOT NULL DEFAULT '',\n"_s;
    return columns;
}

// 1 to 2: the conflict mark leaves the item's kept values for a column.
Status conflictMarkColumn(SqliteDatabase &database)
{
    if (Status status = database.execute(
            u"ALTER TABLE items ADD COLUMN is_conflict INTEGER NOT NULL DEFAULT 0"_s);
        !status)
        return status;
    // Only rows with a sidecar can carry the old IsConflict key.
    auto marked = database.prepare(u"SELECT id, sidecar FROM items WHERE sidecar IS NOT NULL"_s);
    if (!marked)
        return marked.error();
    // The changes are gathered first, so the select runs to its end before any row is updated.
    QList<std::pair<qint64, QByteArray>> changes;
    for (;;) {
        const Result<bool> row = marked->step();
        if (!row)
            return row.error();
        if (!*row)
            break;
        // A sidecar that does not decode reads as an empty map, so its row is not marked and its
        // sidecar stays as it is.
        QVariantMap sidecar = ItemRecord::decodeMap(marked->blob(1)).valueOr({});
        // take() removes the key, so the sidecar written back lacks it. A sidecar that held
        // nothing else is stored as NULL.
        if (sidecar.take(u"IsConflict"_s).toBool())
            changes.append({marked->integer(0),
                            sidecar.isEmpty() ? QByteArray() : ItemRecord::encodeMap(sidecar)});
    }
    auto update = database.prepare(u"UPDATE items SET is_conflict = 1, sidecar = ? WHERE id = ?"_s);
    if (!update)
        return update.error();
    for (const auto &[id, sidecar] : changes) {
        update->bindAll({sidecar.isEmpty() ? QVariant() : QVariant(sidecar), id});
        if (Status status = update->run(); !status)
            return status;
    }
    return {};
}

// 2 to 3: what a run reads of every contact moves from the encoded rest into columns. The
// items are read in pieces by row, so that memory stays flat in the size of the store. A
// rest that does not decode is left as it is: the item reads as damaged as it did before.
Status runColumnsOutOfTheRest(SqliteDatabase &database)
{
    for (const QString &column : runColumns()) {
        if (Status status = database.execute(u"ALTER TABLE items ADD COLUMN "_s + column +
                                             u" TEXT NOT NULL DEFAULT ''"_s);
            !status)
            return status;
    }
    // Pages by id rather than by offset: after a piece ending at id 900, the next piece asks for
    // id > 900.
    auto piece = database.prepare(u"SELECT id, props FROM items WHERE id > ? AND props IS NOT "
                                  u"NULL ORDER BY id LIMIT 512"_s);
    if (!piece)
        return piece.error();
    QString assignments;
    for (const QString &column : runColumns())
        assignments += column + u" = ?, "_s;
    auto update =
        database.prepare(u"UPDATE items SET "_s + assignments + u"props = ? WHERE id = ?"_s);
    if (!update)
        return update.error();
    // lastId moves forward on every row that is read, including rows whose rest does not decode,
    // so no row is read twice.
    for (qint64 lastId = 0;;) {
        QList<std::pair<qint64, ItemRecord::SplitRest>> splits;
        piece->bind(1, lastId);
        for (;;) {
            const Result<bool> row = piece->step();
            if (!row)
                return row.error();
            if (!*row)
                break;
            lastId = piece->integer(0);
            Result<ItemRecord::SplitRest> split = ItemRecord::splitLegacyRest(piece->blob(1));
            if (split)
                splits.append({lastId, std::move(*split)});
        }
        // Resetting lets the same statement be bound to the new lastId and stepped again.
        piece->reset();
        if (splits.isEmpty())
            return {};
        for (const auto &[id, split] : splits) {
            QVariantList values;
            // These values are bound in order to the assignments built from runColumns(), followed
            // by props and the id. The number of indices from NameColumnCount to ColumnCount must
            // equal runColumns().size(), or the placeholders shift.
            for (int column = ItemRecord::NameColumnCount; column < ItemRecord::ColumnCount;
                 ++column)
                values.append(split.columns.at(column));
            // A rest that is empty after the split is stored as NULL.
            values << (split.rest.isEmpty() ? QVariant() : QVariant(split.rest)) << id;
            update->bindAll(values);
            if (Status status = update->run(); !status)
                return status;
        }
    }
}

// One upgrade step; run brings a store from the layout just below toVersion up to toVersion.
struct Step
{
    int toVersion;
    std::function<Status(SqliteDatabase &)> run;
};

// upgrade() runs these steps in array order, so they must stay in ascending toVersion order.
// Example: fromVersion 2 runs only the steps to 3 and to 4.
const Step steps[] = {
    {2, conflictMarkColumn},
    {3, runColumnsOutOfTheRest},
    {4, [](SqliteDatabase &database) { return database.execute(RunJournalTables::schema()); }},
};

} // namespace

namespace StoreSchema {

// The items table is stitched from literals. The name column lines keep their trailing commas
// because more columns follow them. The run column lines lose their final ",\n" so that the
// closing ");" is valid SQL. The run journal schema is appended last.
QString creation()
{
    return uR"(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE folders(
    id INTEGER PRIMARY KEY,
    parent_id INTEGER REFERENCES folders(id),
    name TEXT NOT NULL,
    message_class TEXT NOT NULL,
    entry_id TEXT NOT NULL UNIQUE);
CREATE TABLE items(
    id INTEGER PRIMARY KEY,
    folder_id INTEGER NOT NULL REFERENCES folders(id),
    class INTEGER NOT NULL,
    entry_id TEXT NOT NULL UNIQUE,
)"_s + textColumns(nameColumns()) +
           uR"(    start TEXT,
    props BLOB,
    user_props BLOB,
    sidecar BLOB,
    is_conflict INTEGER NOT NULL DEFAULT 0,
)"_s + textColumns(runColumns()).chopped(2) +
           uR"();
CREATE INDEX items_by_folder ON items(folder_id, id);
CREATE INDEX items_by_start ON items(folder_id, start) WHERE start IS NOT NULL;
)"_s + RunJournalTables::schema();
}

const QStringList &propertyColumns()
{
    static const QStringList columns = nameColumns() + runColumns();
    return columns;
}

// The first failing step returns its error, and no version is recorded. When every step succeeds,
// user_version is set to Version. This happens even when no step ran: fromVersion 4 only rewrites
// 4.
Status upgrade(SqliteDatabase &database, int fromVersion)
{
    for (const Step &step : steps) {
        if (step.toVersion <= fromVersion)
            continue;
        if (Status status = step.run(database); !status)
            return status;
    }
    return database.execute(u"PRAGMA user_version = %1"_s.arg(Version));
}

} // namespace StoreSchema

} // namespace quillmend::store
