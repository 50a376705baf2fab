#pragma once

#include "store/journal/runhistory.h"
#include "store/sqlite/storefile.h"

#include <QStringList>

namespace quillmend::store {

class RemoteStore;
class StoreSession;

// A contact (or another item) an undo or redo did not restore, and why.
struct KeptContact
{
    enum class Reason
    {
        ChangedSince, // saved again after the run (or the undo): the later change is kept
        Gone,         // deleted or moved to another store since, or its folder is gone
    };
    QString entryId;
    QString name;
    QString storeName;
    Reason reason = Reason::ChangedSince;
};

struct UndoOutcome
{
    qint64 undoneRun = 0; // the run taken back, or brought back by a redo
    qint64 undoRun = 0;   // the undo's (or redo's) own journal
    int restored = 0;     // contacts written back
    int itemsPutBack = 0; // items the run had deleted (calendar entries), back in their folder
    QList<KeptContact> kept;
    // The write that stopped the undo; the contacts restored before it stay restored.
    std::optional<Error> failure;
};

// Takes a run's changes back, or brings them back after an undo. An undo restores what the
// run overwrote and puts back what it deleted; a redo restores what the run's undos
// overwrote. A contact that was saved again since keeps its later state and is listed,
// unless forced; a forced restore is dated now, since the contact is then not as it was
// before. Undos and redos are journaled runs of their own kinds.
class RunUndo
{
public:
    explicit RunUndo(StoreSession &session)
        : mSession(session)
    {}

    // The run with the number or, for 0, the newest one whose changes are still in effect,
    // fully or in part (an undo that was interrupted is finished first). An error when there
    // is no such run or, unless forced, it was undone already; failures on the way are in the
    // outcome.
    [[nodiscard]] Result<UndoOutcome> undo(qint64 runId, bool force);
    // Brings back the changes of the run with the number or, for 0, of the run undone last.
    // An error when there is no such run or it is in effect; forced, it also brings back the
    // contacts an earlier redo kept.
    [[nodiscard]] Result<UndoOutcome> redo(qint64 runId, bool force);

private:
    // Restores what the journal run `journalRun` overwrote or removed in one store, newest
    // first.
    [[nodiscard]] Status restoreIn(StoreFile &store, qint64 journalRun, bool force,
                                   UndoOutcome &outcome);
    [[nodiscard]] Status restoreChanges(StoreFile &store, qint64 journalRun, bool force,
                                        UndoOutcome &outcome);
    [[nodiscard]] Status restoreRemovals(StoreFile &store, qint64 journalRun, bool force,
                                         UndoOutcome &outcome);
    // The one place where a restored item is written, so that a kind of store that keeps
    // its items elsewhere as well can write them its own way.
    [[nodiscard]] static Result<bool> writeRestored(StoreFile &store, const QString &entryId,
                                                    const StoreFile::Rewrite &rewrite);
    [[nodiscard]] Result<UndoOutcome> journaled(RunKind kind, const RunListing &run,
                                                const QList<qint64> &journals, bool force);
    // Restores one contact of a store on a server: the server first, with If-Match, then
    // the cache. True when it was restored; a contact the server changed or deleted since is
    // `kept`.
    [[nodiscard]] Result<bool> restoreOnServer(RemoteStore &remote, StoreFile &store,
                                               const QString &entryId,
                                               const StoreFile::Rewrite &restore,
                                               const QString &storeName,
                                               std::optional<KeptContact> &kept);

    StoreSession &mSession;
};

} // namespace quillmend::store
