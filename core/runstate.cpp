#include "core/runstate.h"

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
    static RunState state;
    return state;
}

ReportFile &SharedState::report()
{
    static ReportFile report;
    return report;
}

DialogState &SharedState::dialog()
{
    static DialogState state;
    return state;
}

LoadingGuard::LoadingGuard()
    : mWasLoading(std::exchange(SharedState::dialog().loading, true))
{}

LoadingGuard::~LoadingGuard()
{
    SharedState::dialog().loading = mWasLoading;
}

} // namespace quillmend
