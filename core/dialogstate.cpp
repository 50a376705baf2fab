/*
 * Gives the session's shared dialog state and a guard that sets its loading flag while alive.
 */
#include "core/dialogstate.h"

#include "core/addinsession.h"
#include "core/processwide.h"

#include <utility>

namespace quillmend {

DialogState &SharedState::dialog()
{
    return ProcessWide::session().dialogState();
}

LoadingGuard::LoadingGuard(DialogState &state)
    : mState(state)
    , mWasLoading(std::exchange(state.loading, true))
{}

LoadingGuard::LoadingGuard()
    : LoadingGuard(SharedState::dialog())
{}

LoadingGuard::~LoadingGuard()
{
    // Restores the earlier value, so nested guards leave it set.
    mState.loading = mWasLoading;
}

} // namespace quillmend
