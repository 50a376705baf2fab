#pragma once

#include "core/error.h"

#include <QString>

#include <utility>

namespace quillmend {

class DialogService;

// The stored viewer choice keeps the values it always had: "Notepad" is the desktop's text
// viewer, anything else ("Internet Explorer") its web browser.
enum class ViewerKind
{
    TextViewer,
    WebBrowser
};

[[nodiscard]] ViewerKind viewerKindFromSetting(const QString &stored);

// How a viewer start went, in the shell's terms: started, or not found, access denied, out
// of memory.
enum class ViewerStart
{
    Started = 0,
    NotFound = 2,
    AccessDenied = 5,
    OutOfMemory = 8
};

// Opens a report in a viewer and keeps the viewer's window above the others.
class ReportViewer
{
public:
    virtual ~ReportViewer() = default;
    // The report path is the only argument; the report's folder is the working folder.
    [[nodiscard]] virtual ViewerStart start(ViewerKind kind, const QString &reportPath) = 0;
    // The viewer's window once it shows, made topmost; 0 when no window can be found.
    [[nodiscard]] virtual qint64 raiseViewerWindow() = 0;
    // The next run takes the topmost state away from the last viewer.
    virtual void releaseViewerWindow(qint64 window) { Q_UNUSED(window); }

    // The viewer's window stays above the others from one preview until the next run starts.
    void keepViewerWindowOnTop() { mKeptWindow = raiseViewerWindow(); }
    void releaseKeptWindow()
    {
        if (const qint64 window = std::exchange(mKeptWindow, 0); window != 0)
            releaseViewerWindow(window);
    }
    // 0 for none.
    [[nodiscard]] qint64 keptWindow() const { return mKeptWindow; }

private:
    qint64 mKeptWindow = 0;
};

// Starts an external program with an argument list, never through a shell:
// $QUILLMEND_TEXT_VIEWER or xdg-open for text, $QUILLMEND_WEB_BROWSER or x-www-browser
// (then xdg-open) for the browser. An external window cannot be tracked from here.
class ProcessReportViewer final : public ReportViewer
{
public:
    [[nodiscard]] ViewerStart start(ViewerKind kind, const QString &reportPath) override;
    [[nodiscard]] qint64 raiseViewerWindow() override { return 0; }
};

// Opens the report with the viewer chosen (the stored "ComboBoxPreview"), keeps its window on
// top and shows the start-failure message when the viewer could not be started.
void ShowPreview(const QString &reportPath, ViewerKind kind, const QString &language,
                 ReportViewer &viewer, DialogService &dialogs);

} // namespace quillmend
