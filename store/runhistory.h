#pragma once

#include "store/runjournaltables.h"

namespace quillmend::store {

class StoreSession;

// A run of the profile as it is listed: its header, the changes of all stores counted
// together, and the undo that restored it, if one did.
struct RunListing
{
    RunHeader header;
    qint64 undoneBy = 0;
    std::optional<RunEnd> undoEnd; // how that undo ended; none when it was killed

    [[nodiscard]] bool isUndone() const { return undoneBy != 0; }
};

// The runs a profile's stores remember, read from their header tables alone.
class RunHistory
{
public:
    // Oldest first.
    [[nodiscard]] static Result<QList<RunListing>> list(const StoreSession &session);
    // The run with the number, or the newest one for 0; none when there is no such run.
    [[nodiscard]] static std::optional<RunListing> find(const QList<RunListing> &runs,
                                                        qint64 runId);
};

} // namespace quillmend::store
