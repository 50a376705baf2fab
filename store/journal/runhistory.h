#pragma once

#include "store/sqlite/runjournaltables.h"

namespace quillmend::store {

class StoreSession;

// Whether a run's changes stand in the stores. An undo or redo that was killed or failed
// half-way leaves a run partly undone; finishing the undo, or a redo, settles it.
enum class RunEffect
{
    InEffect,
    PartlyUndone,
    Undone,
};

// A run of the profile as it is listed: its header, the changes of all stores counted
// together, and the undos and redos that acted on it.
struct RunListing
{
    RunHeader header;
    // The undos and redos of this run, oldest first; empty for an undo or a redo.
    QList<RunHeader> actions;

    // The newest undo or redo of the run, which decides its effect; none when there is none.
    [[nodiscard]] const RunHeader *lastAction() const
    {
        return actions.isEmpty() ? nullptr : &actions.last();
    }
    [[nodiscard]] RunEffect effect() const;
    // The undos of the run since its last finished redo, newest first: what a redo takes back.
    [[nodiscard]] QList<qint64> undosToRevert() const;
};

// The runs a profile's stores remember, read from their header tables alone.
class RunHistory
{
public:
    // Oldest first.
    [[nodiscard]] static Result<QList<RunListing>> list(const StoreSession &session);
    // The run with the number; none when there is no such run.
    [[nodiscard]] static std::optional<RunListing> find(const QList<RunListing> &runs,
                                                        qint64 runId);
    // What a plain undo takes back: the newest run whose changes are still in effect, fully
    // or in part (so that an undo that was interrupted is finished first).
    [[nodiscard]] static std::optional<RunListing> newestInEffect(const QList<RunListing> &runs);
    // What a plain redo brings back: the run undone (fully or in part) most recently.
    [[nodiscard]] static std::optional<RunListing> newestUndone(const QList<RunListing> &runs);
};

} // namespace quillmend::store
