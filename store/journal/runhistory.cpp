/*
 * Builds the profile's run listing by merging the run headers of every store by run number, then
 * hangs each undo and redo on the run it acted on. The merge goes through a std::map keyed by run
 * number, so the listing comes out in ascending number and each run's actions are appended in that
 * order, oldest first. The other functions only read that listing: effect and undosToRevert look
 * at a run's actions, and find, newestInEffect and newestUndone pick one run out of the list.
 */
#include "store/journal/runhistory.h"

#include "store/storesession.h"

#include <map>

namespace quillmend::store {

// Only the newest action counts. A finished undo leaves the run undone and a finished redo leaves
// it in effect. Any other end, including none recorded, leaves it partly undone.
RunEffect RunListing::effect() const
{
    const RunHeader *action = lastAction();
    if (!action)
        return RunEffect::InEffect;
    const bool finished = action->end == RunEnd::Finished;
    if (action->kind == RunKind::Undo)
        return finished ? RunEffect::Undone : RunEffect::PartlyUndone;
    return finished ? RunEffect::InEffect : RunEffect::PartlyUndone;
}

// Walks newest to oldest and stops at the first finished redo. For example, undo 5, redo 6
// (finished), undo 7 and undo 8 (failed) give [8, 7]. A redo that did not finish does not stop the
// walk.
QList<qint64> RunListing::undosToRevert() const
{
    QList<qint64> undos;
    for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
        if (it->kind == RunKind::Redo && it->end == RunEnd::Finished)
            break;
        if (it->kind == RunKind::Undo)
            undos.append(it->id);
    }
    return undos;
}

Result<QList<RunListing>> RunHistory::list(const StoreSession &session)
{
    std::map<qint64, RunListing> byId;
    for (int index = 0; index < session.storeCount(); ++index) {
        const Result<QList<RunHeader>> headers =
            RunJournalTables::runs(session.storeAt(index).database());
        if (!headers)
            return headers.error();
        for (const RunHeader &header : *headers) {
            // The first store's header is kept. Later stores only add their contact counts and
            // fill in an end the first store lacks.
            auto [entry, added] = byId.try_emplace(header.id, RunListing{header, {}});
            if (added)
                continue;
            // Each store counts its own changes; an end recorded in one store is the run's.
            entry->second.header.contacts += header.contacts;
            if (!entry->second.header.end)
                entry->second.header.end = header.end;
        }
    }
    // This runs only after every store is merged, so the acted-on run is found whichever store
    // listed it. An undo or redo whose target is absent, or is not a run, stays in the list but is
    // attached to nothing.
    for (auto &[id, listing] : byId) {
        if (listing.header.kind == RunKind::Run)
            continue;
        const auto acted = byId.find(listing.header.undoes);
        if (acted != byId.end() && acted->second.header.kind == RunKind::Run)
            acted->second.actions.append(listing.header);
    }
    QList<RunListing> runs;
    for (auto &[id, listing] : byId)
        runs.append(listing);
    return runs;
}

std::optional<RunListing> RunHistory::find(const QList<RunListing> &runs, qint64 runId)
{
    for (const RunListing &run : runs) {
        if (run.header.id == runId)
            return run;
    }
    return std::nullopt;
}

std::optional<RunListing> RunHistory::newestInEffect(const QList<RunListing> &runs)
{
    // Runs from the end, so a partly undone run counts as well and wins over older ones.
    for (auto it = runs.crbegin(); it != runs.crend(); ++it) {
        if (it->header.kind == RunKind::Run && it->effect() != RunEffect::Undone)
            return *it;
    }
    return std::nullopt;
}

std::optional<RunListing> RunHistory::newestUndone(const QList<RunListing> &runs)
{
    std::optional<RunListing> newest;
    for (const RunListing &run : runs) {
        if (run.header.kind != RunKind::Run || run.effect() == RunEffect::InEffect)
            continue;
        // Compares the numbers of the runs' last actions, so the run undone most recently wins,
        // not the newest run. lastAction is never null here, since a run without actions is in
        // effect.
        if (!newest || run.lastAction()->id > newest->lastAction()->id)
            newest = run;
    }
    return newest;
}

} // namespace quillmend::store
