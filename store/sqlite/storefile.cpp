#include "store/sqlite/storefile.h"

#include "core/errorreporter.h"
#include "core/host/hosterror.h"
#include "store/sqlite/runjournaltables.h"
#include "store/sqlite/storeschema.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// "QMND" in the file header, so that a stranger's database is told apart from a store.
constexpr qint64 ApplicationId = 0x514d4e44;

QString joined(const QStringList &names, const QString &prefix = {})
{
    return prefix + names.join(u", "_s + prefix);
}

const QString &itemColumns()
{
    static const QString columns = u"id, folder_id, class, entry_id, "_s +
                                   joined(StoreSchema::propertyColumns()) +
                                   u", props, user_props, sidecar, is_conflict"_s;
    return columns;
}
// Where the columns after the property columns sit in a row of itemColumns.
constexpr int FirstPropertyColumn = 4;
constexpr int RestColumn = FirstPropertyColumn + ItemRecord::ColumnCount;

Error damaged(const QString &path, const QString &why)
{
    return Error{ErrorKind::FileDamaged, u"%1 is not a usable store: %2"_s.arg(path, why)};
}

FolderRow folderFrom(const SqliteStatement &row)
{
    return FolderRow{row.integer(0), row.integer(1), row.text(2), row.text(3), row.text(4)};
}

const QString folderColumns = u"id, coalesce(parent_id, 0), name, message_class, entry_id"_s;

// Runs a query for at most one row and reads that row.
template<class T, class Read>
Result<std::optional<T>> queryOne(const SqliteDatabase &database, const QString &sql,
                                  const QVariantList &parameters, Read read)
{
    auto statement = database.cached(sql);
    if (!statement)
        return statement.error();
    statement->bindAll(parameters);
    const Result<bool> row = statement->step();
    if (!row)
        return row.error();
    if (!*row)
        return std::optional<T>();
    Result<T> value = read(*statement);
    if (!value)
        return value.error();
    return std::optional<T>(std::move(*value));
}

Result<FolderRow> readFolder(const SqliteStatement &row)
{
    return folderFrom(row);
}

// Reads the header first: a file that is no database at all fails here.
Status isStore(SqliteDatabase &database)
{
    auto applicationId = database.scalar(u"PRAGMA application_id"_s);
    if (!applicationId)
        return damaged(database.path(), applicationId.error().description);
    if (applicationId->toLongLong() != ApplicationId)
        return damaged(database.path(), u"it is not a Quillmend store"_s);
    return {};
}

// At most this many problems are listed; a store with more is damaged all the same.
constexpr int MaxReportedProblems = 100;

Result<QStringList> runCheck(const SqliteDatabase &database, StoreFile::Check depth)
{
    auto statement =
        database.prepare((depth == StoreFile::Check::Full ? u"PRAGMA integrity_check(%1)"_s
                                                          : u"PRAGMA quick_check(%1)"_s)
                             .arg(MaxReportedProblems));
    if (!statement)
        return statement.error();
    QStringList problems;
    for (;;) {
        const Result<bool> row = statement->step();
        // Pages too damaged to walk end the check with an error, which is its finding.
        if (!row && row.error().kind == ErrorKind::FileDamaged) {
            problems.append(row.error().description);
            break;
        }
        if (!row)
            return row.error();
        if (!*row)
            break;
        problems.append(statement->text(0));
    }
    if (problems == QStringList{u"ok"_s})
        problems.clear();
    return problems;
}

} // namespace

QString StoreFile::newEntryId()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

QString StoreFile::storedDateTime(const QDateTime &value)
{
    return value.toString(u"yyyy-MM-ddTHH:mm:ss"_s);
}

Result<std::unique_ptr<StoreFile>> StoreFile::create(const QString &path,
                                                     const QString &displayName, Sync sync)
{
    auto database = SqliteDatabase::open(path, SqliteDatabase::OpenMode::CreateNew);
    if (!database)
        return database.error();
    auto mark = StoreOpenMark::take(path);
    if (!mark)
        return mark.error();
    std::unique_ptr<StoreFile> store(new StoreFile(std::move(*database)));
    store->mOpenMark = std::move(*mark);
    SqliteDatabase &db = *store->mDatabase;
    if (Status status = db.execute(u"PRAGMA application_id = %1"_s.arg(ApplicationId)); !status)
        return status.error();
    // Pages that pruned run journals free are given back to the file system without
    // rewriting the file; the mode can only be chosen before the first table.
    if (Status status = db.execute(u"PRAGMA auto_vacuum = INCREMENTAL"_s); !status)
        return status.error();
    if (Status status = store->configure(sync); !status)
        return status.error();
    SqliteTransaction transaction(db);
    if (!transaction.begun())
        return transaction.begun().error();
    if (Status status = db.execute(StoreSchema::creation()); !status)
        return status.error();
    store->mStoreId = newEntryId();
    auto insertMeta = db.prepare(u"INSERT INTO meta(key, value) VALUES (?, ?)"_s);
    if (!insertMeta)
        return insertMeta.error();
    for (const auto &[key, value] :
         {std::pair{u"store_id"_s, store->mStoreId}, std::pair{u"display_name"_s, displayName}}) {
        insertMeta->bindAll({key, value});
        if (Status status = insertMeta->run(); !status)
            return status.error();
    }
    auto top = db.prepare(u"INSERT INTO folders(parent_id, name, message_class, entry_id) "
                          u"VALUES (NULL, ?, 'IPM.Note', ?)"_s);
    if (!top)
        return top.error();
    top->bindAll({displayName, newEntryId()});
    if (Status status = top->run(); !status)
        return status.error();
    if (Status status = db.execute(u"PRAGMA user_version = %1"_s.arg(SchemaVersion)); !status)
        return status.error();
    if (Status status = transaction.commit(); !status)
        return status.error();
    if (Status status = store->mOpenMark->recordOpen(); !status)
        return status.error();
    return store;
}

Result<std::unique_ptr<StoreFile>> StoreFile::open(const QString &path, Sync sync, Access access)
{
    const bool readOnly = access == Access::ReadOnly;
    // The mark before the first read: while this open checks the store, nobody else starts
    // using it. A store that is only read leaves no mark in a folder that may not be written;
    // it is checked when it is next opened for changes. A missing store gets none either.
    std::unique_ptr<StoreOpenMark> mark;
    if (!readOnly && QFileInfo::exists(path)) {
        auto taken = StoreOpenMark::take(path);
        if (!taken)
            return taken.error();
        mark = std::move(*taken);
    }
    // A brief read of a store that nobody else uses and whose log is empty reads the file as
    // it is. Its open is never recorded, so the mark stays taken: whoever opens the store
    // meanwhile waits until this reader has closed it, and the file cannot change under it.
    const bool readAsFile = access == Access::BriefReading && mark &&
                            mark->lastClose() == StoreOpenMark::LastClose::Clean &&
                            !SqliteDatabase::hasLog(path);
    auto database =
        SqliteDatabase::open(path, readOnly     ? SqliteDatabase::OpenMode::ReadOnly
                                   : readAsFile ? SqliteDatabase::OpenMode::Unchanging
                                                : SqliteDatabase::OpenMode::ExistingOnly);
    if (!database)
        return database.error();
    std::unique_ptr<StoreFile> store(new StoreFile(std::move(*database)));
    store->mOpenMark = std::move(mark);
    const Result<int> schemaVersion = store->validate();
    if (!schemaVersion)
        return schemaVersion.error();
    if (readAsFile) {
        if (*schemaVersion == SchemaVersion) {
            if (Status status = store->readStoreId(); !status)
                return status.error();
            return store;
        }
        // An older layout is upgraded through a connection that can write.
        auto writable = SqliteDatabase::open(path, SqliteDatabase::OpenMode::ExistingOnly);
        if (!writable)
            return writable.error();
        store->mDatabase = std::move(*writable);
    }
    if (store->mOpenMark && store->mOpenMark->lastClose() == StoreOpenMark::LastClose::Unclean) {
        if (Status status = store->checkBeforeUse(OpenCheck::AfterUncleanClose); !status)
            return status.error();
    }
    // The journal mode is the file's own and cannot be set on a store that is only read.
    if (Status status = readOnly ? Status() : store->configure(sync); !status)
        return status.error();
    if (Status status =
            readOnly ? store->upgradeInMemory(*schemaVersion) : store->upgrade(*schemaVersion);
        !status)
        return Error{status.error().kind,
                     u"%1 could not be brought up to the store schema %2: %3"_s.arg(path)
                         .arg(SchemaVersion)
                         .arg(status.error().description)};
    if (Status status = store->readStoreId(); !status)
        return status.error();
    if (access == Access::Reading || access == Access::BriefReading) {
        if (Status status = store->mDatabase->execute(u"PRAGMA query_only = ON"_s); !status)
            return status.error();
    }
    if (store->mOpenMark) {
        if (Status status = store->mOpenMark->recordOpen(access == Access::ReadWrite
                                                             ? StoreOpenMark::Use::Changes
                                                             : StoreOpenMark::Use::Reading);
            !status)
            return status.error();
    }
    return store;
}

Status StoreFile::readStoreId()
{
    auto storeId = mDatabase->scalar(u"SELECT value FROM meta WHERE key = 'store_id'"_s);
    if (!storeId)
        return damaged(path(), storeId.error().description);
    mStoreId = storeId->toString();
    if (mStoreId.isEmpty())
        return damaged(path(), u"it has no store ID"_s);
    return {};
}

StoreFile::~StoreFile()
{
    // The connection ends first, so that a recorded clean close follows the last write.
    mDatabase.reset();
    if (mOpenMark)
        ignoreFailure(mOpenMark->recordClose());
}

Result<QStringList> StoreFile::check(const QString &path, Check depth)
{
    // The check writes nothing, so that it works in a folder that cannot be written and on a
    // full disk. Whoever holds the mark alone keeps everyone else from opening the store
    // meanwhile, so a store without a log is then read as the file it is. A store that others
    // have open is read through its log as they write it; one whose mark cannot be taken (a
    // folder that cannot be written) is read as its files are.
    std::unique_ptr<StoreOpenMark> mark;
    if (auto taken = StoreOpenMark::take(path))
        mark = std::move(*taken);
    const bool othersUseIt = mark && mark->lastClose() == StoreOpenMark::LastClose::StillOpen;
    const bool asFile = mark && !othersUseIt && !SqliteDatabase::hasLog(path);
    auto database = SqliteDatabase::open(path, othersUseIt ? SqliteDatabase::OpenMode::ExistingOnly
                                               : asFile    ? SqliteDatabase::OpenMode::Unchanging
                                                           : SqliteDatabase::OpenMode::ReadOnly);
    // Only damage found in the file is a finding; a file that cannot be opened or read for
    // another cause (a folder that cannot be read, no memory, a lock) was not checked.
    const auto finding = [](const Error &error) -> Result<QStringList> {
        if (error.kind == ErrorKind::FileDamaged)
            return QStringList{error.description};
        return error;
    };
    if (!database)
        return finding(database.error());
    auto applicationId = (*database)->scalar(u"PRAGMA application_id"_s);
    if (!applicationId)
        return finding(applicationId.error());
    if (applicationId->toLongLong() != ApplicationId)
        return QStringList{u"it is not a Quillmend store"_s};
    return runCheck(**database, depth);
}

Result<int> StoreFile::validate()
{
    const QString &path = mDatabase->path();
    if (Status status = isStore(*mDatabase); !status)
        return status.error();
    auto version = mDatabase->scalar(u"PRAGMA user_version"_s);
    if (!version)
        return damaged(path, version.error().description);
    const int schemaVersion = version->toInt();
    if (schemaVersion > SchemaVersion)
        return Error{ErrorKind::FileDamaged,
                     u"%1 was written by a newer Quillmend (store schema %2); this version "
                     u"reads schema %3 and older."_s.arg(path)
                         .arg(schemaVersion)
                         .arg(SchemaVersion)};
    if (schemaVersion < 1)
        return damaged(path, u"its creation was never completed"_s);
    return schemaVersion;
}

Status StoreFile::checkBeforeUse(OpenCheck reason)
{
    mOpenCheck = reason;
    const Result<QStringList> problems = runCheck(*mDatabase, Check::Quick);
    if (!problems)
        return damaged(path(), problems.error().description);
    if (!problems->isEmpty())
        return damaged(path(), problems->join(u"; "_s));
    return {};
}

QString StoreFile::upgradeCopyPath(const QString &storePath)
{
    return storePath + u".before-upgrade"_s;
}

Status StoreFile::upgrade(int schemaVersion)
{
    if (schemaVersion >= SchemaVersion)
        return {};
    // An upgrade rewrites much of the file: it starts only from a sound one.
    if (mOpenCheck == OpenCheck::None) {
        if (Status status = checkBeforeUse(OpenCheck::BeforeUpgrade); !status)
            return status;
    }
    // The upgrade is one transaction, so that a crash leaves the old layout whole; the copy
    // of the old file is kept besides until the new layout has been committed.
    const QString copy = upgradeCopyPath(path());
    if (Status status = mDatabase->copyTo(copy); !status)
        return status;
    SqliteTransaction transaction(*mDatabase);
    if (!transaction.begun())
        return transaction.begun();
    if (Status status = StoreSchema::upgrade(*mDatabase, schemaVersion); !status)
        return status;
    if (Status status = transaction.commit(); !status)
        return status;
    // The upgrade stands whether or not its copy can go.
    QFile::remove(copy);
    return {};
}

Status StoreFile::upgradeInMemory(int schemaVersion)
{
    if (schemaVersion >= SchemaVersion)
        return {};
    // Only a sound file is read through an upgrade, as for one that is written.
    if (Status status = checkBeforeUse(OpenCheck::BeforeUpgrade); !status)
        return status;
    Result<std::unique_ptr<SqliteDatabase>> copy = mDatabase->copyToMemory();
    if (!copy)
        return copy.error();
    SqliteTransaction transaction(**copy);
    if (!transaction.begun())
        return transaction.begun();
    if (Status status = StoreSchema::upgrade(**copy, schemaVersion); !status)
        return status;
    if (Status status = transaction.commit(); !status)
        return status;
    // Nothing written to the copy would reach the file: every write fails, as for the file.
    if (Status status = (*copy)->execute(u"PRAGMA query_only = ON"_s); !status)
        return status;
    mDatabase = std::move(*copy);
    mUpgradePending = true;
    return {};
}

Status StoreFile::configure(Sync sync)
{
    // The log is checkpointed when it passes a thousand pages and starts over once no read
    // holds it; a log that a single large transaction (an import) made long is cut back to
    // the limit then, so that it does not keep its disk space.
    return mDatabase->execute(
        u"PRAGMA journal_mode = WAL; PRAGMA synchronous = %1; PRAGMA wal_autocheckpoint = 1000; "
        u"PRAGMA journal_size_limit = %2; PRAGMA foreign_keys = ON;"_s
            .arg(sync == Sync::Full ? u"FULL"_s : u"NORMAL"_s)
            .arg(JournalSizeLimit));
}

Result<QString> StoreFile::displayName() const
{
    Result<FolderRow> top = topFolder();
    if (!top)
        return top.error();
    return top->name;
}

Result<FolderRow> StoreFile::topFolder() const
{
    // The top folder's parent reads as 0, so that it is found by the statement kept for
    // listing children.
    const Result<QList<FolderRow>> top = childFolders(0);
    if (!top)
        return top.error();
    if (top->isEmpty())
        return damaged(path(), u"it has no top folder"_s);
    return top->first();
}

Result<FolderRow> StoreFile::folder(qint64 id) const
{
    const auto folder = queryOne<FolderRow>(
        *mDatabase, u"SELECT "_s + folderColumns + u" FROM folders WHERE id = ?"_s, {id},
        readFolder);
    if (!folder)
        return folder.error();
    if (!*folder)
        return Error{ErrorKind::ObjectNotFound,
                     u"The folder no longer exists in %1."_s.arg(path())};
    return **folder;
}

Result<std::optional<FolderRow>> StoreFile::folderByEntryId(const QString &entryId) const
{
    return queryOne<FolderRow>(*mDatabase,
                               u"SELECT "_s + folderColumns + u" FROM folders WHERE entry_id = ?"_s,
                               {entryId}, readFolder);
}

Result<QList<FolderRow>> StoreFile::childFolders(qint64 parentId) const
{
    // Kept prepared: a listing asks for every folder's children, and compiling the statement
    // costs more than running it.
    // The folders table is small and has no index on the parent: every look-up reads it whole.
    auto statement =
        mDatabase->cached(u"SELECT "_s + folderColumns +
                          u" FROM folders WHERE coalesce(parent_id, 0) = ? ORDER BY id"_s);
    if (!statement)
        return statement.error();
    statement->bind(1, parentId);
    QList<FolderRow> children;
    for (;;) {
        const Result<bool> row = statement->step();
        if (!row)
            return row.error();
        if (!*row)
            return children;
        children.append(folderFrom(*statement));
    }
}

Result<FolderRow> StoreFile::addFolder(qint64 parentId, const QString &name,
                                       const QString &messageClass)
{
    auto statement = mDatabase->prepare(
        u"INSERT INTO folders(parent_id, name, message_class, entry_id) VALUES (?, ?, ?, ?)"_s);
    if (!statement)
        return statement.error();
    const QString entryId = newEntryId();
    statement->bindAll({parentId, name, messageClass, entryId});
    if (Status status = statement->run(); !status)
        return status.error();
    return FolderRow{mDatabase->lastInsertRowId(), parentId, name, messageClass, entryId};
}

Status StoreFile::renameFolder(qint64 id, const QString &name)
{
    auto statement = mDatabase->prepare(u"UPDATE folders SET name = ? WHERE id = ?"_s);
    if (!statement)
        return statement.error();
    statement->bindAll({name, id});
    return statement->run();
}

Status StoreFile::deleteFolder(qint64 id)
{
    SqliteTransaction transaction(*mDatabase);
    if (!transaction.begun())
        return transaction.begun();
    auto statement = mDatabase->prepare(uR"(
        WITH RECURSIVE tree(id) AS (
            SELECT ?1 UNION ALL SELECT folders.id FROM folders JOIN tree ON folders.parent_id = tree.id)
        DELETE FROM items WHERE folder_id IN tree)"_s);
    if (!statement)
        return statement.error();
    statement->bind(1, id);
    if (Status status = statement->run(); !status)
        return status;
    auto folders = mDatabase->prepare(uR"(
        WITH RECURSIVE tree(id, depth) AS (
            SELECT ?1, 0 UNION ALL
            SELECT folders.id, depth + 1 FROM folders JOIN tree ON folders.parent_id = tree.id)
        SELECT id FROM tree ORDER BY depth DESC)"_s);
    if (!folders)
        return folders.error();
    folders->bind(1, id);
    QList<qint64> ids;
    for (;;) {
        const Result<bool> row = folders->step();
        if (!row)
            return row.error();
        if (!*row)
            break;
        ids.append(folders->integer(0));
    }
    auto remove = mDatabase->prepare(u"DELETE FROM folders WHERE id = ?"_s);
    if (!remove)
        return remove.error();
    for (qint64 folderId : ids) {
        remove->bind(1, folderId);
        if (Status status = remove->run(); !status)
            return status;
    }
    return transaction.commit();
}

Result<int> StoreFile::itemCount(qint64 folderId, const std::optional<QDateTime> &start) const
{
    auto statement =
        mDatabase->cached(start ? u"SELECT count(*) FROM items WHERE folder_id = ? AND start = ?"_s
                                : u"SELECT count(*) FROM items WHERE folder_id = ?"_s);
    if (!statement)
        return statement.error();
    statement->bind(1, folderId);
    if (start)
        statement->bind(2, storedDateTime(*start));
    const Result<bool> row = statement->step();
    if (!row)
        return row.error();
    return int(statement->integer(0));
}

Result<int> StoreFile::itemCountOf(qint64 folderId, host::ItemClass kind) const
{
    auto statement =
        mDatabase->cached(u"SELECT count(*) FROM items WHERE folder_id = ? AND class = ?"_s);
    if (!statement)
        return statement.error();
    statement->bind(1, folderId);
    statement->bind(2, qint64(kind));
    const Result<bool> row = statement->step();
    if (!row)
        return row.error();
    return int(statement->integer(0));
}

Result<QList<ItemRecord>> StoreFile::itemPage(qint64 folderId,
                                              const std::optional<QDateTime> &start,
                                              qint64 afterRowId, int limit) const
{
    auto statement = mDatabase->cached(
        u"SELECT "_s + itemColumns() + u" FROM items WHERE folder_id = ?1 AND id > ?2"_s +
        (start ? u" AND start = ?4"_s : QString()) + u" ORDER BY id LIMIT ?3"_s);
    if (!statement)
        return statement.error();
    statement->bind(1, folderId);
    statement->bind(2, afterRowId);
    statement->bind(3, qint64(limit));
    if (start)
        statement->bind(4, storedDateTime(*start));
    QList<ItemRecord> page;
    page.reserve(limit);
    for (;;) {
        const Result<bool> row = statement->step();
        if (!row)
            return row.error();
        if (!*row)
            return page;
        Result<ItemRecord> record = readItem(*statement);
        if (!record)
            return Error{record.error().kind,
                         u"%1 (item %2 in %3)"_s.arg(record.error().description, statement->text(3),
                                                     path())};
        page.append(std::move(*record));
    }
}

Result<ItemRecord> StoreFile::readItem(const SqliteStatement &row)
{
    ItemRecord record;
    record.rowId = row.integer(0);
    record.folderId = row.integer(1);
    record.itemClass = host::ItemClass(row.integer(2));
    record.entryId = row.text(3);
    std::array<QByteArrayView, ItemRecord::ColumnCount> columns;
    qsizetype size = 0;
    for (int column = 0; column < ItemRecord::ColumnCount; ++column) {
        columns[column] = row.utf8Text(FirstPropertyColumn + column);
        size += columns[column].size();
    }
    QByteArray texts;
    texts.reserve(size);
    ItemRecord::ColumnEnds ends;
    for (int column = 0; column < ItemRecord::ColumnCount; ++column) {
        texts.append(columns[column]);
        ends[column] = quint32(texts.size());
    }
    record.setStoredColumns(std::move(texts), ends);
    record.setEncodedRest(row.blob(RestColumn));
    if (!row.isNull(RestColumn + 1)) {
        auto fields = ItemRecord::decodeUserFields(row.blob(RestColumn + 1));
        if (!fields)
            return fields.error();
        record.userFields = std::move(*fields);
    }
    if (!row.isNull(RestColumn + 2))
        record.setEncodedSidecar(row.blob(RestColumn + 2));
    record.isConflict = row.integer(RestColumn + 3) != 0;
    return record;
}

Result<std::optional<ItemRecord>> StoreFile::itemByEntryId(const QString &entryId) const
{
    return queryOne<ItemRecord>(*mDatabase,
                                u"SELECT "_s + itemColumns() + u" FROM items WHERE entry_id = ?"_s,
                                {entryId}, readItem);
}

Result<std::optional<ItemRecord>> StoreFile::itemByRowId(qint64 rowId) const
{
    return queryOne<ItemRecord>(*mDatabase,
                                u"SELECT "_s + itemColumns() + u" FROM items WHERE id = ?"_s,
                                {rowId}, readItem);
}

Status StoreFile::writeItem(ItemRecord &record)
{
    const QVariant start =
        record.itemClass == host::ItemClass::Appointment ? record.value(u"Start"_s) : QVariant();
    const QVariant startText =
        start.isValid() ? QVariant(storedDateTime(start.toDateTime())) : QVariant();
    const QByteArray rest = record.encodedRest();
    const QByteArray userFields = ItemRecord::encodeUserFields(record.userFields);
    const QByteArray sidecar = record.encodedSidecar();
    QVariantList values;
    for (int column = 0; column < ItemRecord::ColumnCount; ++column)
        values.append(record.columnValue(column));
    values << startText << (rest.isEmpty() ? QVariant() : QVariant(rest))
           << (userFields.isEmpty() ? QVariant() : QVariant(userFields))
           << (sidecar.isEmpty() ? QVariant() : QVariant(sidecar)) << qint64(record.isConflict);

    if (record.rowId == 0) {
        if (record.entryId.isEmpty())
            record.entryId = newEntryId();
        static_assert(ItemRecord::ColumnCount == 18);
        auto insert = mDatabase->cached(
            u"INSERT INTO items(folder_id, class, entry_id, "_s +
            joined(StoreSchema::propertyColumns()) +
            u", start, props, user_props, sidecar, is_conflict) VALUES (?, ?, ?, "_s +
            QString(u"?, "_s).repeated(ItemRecord::ColumnCount) + u"?, ?, ?, ?, ?)"_s);
        if (!insert)
            return insert.error();
        insert->bindAll(QVariantList{record.folderId, qint64(record.itemClass), record.entryId} +
                        values);
        if (Status status = insert->run(); !status)
            return status;
        record.rowId = mDatabase->lastInsertRowId();
        return {};
    }
    auto update = mDatabase->cached(
        u"UPDATE items SET "_s + StoreSchema::propertyColumns().join(u" = ?, "_s) +
        u" = ?, start = ?, props = ?, user_props = ?, sidecar = ?, is_conflict = ?, "_s
        u"folder_id = ? WHERE id = ?"_s);
    if (!update)
        return update.error();
    update->bindAll(values + QVariantList{record.folderId, record.rowId});
    if (Status status = update->run(); !status)
        return status;
    if (mDatabase->changes() == 0)
        return Error{ErrorKind::ObjectNotFound, u"The item no longer exists in %1."_s.arg(path())};
    return {};
}

Status StoreFile::writeJournaledItem(ItemRecord &record)
{
    // A new item has no old values; it is the host's, not a run's.
    if (mJournalRun != 0 && record.rowId != 0) {
        // The stored values, not the caller's idea of them: what an undo must bring back.
        const Result<std::optional<ItemRecord>> stored = itemByRowId(record.rowId);
        if (!stored)
            return stored.error();
        if (*stored) {
            const ItemRecord &before = **stored;
            // A move out of the folder (a deletion to Deleted Items) keeps the item whole, so
            // that an undo can put it back where it was.
            const bool moved = before.folderId != record.folderId;
            if (moved) {
                if (Status journaled =
                        RunJournalTables::recordRemoval(*mDatabase, mJournalRun, before, record);
                    !journaled)
                    return journaled;
            }
            if (!moved || !RunJournalTables::difference(before, record).first.isEmpty()) {
                if (Status journaled =
                        RunJournalTables::recordChange(*mDatabase, mJournalRun, before, record);
                    !journaled)
                    return journaled;
            }
        }
    }
    return writeItem(record);
}

Result<bool> StoreFile::rewriteItem(const QString &entryId, const Rewrite &rewrite)
{
    SqliteTransaction transaction(*mDatabase);
    if (!transaction.begun())
        return transaction.begun().error();
    const Result<std::optional<ItemRecord>> current = itemByEntryId(entryId);
    if (!current)
        return current.error();
    std::optional<ItemRecord> replacement = rewrite(*current);
    if (!replacement)
        return false;
    if (Status status = writeJournaledItem(*replacement); !status)
        return status.error();
    if (Status status = transaction.commit(); !status)
        return status.error();
    return true;
}

Status StoreFile::saveItem(ItemRecord &record)
{
    if (mInBulk)
        return writeJournaledItem(record);
    const qint64 oldRowId = record.rowId;
    const QString oldEntryId = record.entryId;
    SqliteTransaction transaction(*mDatabase);
    if (!transaction.begun())
        return transaction.begun();
    Status status = writeJournaledItem(record);
    if (status)
        status = transaction.commit();
    if (!status) {
        record.rowId = oldRowId;
        record.entryId = oldEntryId;
    }
    return status;
}

Result<StoreFile::SaveOutcome> StoreFile::saveItemAsRead(ItemRecord &record,
                                                         const QString &readStamp)
{
    static const QString modificationTime = u"LastModificationTime"_s;
    static const QString stampColumn =
        StoreSchema::propertyColumns().at(ItemRecord::columnIndex(modificationTime));
    // The check and the write in one transaction that holds the write lock from its start, so
    // that no other writer comes in between.
    std::optional<SqliteTransaction> transaction;
    if (!mInBulk) {
        transaction.emplace(*mDatabase);
        if (!transaction->begun())
            return transaction->begun().error();
    }
    QString storedStamp;
    {
        auto statement =
            mDatabase->cached(u"SELECT "_s + stampColumn + u" FROM items WHERE id = ?"_s);
        if (!statement)
            return statement.error();
        statement->bind(1, record.rowId);
        const Result<bool> row = statement->step();
        if (!row)
            return row.error();
        if (!*row)
            return Error{ErrorKind::ObjectNotFound,
                         u"The item no longer exists in %1."_s.arg(path())};
        storedStamp = statement->text(0);
    }
    if (storedStamp != readStamp)
        return SaveOutcome::ChangedSince;
    // Two saves in one millisecond would otherwise leave the same time, and a reader of the
    // first could not tell the second from it.
    const QDateTime before = ItemRecord::stampFromStored(storedStamp);
    if (before.isValid() && record.value(modificationTime).toDateTime() <= before)
        record.setValue(modificationTime, before.addMSecs(1));
    Status status = writeJournaledItem(record);
    if (status && transaction)
        status = transaction->commit();
    if (!status)
        return status.error();
    return SaveOutcome::Saved;
}

Status StoreFile::deleteItem(qint64 rowId)
{
    auto statement = mDatabase->prepare(u"DELETE FROM items WHERE id = ?"_s);
    if (!statement)
        return statement.error();
    statement->bind(1, rowId);
    if (mJournalRun == 0)
        return statement->run();
    // What a run deletes goes into its journal whole, in the deletion's own transaction (or
    // the caller's, when one is open), so that an undo can bring it back.
    std::optional<SqliteTransaction> transaction;
    if (sqlite3_get_autocommit(mDatabase->handle()) != 0) {
        transaction.emplace(*mDatabase);
        if (!transaction->begun())
            return transaction->begun();
    }
    const Result<std::optional<ItemRecord>> stored = itemByRowId(rowId);
    if (!stored)
        return stored.error();
    if (*stored) {
        if (Status journaled =
                RunJournalTables::recordRemoval(*mDatabase, mJournalRun, **stored, std::nullopt);
            !journaled)
            return journaled;
    }
    if (Status status = statement->run(); !status)
        return status;
    return transaction ? transaction->commit() : Status();
}

Status StoreFile::beginBulk()
{
    Status status = mDatabase->execute(u"BEGIN IMMEDIATE"_s);
    mInBulk = status.ok();
    return status;
}

Status StoreFile::endBulk()
{
    mInBulk = false;
    return mDatabase->execute(u"COMMIT"_s);
}

} // namespace quillmend::store
