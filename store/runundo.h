#pragma once

#include "store/runhistory.h"
#include "store/storefile.h"

#include <QStringList>

namespace quillmend::store {

class RemoteStore;
class StoreSession;

// A contact an undo did not restore, and why.
struct KeptContact
{
    enum class Reason
    {
        ChangedSince, // saved again after the run: the later change is kept
        Gone,         // deleted or moved to another store since the run
    };
    QString entryId;
    QString name;
    QString storeName;
    Reason reason = Reason::ChangedSince;
};

struct UndoOutcome
{
    qint64 undoneRun = 0;
    qint64 undoRun = 0; // the undo's own journal, so that it can be undone in turn
    int restored = 0;
    QList<KeptContact> kept;
    // The write that stopped the undo; the contacts restored before it stay restored.
    std::optional<Error> failure;
};

// Brings back what a run overwrote. A contact that was saved again since the run keeps
// its later state and is listed, unless forced; a forced restore is dated now, since the
// contact is then not as it was before the run. The undo is itself a journaled run.
class RunUndo
{
public:
    explicit RunUndo(StoreSession &session)
        : mSession(session)
    {}

    // The run with the number, or the newest for 0. An error when there is no such run or,
    // unless forced, it was undone already; failures on the way are in the outcome.
    [[nodiscard]] Result<UndoOutcome> undo(qint64 runId, bool force);

private:
    // Restores the changes one store journaled for the run, newest first.
    [[nodiscard]] Status undoIn(StoreFile &store, qint64 runId, bool force, UndoOutcome &outcome);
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
