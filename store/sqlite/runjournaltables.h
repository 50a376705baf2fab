#pragma once

#include "core/error.h"
#include "core/runjournal.h"
#include "store/sqlite/itemrecord.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <utility>

namespace quillmend::store {

class SqliteDatabase;

// A run changes contacts by the rules; an undo brings back what a run overwrote and a redo
// brings back what its undos overwrote. Undos and redos are journaled like runs.
enum class RunKind
{
    Run,
    Undo,
    Redo,
};

// How the journal writes a run's end: "finished", "stopped" or "failed".
[[nodiscard]] QString runEndText(RunEnd end);

// A run's header as each store of the profile keeps it. The header goes into every store
// when the run starts, so that the runs of a profile are listed from the header tables alone
// and a run that changed nothing is listed too.
struct RunHeader
{
    qint64 id = 0;
    QDateTime started; // UTC
    RunKind kind = RunKind::Run;
    qint64 undoes = 0; // the run an undo takes back or a redo brings back; 0 for a run
    QString scope;
    QString settings; // a JSON object, "Section/Key": value
    // None while the run lasts, and for ever after a run that was killed.
    std::optional<RunEnd> end;
    qint64 contacts = 0; // changes journaled in this store
};

// One save of a run: the value before and after of each property the save changed.
struct RunChange
{
    qint64 id = 0;
    qint64 runId = 0;
    QString entryId;
    QVariantMap oldValues;
    QVariantMap newValues;
    // The whole item as the save left it: a later save changes it even within the same
    // millisecond, or in a property the run never wrote.
    QByteArray afterDigest;
};

// An item a run took out of its folder: deleted, or moved to another folder (as a deletion
// moves it to Deleted Items). The whole item is kept as it stood, so that an undo can put it
// back.
struct RunRemoval
{
    qint64 id = 0;
    qint64 runId = 0;
    QString entryId;
    qint64 folderId = 0; // where the item was
    QByteArray item;     // ItemRecord as RunJournalTables::encodeItem wrote it
    // The whole item as the move left it; empty when the item was deleted for good.
    QByteArray afterDigest;
};

// Which runs' journals a store keeps: a run with its undos and redos is kept while it is one
// of the newest `runs` runs and started less than `days` days ago.
struct JournalKeeping
{
    static constexpr int DefaultRuns = 20;
    static constexpr int DefaultDays = 90;
    int runs = DefaultRuns;
    int days = DefaultDays;
};

// What a pruning took out of one store.
struct PruneCount
{
    QList<qint64> runs; // runs, undos and redos
    qint64 entries = 0;
};

// The journal's tables in a store file. Their schema lives here alone; the store file
// creates it and brings older files up to it.
class RunJournalTables
{
public:
    [[nodiscard]] static QString schema();
    // The table of removals came after the first layout with a journal: a store of that
    // layout gets it from the first journal written in it, so that the layout stays the one
    // readers of it expect.
    [[nodiscard]] static Status ensureRemovals(SqliteDatabase &database);

    [[nodiscard]] static Status addRun(SqliteDatabase &database, const RunHeader &header);
    [[nodiscard]] static Status endRun(SqliteDatabase &database, qint64 runId, RunEnd end);
    // Journals the save that turns `before` into `after`; to be called inside the save's
    // transaction, before the item is written.
    [[nodiscard]] static Status recordChange(SqliteDatabase &database, qint64 runId,
                                             const ItemRecord &before, const ItemRecord &after);

    // Journals that `before` leaves its folder: deleted for good when `after` is none, else
    // moved to the folder `after` names. To be called inside the transaction that does it.
    [[nodiscard]] static Status recordRemoval(SqliteDatabase &database, qint64 runId,
                                              const ItemRecord &before,
                                              const std::optional<ItemRecord> &after);

    // Every header of the store, oldest first.
    [[nodiscard]] static Result<QList<RunHeader>> runs(const SqliteDatabase &database);
    [[nodiscard]] static Result<qint64> highestRunId(const SqliteDatabase &database);
    // At most `limit` changes of a run, newest first, older than the change `beforeId`
    // (0: from the newest).
    [[nodiscard]] static Result<QList<RunChange>> changes(const SqliteDatabase &database,
                                                          qint64 runId, qint64 beforeId, int limit);

    // At most `limit` removals of a run, newest first, older than the removal `beforeId`.
    [[nodiscard]] static Result<QList<RunRemoval>> removals(SqliteDatabase &database, qint64 runId,
                                                            qint64 beforeId, int limit);

    // Drops the journals of the runs that the keeping no longer covers, together with their
    // undos and redos, inside the caller's transaction. The run `current` is kept whatever
    // its age.
    [[nodiscard]] static Result<PruneCount> prune(SqliteDatabase &database,
                                                  const JournalKeeping &keeping,
                                                  const QDateTime &now, qint64 current);

    // An item whole, as a removal keeps it, and back.
    [[nodiscard]] static QByteArray encodeItem(const ItemRecord &record);
    [[nodiscard]] static Result<ItemRecord> decodeItem(const QByteArray &encoded);

    [[nodiscard]] static QByteArray digest(const ItemRecord &record);
    // The properties whose values differ between two states of an item, with both values;
    // and the card kept beside an item that came from a vCard or a server (its bytes and the
    // fields they were read into), under SidecarPrefix + its key, so that an undo puts back
    // the very card and not one written anew from the fields.
    [[nodiscard]] static std::pair<QVariantMap, QVariantMap> difference(const ItemRecord &before,
                                                                        const ItemRecord &after);
    static constexpr QStringView SidecarPrefix = u"sidecar:";
    // Sets a value that `difference` gave on `record`: a property, or a sidecar entry.
    static void restore(ItemRecord &record, const QString &name, const QVariant &value);
    [[nodiscard]] static QVariant valueOf(const ItemRecord &record, const QString &name);
};

} // namespace quillmend::store
