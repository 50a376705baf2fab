#include "core/dialogstate.h"

#include "core/addinsession.h"
#include "core/processwide.h"

#include <utility>

namespace quillmend {

DialogState &SharedState::dialog()
{
    return ProcessWide::session().dialogState();
}

LoadingGuard::LoadingGuard()
    : mWasLoading(std::exchange(SharedState::dialog().loading, true))
{}

LoadingGuard::~LoadingGuard()
{
    SharedState::dialog().loading = mWasLoading;
}

} // namespace quillmend
