/*
 * Merges the run headers of every store in a session into one list with a single entry per run
 * number, adding the per-store contact counts together. It then marks each run that an undo run
 * names as undone by that undo. `find` then picks one run from that list, or the newest when asked
 * for 0.
 */
#include "store/runhistory.h"

#include "store/storesession.h"

#include <map>

namespace quillmend::store {

Result<QList<RunListing>> RunHistory::list(const StoreSession &session)
{
    // The map keeps runs in ascending run number, so the returned list is in that order and its
    // last entry has the highest number.
    std::map<qint64, RunListing> byId;
    for (int index = 0; index < session.storeCount(); ++index) {
        const Result<QList<RunHeader>> headers =
            RunJournalTables::runs(session.storeAt(index).database());
        if (!headers)
            return headers.error();
        for (const RunHeader &header : *headers) {
            // The first store that reports a run supplies the header, and later stores add to it;
            // for example, 3 contacts in one store and 4 in another list as 7.
            auto [entry, added] = byId.try_emplace(header.id, RunListing{header, 0, std::nullopt});
            if (added)
                continue;
            // Each store counts its own changes; an end recorded in one store is the run's.
            entry->second.header.contacts += header.contacts;
            if (!entry->second.header.end)
                entry->second.header.end = header.end;
        }
    }
    QList<RunListing> runs;
    for (auto &[id, listing] : byId) {
        if (listing.header.kind == RunKind::Undo) {
            // When several undos name the same run, the one with the highest number is applied
            // last and wins.
            const auto undone = byId.find(listing.header.undoes);
            if (undone != byId.end()) {
                undone->second.undoneBy = id;
                undone->second.undoEnd = listing.header.end;
            }
        }
    }
    for (auto &[id, listing] : byId)
        runs.append(listing);
    return runs;
}

std::optional<RunListing> RunHistory::find(const QList<RunListing> &runs, qint64 runId)
{
    if (runs.isEmpty())
        return std::nullopt;
    // 0 stands for the last entry, the highest run number.
    if (runId == 0)
        return runs.last();
    for (const RunListing &run : runs) {
        if (run.header.id == runId)
            return run;
    }
    return std::nullopt;
}

} // namespace quillmend::store
