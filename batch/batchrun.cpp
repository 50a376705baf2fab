/*
 * Counts each contact's outcome into the run's counters: saved and previewed contacts add to the
 * changed count, a cancel or a failure requests a stop, and every other outcome leaves the
 * counters as they are.
 */
#include "batch/batchrun.h"

#include "engine/changecontact.h"

namespace quillmend {

BatchRun::BatchRun(bool preview)
    : mPreview(preview)
{}

void BatchRun::record(const ContactChange &change)
{
    switch (change.outcome()) {
    case ChangeOutcome::Saved:
    case ChangeOutcome::ToPreview:
        ++mCounters.contactsChanged;
        break;
    case ChangeOutcome::Cancelled:
    case ChangeOutcome::Failed:
        requestStop();
        break;
    case ChangeOutcome::Unchanged:
    case ChangeOutcome::NotSaved:
    case ChangeOutcome::ChangedElsewhere:
    case ChangeOutcome::DeletedElsewhere:
        break;
    }
}

} // namespace quillmend
