/*
 * Clears the run counters at the start of a run and reaches the process-wide run, report and
 * dialog state through the session. LoadingGuard saves the dialog's loading flag and restores it,
 * so nested guards leave the flag as they found it.
 */
#include "core/runstate.h"

#include "core/addinsession.h"
#include "core/processwide.h"
#include "core/reportfile.h"

namespace quillmend {

qint64 RunState::resetForRun(bool preview)
{
    stopRequested = false;
    contactsTotal = 0;
    contactsVisited = 0;
    contactsChanged = 0;
    separatorWidth = preview ? PreviewSeparatorWidth : RunSeparatorWidth;
    previewFileNumber = 0;
    previewFilePath.clear();
    // progressWindowClosed is left alone here; the progress window clears it itself.
    return std::exchange(viewerWindow, 0);
}

RunState &SharedState::run()
{
    return ProcessWide::session().runState();
}

ReportFile &SharedState::report()
{
    return ProcessWide::session().report();
}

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
