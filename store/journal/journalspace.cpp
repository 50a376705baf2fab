#include "store/journal/journalspace.h"

#include "core/settingskeys.h"
#include "core/settingsstore.h"
#include "store/sqlite/sqlitedatabase.h"
#include "store/storesession.h"

#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// SQLite's auto_vacuum mode that keeps free pages for PRAGMA incremental_vacuum.
constexpr int IncrementalVacuum = 2;

int atLeastOne(const SettingsStore &settings, const SettingKey &key, int fallback)
{
    bool isNumber = false;
    const int number = settings.text(key).trimmed().toInt(&isNumber);
    return isNumber && number >= 1 ? number : fallback;
}

// The bytes the store's file and its write-ahead log take on the disk.
qint64 filesSize(const QString &path)
{
    return QFileInfo(path).size() + QFileInfo(path + u"-wal"_s).size();
}

Result<int> intPragma(SqliteDatabase &database, const QString &name)
{
    const Result<QVariant> value = database.scalar(u"PRAGMA "_s + name);
    if (!value)
        return value.error();
    return value->toInt();
}

// Writes what the log holds into the file and empties the log, so that a file that shrank
// in the log shrinks on the disk as well.
Status checkpoint(SqliteDatabase &database)
{
    auto statement = database.prepare(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    if (!statement)
        return statement.error();
    const Result<bool> row = statement->step();
    if (!row)
        return row.error();
    return {};
}

} // namespace

namespace JournalSpace {

JournalKeeping keepingFromSettings(const SettingsStore &settings)
{
    return JournalKeeping{atLeastOne(settings, Key::JournalKeepRuns, JournalKeeping::DefaultRuns),
                          atLeastOne(settings, Key::JournalKeepDays, JournalKeeping::DefaultDays)};
}

Result<qint64> releaseFreePages(SqliteDatabase &database)
{
    const Result<int> mode = intPragma(database, u"auto_vacuum"_s);
    if (!mode)
        return mode.error();
    if (*mode != IncrementalVacuum)
        return qint64(0);
    const Result<int> free = intPragma(database, u"freelist_count"_s);
    if (!free)
        return free.error();
    if (*free == 0)
        return qint64(0);
    const Result<int> pageSize = intPragma(database, u"page_size"_s);
    if (!pageSize)
        return pageSize.error();
    // The pragma frees the pages as it steps; each step's error is the vacuum's.
    auto vacuum = database.prepare(u"PRAGMA incremental_vacuum"_s);
    if (!vacuum)
        return vacuum.error();
    for (;;) {
        const Result<bool> row = vacuum->step();
        if (!row)
            return row.error();
        if (!*row)
            break;
    }
    const Result<int> left = intPragma(database, u"freelist_count"_s);
    if (!left)
        return left.error();
    return qint64(*free - *left) * *pageSize;
}

Result<PruneOutcome> prune(StoreSession &session, const JournalKeeping &keeping,
                           const QDateTime &now)
{
    PruneOutcome outcome;
    // Every store holds the header of each run: a run counts once however many it left.
    QSet<qint64> runs;
    for (int index = 0; index < session.storeCount(); ++index) {
        SqliteDatabase &database = session.storeAt(index).database();
        const qint64 before = filesSize(database.path());
        {
            SqliteTransaction transaction(database);
            if (!transaction.begun())
                return transaction.begun().error();
            const Result<PruneCount> pruned = RunJournalTables::prune(database, keeping, now, 0);
            if (!pruned)
                return pruned.error();
            if (Status committed = transaction.commit(); !committed)
                return committed.error();
            for (const qint64 run : pruned->runs)
                runs.insert(run);
            outcome.entries += pruned->entries;
        }
        const Result<int> mode = intPragma(database, u"auto_vacuum"_s);
        if (!mode)
            return mode.error();
        if (*mode == IncrementalVacuum) {
            if (const Result<qint64> released = releaseFreePages(database); !released)
                return released.error();
        } else {
            // A store of the older kind is rewritten once without its free pages, and keeps
            // them for an incremental vacuum from then on. The rewrite needs room for a copy
            // of the store; without it the store stays as it was.
            if (Status status = database.execute(u"PRAGMA auto_vacuum = INCREMENTAL"_s); !status)
                return status.error();
            if (Status status = database.execute(u"VACUUM"_s); !status)
                return Error{status.error().kind,
                             u"The journal of %1 was pruned, but its space could not be given "
                             u"back: %2"_s.arg(database.path(), status.error().description)};
        }
        if (Status status = checkpoint(database); !status)
            return status.error();
        outcome.bytesFreed += before - filesSize(database.path());
    }
    outcome.runs = int(runs.size());
    return outcome;
}

} // namespace JournalSpace

} // namespace quillmend::store
