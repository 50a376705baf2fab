#include "core/runstate.h"

#include "core/addinsession.h"
#include "core/processwide.h"
#include "core/reportfile.h"

namespace quillmend {

qint64 RunState::resetForRun(bool preview)
{
    blnStop = false;
    lngTotal = 0;
    lngVisited = 0;
    lngChanged = 0;
    bytSeparatorWidth = preview ? PreviewSeparatorWidth : RunSeparatorWidth;
    intPreviewFile = 0;
    strPreviewFile.clear();
    return std::exchange(lngViewerWindow, 0);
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
