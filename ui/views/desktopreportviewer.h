#pragma once

#include "batch/previewviewer.h"

#include <QPointer>
#include <QWidget>

namespace quillmend::ui {

// The report viewer of the desktop: the report opens in a window of the product that stays
// above the others, so that it is not lost behind the host while the user reads it. The
// text viewer shows the report as plain text; the browser choice shows it in a browser
// view. The window's id is what the run state remembers until the next run.
class DesktopReportViewer final : public ReportViewer
{
public:
    [[nodiscard]] ViewerStart start(ViewerKind kind, const QString &reportPath) override;
    [[nodiscard]] qint64 raiseViewerWindow() override;
    void releaseViewerWindow(qint64 window) override;

    [[nodiscard]] QWidget *window() const { return mWindow; }

private:
    QPointer<QWidget> mWindow;
};

// Takes a viewer window that a run kept above the others out of that state; no window,
// nothing to do.
void releaseViewerWindow(qint64 windowId);

} // namespace quillmend::ui
