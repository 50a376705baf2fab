#pragma once

#include <QString>
#include <QtGlobal>

#include <utility>

namespace quillmend {

// The state of the current run. Reset at the start of each run; the values stay after the
// run has ended, because the progress window and the report footer read them, until the
// next run resets them.
struct RunState
{
    bool stopRequested = false;
    bool progressWindowClosed = false;
    qint32 contactsTotal = 0;
    qint32 contactsVisited = 0;
    qint32 contactsChanged = 0;
    quint8 separatorWidth = 0;
    qint16 previewFileNumber = 0;
    QString previewFilePath;
    // Window id of the report viewer that was kept above the others; 0 for none.
    qint64 viewerWindow = 0;

    static constexpr quint8 PreviewSeparatorWidth = 65;
    static constexpr quint8 RunSeparatorWidth = 75;

    // Start of a run. Returns the viewer window that was kept topmost, so that the caller
    // can take it out of that state; the field itself is cleared. The report file is set
    // by the report when a preview opens it.
    qint64 resetForRun(bool preview);

    // The progress window clears the close-box mark when it is set up.
    void resetForProgressWindow() { progressWindowClosed = false; }
};

// What the question dialogs and the dialogs that fill their controls share.
struct DialogState
{
    // "yes", "no", "skip", "cancel", "Man", "Woman", "Family", "Company" or a salutation
    // typed by the user; cleared at the start of each contact.
    QString answer;
    // Set while a dialog fills its controls or a handler changes a control itself; change
    // handlers neither store nor react while it is set.
    bool loading = false;
};

class ReportFile;

// The one place of this process that holds them, with the preview report a run writes.
class SharedState
{
public:
    [[nodiscard]] static RunState &run();
    [[nodiscard]] static ReportFile &report();
    [[nodiscard]] static DialogState &dialog();
};

// Sets the loading flag for its lifetime, so that every path that sets it clears it again.
class LoadingGuard
{
public:
    LoadingGuard();
    ~LoadingGuard();
    LoadingGuard(const LoadingGuard &) = delete;
    LoadingGuard &operator=(const LoadingGuard &) = delete;

private:
    bool mWasLoading = false;
};

} // namespace quillmend
