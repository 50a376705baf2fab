/*
 * Carries out undo and redo of journaled runs across every store of the session. undo and redo
 * pick a run from RunHistory's listing and hand journaled the journal runs to replay: the run
 * itself for an undo, its undos for a redo. journaled opens a journal of its own kind through
 * StoreRunJournal, so its writes are journaled too. For each journal run and store it calls
 * restoreIn, which writes back overwritten values and then puts removed items back, a page at a
 * time. A rewrite callback decides each item by comparing it as it is now with the journal's
 * digest; items left alone are collected as kept.
 */
#include "store/journal/runundo.h"

#include "core/errorreporter.h"
#include "core/host/hosterror.h"
#include "store/journal/storerunjournal.h"
#include "store/remotestore.h"
#include "store/sqlite/storefile.h"
#include "store/storesession.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// Changes read from the journal at a time, so that memory does not grow with the run.
constexpr int ChangePage = 500;

// Set on a record restored by force over a later change, so that it is dated now.
const QString modificationTime = u"LastModificationTime"_s;

// True when every journaled old value equals the record's value. An empty map holds trivially, so
// a change with no old values is never written.
bool holds(const ItemRecord &record, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (RunJournalTables::valueOf(record, it.key()) != it.value())
            return false;
    }
    return true;
}

// The first non-empty of these properties, in this order; the entry id when all are empty.
QString nameOf(const ItemRecord &record)
{
    for (const QString &property : {u"FullName"_s, u"FileAs"_s, u"CompanyName"_s, u"Subject"_s}) {
        const QString name = record.value(property).toString();
        if (!name.isEmpty())
            return name;
    }
    return record.entryId;
}

Error notFound(qint64 runId)
{
    return Error{ErrorKind::ObjectNotFound, u"There is no run %1."_s.arg(runId)};
}

// An undo or a redo acts on runs, not on other undos and redos.
std::optional<Error> notARun(const RunListing &run)
{
    if (run.header.kind == RunKind::Run)
        return std::nullopt;
    return Error{ErrorKind::OperationFailed,
                 u"The run %1 is %2 of the run %3; \"quillmend undo %3\" takes the run %3 back "
                 u"and \"quillmend redo %3\" brings it back."_s.arg(run.header.id)
                     .arg(run.header.kind == RunKind::Undo ? u"the undo"_s : u"the redo"_s)
                     .arg(run.header.undoes)};
}

// A redo that takes back several undos may meet a kept contact in more than one of them.
// The run numbered `runId`, which must be a run of its own, not an undo or redo of one.
Result<RunListing> namedRun(const QList<RunListing> &runs, qint64 runId)
{
    std::optional<RunListing> run = RunHistory::find(runs, runId);
    if (!run)
        return notFound(runId);
    // An undo's or redo's number is refused with a message that names the run it acted on.
    if (const std::optional<Error> wrong = notARun(*run))
        return *wrong;
    return std::move(*run);
}

// Keys on store name and entry id joined by a newline. The first occurrence is kept and order is
// preserved, so a contact kept by both undo 8 and undo 7 is listed once.
void listEachOnce(QList<KeptContact> &kept)
{
    QSet<QString> seen;
    QList<KeptContact> once;
    for (KeptContact &contact : kept) {
        const QString key = contact.storeName + u'\n' + contact.entryId;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        once.append(std::move(contact));
    }
    kept = std::move(once);
}

} // namespace

Result<UndoOutcome> RunUndo::undo(qint64 runId, bool force)
{
    const Result<QList<RunListing>> runs = RunHistory::list(mSession);
    if (!runs)
        return runs.error();
    std::optional<RunListing> run;
    // With no number, the run is chosen from the listing.
    if (runId == 0) {
        run = RunHistory::newestInEffect(*runs);
        // Tells "every run was undone" apart from "there are no runs", only to give the fitting
        // message.
        if (!run && RunHistory::newestUndone(*runs))
            return Error{ErrorKind::ObjectNotFound,
                         u"There is no run to undo: every run was undone. \"quillmend redo\" "
                         u"brings the last one back."_s};
        if (!run)
            return Error{ErrorKind::ObjectNotFound, u"There is no run to undo."_s};
    } else {
        Result<RunListing> named = namedRun(*runs, runId);
        if (!named)
            return named.error();
        run = std::move(*named);
    }
    // An undo that ended early is finished by the next one; a finished one is repeated only
    // when forced, to restore the contacts it kept.
    if (run->effect() == RunEffect::Undone && !force)
        return Error{ErrorKind::OperationFailed,
                     u"The run %1 was undone by the run %2; \"quillmend redo %1\" brings its "
                     u"changes back, or force the undo of %1 to restore the contacts it kept."_s
                         .arg(run->header.id)
                         .arg(run->lastAction()->id)};
    // An undo replays the run's own journal.
    return journaled(RunKind::Undo, *run, {run->header.id}, force);
}

Result<UndoOutcome> RunUndo::redo(qint64 runId, bool force)
{
    const Result<QList<RunListing>> runs = RunHistory::list(mSession);
    if (!runs)
        return runs.error();
    std::optional<RunListing> run;
    if (runId == 0) {
        run = RunHistory::newestUndone(*runs);
        if (!run)
            return Error{ErrorKind::ObjectNotFound, u"There is no undone run to redo."_s};
    } else {
        Result<RunListing> named = namedRun(*runs, runId);
        if (!named)
            return named.error();
        run = std::move(*named);
    }
    // A run with no undo or redo has nothing to bring back, even when forced.
    if (!run->lastAction())
        return Error{
            ErrorKind::OperationFailed,
            u"The run %1 was never undone; there is nothing to redo."_s.arg(run->header.id)};
    if (run->effect() == RunEffect::InEffect && !force)
        return Error{ErrorKind::OperationFailed,
                     u"The changes of the run %1 are in effect; force the redo to bring back "
                     u"the contacts it kept."_s.arg(run->header.id)};
    // Forced, every undo of the run is taken back again: what a redo brought back already
    // holds the run's values and is passed over.
    QList<qint64> undos;
    // Forced, every undo is collected, newest first. For example, undo 5, redo 6 and undo 7 give
    // [7, 5]. Unforced, only the undos since the last finished redo are collected.
    if (force) {
        for (auto it = run->actions.crbegin(); it != run->actions.crend(); ++it) {
            if (it->kind == RunKind::Undo)
                undos.append(it->id);
        }
    } else {
        undos = run->undosToRevert();
    }
    return journaled(RunKind::Redo, *run, undos, force);
}

Result<UndoOutcome> RunUndo::journaled(RunKind kind, const RunListing &run,
                                       const QList<qint64> &journals, bool force)
{
    UndoOutcome outcome;
    // A failed begin is returned as an error with no outcome; nothing has been restored at that
    // point.
    outcome.undoneRun = run.header.id;
    StoreRunJournal journal(mSession, kind, outcome.undoneRun);
    if (Status begun = journal.begin(RunJournalHeader{run.header.scope, {}}); !begun)
        return begun.error();
    // The journal is begun before any restore, so the restores' own saves are journaled under this
    // undo or redo.
    outcome.undoRun = journal.runId();
    for (const qint64 journalRun : journals) {
        // Once one restore fails, the inner loop no longer runs for any store or later journal
        // run. What was restored before the failure stays restored.
        for (int index = 0; index < mSession.storeCount() && !outcome.failure; ++index) {
            if (Status restored = restoreIn(mSession.storeAt(index), journalRun, force, outcome);
                !restored)
                outcome.failure = restored.error();
        }
    }
    // The journal is ended as Failed or Finished either way. Its own error is reported only when
    // no restore failed first.
    if (Status ended = journal.end(outcome.failure ? RunEnd::Failed : RunEnd::Finished);
        !ended && !outcome.failure)
        outcome.failure = ended.error();
    // Only a redo over several undos can list the same contact twice.
    if (journals.size() > 1)
        listEachOnce(outcome.kept);
    return outcome;
}

Result<bool> RunUndo::writeRestored(StoreFile &store, const QString &entryId,
                                    const StoreFile::Rewrite &rewrite)
{
    // The callback gets the current item or none, and returns the record to write or none. The
    // result is counted as restored when it is true.
    return store.rewriteItem(entryId, rewrite);
}

Status RunUndo::restoreIn(StoreFile &store, qint64 journalRun, bool force, UndoOutcome &outcome)
{
    // Changes come before removals; a failure in the changes skips the removals of that store.
    if (Status changes = restoreChanges(store, journalRun, force, outcome); !changes)
        return changes;
    return restoreRemovals(store, journalRun, force, outcome);
}

Status RunUndo::restoreChanges(StoreFile &store, qint64 journalRun, bool force,
                               UndoOutcome &outcome)
{
    // Used in messages and kept entries: the display name, else the path.
    const QString storeName = store.displayName().valueOr(store.path());
    qint64 before = 0;
    // A store whose contacts live on a server is restored there, as a run writes it; without
    // its server it cannot be (the session says why). Asked only of a store the run changed.
    std::optional<RemoteStore *> remote;
    // `before` starts at 0 and then holds the id of the last change handled, so each query
    // continues past it. An empty page ends the loop.
    for (;;) {
        const Result<QList<RunChange>> page =
            RunJournalTables::changes(store.database(), journalRun, before, ChangePage);
        if (!page)
            return page.error();
        if (page->isEmpty())
            return {};
        // Asked once, and only when a page has changes, so a store the run never changed needs no
        // server. The optional holds a possibly null pointer; null means the store is written
        // locally.
        if (!remote) {
            const Result<RemoteStore *> attached = mSession.remoteOf(store);
            if (!attached)
                return attached.error();
            remote = *attached;
        }
        for (const RunChange &change : *page) {
            before = change.id;
            std::optional<KeptContact> kept;
            const auto restore =
                [&](const std::optional<ItemRecord> &current) -> std::optional<ItemRecord> {
                // The contact no longer exists, so it is kept as gone.
                if (!current) {
                    kept = KeptContact{change.entryId, QString(), storeName,
                                       KeptContact::Reason::Gone};
                    return std::nullopt;
                }
                // Restored already, by an undo or redo that ended early.
                if (holds(*current, change.oldValues))
                    return std::nullopt;
                // The digest shows whether the contact is as the run left it.
                const bool unchangedSince =
                    RunJournalTables::digest(*current) == change.afterDigest;
                if (!unchangedSince && !force) {
                    kept = KeptContact{change.entryId, nameOf(*current), storeName,
                                       KeptContact::Reason::ChangedSince};
                    return std::nullopt;
                }
                ItemRecord record = *current;
                for (auto it = change.oldValues.cbegin(); it != change.oldValues.cend(); ++it)
                    RunJournalTables::restore(record, it.key(), it.value());
                // Only a forced restore over a later change gets the new date; one that matched
                // the run's result is left with its restored values.
                if (!unchangedSince)
                    record.setValue(modificationTime, QDateTime::currentDateTime());
                return record;
            };
            // Null remote: the local store file is rewritten directly.
            const Result<bool> restored =
                *remote ? restoreOnServer(**remote, store, change.entryId, restore, storeName, kept)
                        : writeRestored(store, change.entryId, restore);
            // The whole restore stops at the first failed write, with the contact and store named.
            if (!restored)
                return Error{restored.error().kind,
                             u"The contact %1 in the store \"%2\" could not be restored: %3"_s.arg(
                                 change.entryId, storeName, restored.error().description)};
            if (*restored)
                ++outcome.restored;
            if (kept)
                outcome.kept.append(*kept);
        }
    }
}

Status RunUndo::restoreRemovals(StoreFile &store, qint64 journalRun, bool force,
                                UndoOutcome &outcome)
{
    const QString storeName = store.displayName().valueOr(store.path());
    qint64 before = 0;
    for (;;) {
        const Result<QList<RunRemoval>> page =
            RunJournalTables::removals(store.database(), journalRun, before, ChangePage);
        if (!page)
            return page.error();
        if (page->isEmpty())
            return {};
        for (const RunRemoval &removal : *page) {
            before = removal.id;
            Result<ItemRecord> journaledItem = RunJournalTables::decodeItem(removal.item);
            if (!journaledItem)
                return Error{ErrorKind::FileDamaged,
                             u"The journal entry of the removed item %1 in the store \"%2\" is "
                             u"damaged: %3"_s.arg(removal.entryId, storeName,
                                                  journaledItem.error().description)};
            // A folder that is not found is no error: the item is then kept as gone. Any other
            // failure stops the restore.
            const Result<FolderRow> folder = store.folder(removal.folderId);
            if (!folder && folder.error().kind != ErrorKind::ObjectNotFound)
                return folder.error();
            const bool folderExists = folder.ok();
            std::optional<KeptContact> kept;
            const Result<bool> restored = writeRestored(
                store, removal.entryId,
                [&](const std::optional<ItemRecord> &current) -> std::optional<ItemRecord> {
                    // Already in the folder the run took it from, so there is nothing to write and
                    // it is not counted.
                    if (current && current->folderId == removal.folderId)
                        return std::nullopt; // back already
                    const ItemRecord &shown = current ? *current : *journaledItem;
                    if (!folderExists) {
                        kept = KeptContact{removal.entryId, nameOf(shown), storeName,
                                           KeptContact::Reason::Gone};
                        return std::nullopt;
                    }
                    // Moved by the run and untouched since, or deleted by it for good: back it
                    // goes. Anything else happened after the run and is kept unless forced.
                    const bool asTheRunLeftIt =
                        current ? RunJournalTables::digest(*current) == removal.afterDigest
                                : removal.afterDigest.isEmpty();
                    if (!asTheRunLeftIt && !force) {
                        kept = KeptContact{removal.entryId, nameOf(shown), storeName,
                                           current ? KeptContact::Reason::ChangedSince
                                                   : KeptContact::Reason::Gone};
                        return std::nullopt;
                    }
                    // An absent item is rebuilt from the journaled copy. Its journaled row id is
                    // cleared so it is not carried over.
                    ItemRecord record = current ? *current : *journaledItem;
                    if (!current)
                        record.rowId = 0;
                    record.folderId = removal.folderId;
                    return record;
                });
            if (!restored)
                return Error{restored.error().kind,
                             u"The item %1 in the store \"%2\" could not be put back: %3"_s.arg(
                                 removal.entryId, storeName, restored.error().description)};
            if (*restored)
                ++outcome.itemsPutBack;
            if (kept)
                outcome.kept.append(*kept);
        }
    }
}

Result<bool> RunUndo::restoreOnServer(RemoteStore &remote, StoreFile &store, const QString &entryId,
                                      const StoreFile::Rewrite &restore, const QString &storeName,
                                      std::optional<KeptContact> &kept)
{
    // Reads the cache and runs the same restore callback as a local write. A null record means
    // nothing to write, so the result is false and `kept` is whatever the callback set.
    const Result<std::optional<ItemRecord>> current = store.itemByEntryId(entryId);
    if (!current)
        return current.error();
    std::optional<ItemRecord> record = restore(*current);
    if (!record)
        return false;
    // With If-Match on the version the cache holds, as a run saves: a card changed on the
    // server since keeps that change and is listed.
    const Result<RemoteStore::Saved> saved = remote.save(mSession, store, *record, false);
    if (!saved)
        return saved.error();
    // Only a written save goes on to the cache. A change or deletion on the server is kept, with
    // the name taken from the record that was meant to be written.
    switch (*saved) {
    case RemoteStore::Saved::Written:
        break;
    case RemoteStore::Saved::ChangedElsewhere:
        kept = KeptContact{entryId, nameOf(*record), storeName, KeptContact::Reason::ChangedSince};
        return false;
    case RemoteStore::Saved::DeletedElsewhere:
        kept = KeptContact{entryId, nameOf(*record), storeName, KeptContact::Reason::Gone};
        return false;
    }
    // What the server took, as the cache keeps it, journaled as the undo's own change.
    return store.rewriteItem(entryId, [&](const std::optional<ItemRecord> &) { return record; });
}

} // namespace quillmend::store
