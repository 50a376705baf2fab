#pragma once

#include "core/error.h"
#include "store/sqlite/runjournaltables.h"

namespace quillmend {
class SettingsStore;
}

namespace quillmend::store {

class SqliteDatabase;
class StoreSession;

// What a pruning of the profile's journals did.
struct PruneOutcome
{
    int runs = 0;       // runs, undos and redos whose journals were dropped
    qint64 entries = 0; // their journal entries
    qint64 bytesFreed = 0;
};

// The disk space of the run journals. Pruned journal pages are first free pages inside the
// store file; new stores keep them for an incremental vacuum, so that they are given back to
// the file system without rewriting the file. A store made before that is rewritten once
// (VACUUM) by `quillmend runs --prune`, and keeps its free pages that way from then on.
namespace JournalSpace {

// The keeping the settings ask for (Options/JournalKeepRuns and Options/JournalKeepDays);
// a value that is not a whole number of at least 1 reads as its default.
[[nodiscard]] JournalKeeping keepingFromSettings(const SettingsStore &settings);

// Gives the free pages of a store that keeps them for an incremental vacuum back to the file
// system; the pages it gave back, in bytes. Nothing for a store of the older kind.
[[nodiscard]] Result<qint64> releaseFreePages(SqliteDatabase &database);

// Prunes the journals of every store by the keeping, each store in one transaction, and
// gives the space back to the file system; the bytes by which the store files shrank.
[[nodiscard]] Result<PruneOutcome> prune(StoreSession &session, const JournalKeeping &keeping,
                                         const QDateTime &now);

} // namespace JournalSpace

} // namespace quillmend::store
