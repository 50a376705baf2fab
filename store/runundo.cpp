#include "store/runundo.h"

#include "core/errorreporter.h"
#include "core/host/hosterror.h"
#include "store/remotestore.h"
#include "store/storefile.h"
#include "store/storerunjournal.h"
#include "store/storesession.h"

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// Changes read from the journal at a time, so that memory does not grow with the run.
constexpr int ChangePage = 500;

const QString modificationTime = u"LastModificationTime"_s;

bool holds(const ItemRecord &record, const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (RunJournalTables::valueOf(record, it.key()) != it.value())
            return false;
    }
    return true;
}

QString nameOf(const ItemRecord &record)
{
    for (const QString &property : {u"FullName"_s, u"FileAs"_s, u"CompanyName"_s}) {
        const QString name = record.value(property).toString();
        if (!name.isEmpty())
            return name;
    }
    return record.entryId;
}

} // namespace

Result<UndoOutcome> RunUndo::undo(qint64 runId, bool force)
{
    const Result<QList<RunListing>> runs = RunHistory::list(mSession);
    if (!runs)
        return runs.error();
    const std::optional<RunListing> run = RunHistory::find(*runs, runId);
    if (!run) {
        if (runId == 0)
            return Error{host::HostErrorNumber::ObjectNotFound, u"There is no run to undo."_s};
        return Error{host::HostErrorNumber::ObjectNotFound, u"There is no run %1."_s.arg(runId)};
    }
    // An undo that ended early may be repeated, and so may one that kept contacts changed
    // since, when forced; otherwise an undone run comes back by undoing its undo.
    if (run->isUndone() && run->undoEnd == RunEnd::Finished && !force)
        return Error{
            host::HostErrorNumber::OperationFailed,
            u"The run %1 was undone by the run %2; undo %2 to bring its changes back, "
            u"or force the undo of %1 to restore the contacts it kept."_s.arg(run->header.id)
                .arg(run->undoneBy)};

    UndoOutcome outcome;
    outcome.undoneRun = run->header.id;
    StoreRunJournal journal(mSession, RunKind::Undo, outcome.undoneRun);
    if (Status begun = journal.begin(RunJournalHeader{run->header.scope, {}}); !begun)
        return begun.error();
    outcome.undoRun = journal.runId();
    for (int index = 0; index < mSession.storeCount() && !outcome.failure; ++index) {
        if (Status undone = undoIn(mSession.storeAt(index), outcome.undoneRun, force, outcome);
            !undone)
            outcome.failure = undone.error();
    }
    if (Status ended = journal.end(outcome.failure ? RunEnd::Failed : RunEnd::Finished);
        !ended && !outcome.failure)
        outcome.failure = ended.error();
    return outcome;
}

Status RunUndo::undoIn(StoreFile &store, qint64 runId, bool force, UndoOutcome &outcome)
{
    const QString storeName = store.displayName().valueOr(store.path());
    qint64 before = 0;
    // A store whose contacts live on a server is restored there, as a run writes it; without
    // its server it cannot be (the session says why). Asked only of a store the run changed.
    std::optional<RemoteStore *> remote;
    for (;;) {
        const Result<QList<RunChange>> page =
            RunJournalTables::changes(store.database(), runId, before, ChangePage);
        if (!page)
            return page.error();
        if (page->isEmpty())
            return {};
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
                if (!current) {
                    kept = KeptContact{change.entryId, QString(), storeName,
                                       KeptContact::Reason::Gone};
                    return std::nullopt;
                }
                // Restored already, by an undo that ended early.
                if (holds(*current, change.oldValues))
                    return std::nullopt;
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
                if (!unchangedSince)
                    record.setValue(modificationTime, QDateTime::currentDateTime());
                return record;
            };
            const Result<bool> restored =
                *remote ? restoreOnServer(**remote, store, change.entryId, restore, storeName, kept)
                        : store.rewriteItem(change.entryId, restore);
            if (!restored)
                return Error{restored.error().number,
                             u"The contact %1 in the store \"%2\" could not be restored: %3"_s.arg(
                                 change.entryId, storeName, restored.error().description)};
            if (*restored)
                ++outcome.restored;
            if (kept)
                outcome.kept.append(*kept);
        }
    }
}

Result<bool> RunUndo::restoreOnServer(RemoteStore &remote, StoreFile &store, const QString &entryId,
                                      const StoreFile::Rewrite &restore, const QString &storeName,
                                      std::optional<KeptContact> &kept)
{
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
