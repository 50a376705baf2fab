#pragma once

#include "batch/previewviewer.h"
#include "batch/progresswindow.h"
#include "core/host/hostfwd.h"

#include <QList>
#include <QString>

namespace quillmend {

class ChangeBlockSink;
class ScopeWalk;

// What a run needs of the main dialog: the scope its option buttons show, whether Display
// as is checked, and locking it while the run lasts (unlocking refreshes its check boxes,
// option buttons and category controls from the settings).
class MainDialogHandle
{
public:
    virtual ~MainDialogHandle() = default;
    [[nodiscard]] virtual QString scope() const = 0;
    [[nodiscard]] virtual bool isDisplayAsChecked() const = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

// The main dialog of a run without a window: its choices are the stored settings.
class StoredMainDialog final : public MainDialogHandle
{
public:
    [[nodiscard]] QString scope() const override;
    [[nodiscard]] bool isDisplayAsChecked() const override;
    void lock() override { mLocked = true; }
    void unlock() override { mLocked = false; }
    [[nodiscard]] bool isLocked() const { return mLocked; }

private:
    bool mLocked = false;
};

// The modifier keys held when a run button was clicked.
struct ModifierKeys
{
    bool shift = false;
    bool ctrl = false;
};

// One run from its button to its end: the checks against the current folder and
// selection, the safety questions of a real run, the report of a preview, the two passes
// over the scope and the end state, whatever happened on the way.
class RunDriver
{
public:
    RunDriver(host::ApplicationPtr application, MainDialogHandle &mainDialog,
              ProgressWindowModel &progress, ReportViewer &viewer, QString reportFolder);

    void CommandButtonRun_Click(ModifierKeys keys);
    void CommandButtonPreview_Click(ModifierKeys keys);

    // SHIFT stores "Display as" without the name, CTRL without the address; both at once
    // cannot be and refuse the run.
    [[nodiscard]] bool CheckDisplayAsKeys(ModifierKeys keys);

    void RunQuillmend();

    // A preview hands each contact it would change to `sink` too, after the report; the
    // sink must outlive the runs.
    void addPreviewSink(ChangeBlockSink &sink) { mPreviewSinks.append(&sink); }

    // How the last run ended, for callers that report it.
    enum class Outcome
    {
        NotStarted,
        Finished,
        Refused,
        Declined,
        Stopped
    };
    [[nodiscard]] Outcome lastOutcome() const { return mOutcome; }

private:
    // Steps that may end the run early; false ends it.
    [[nodiscard]] bool checkScope(const QString &scope, const ScopeWalk &walker);
    [[nodiscard]] bool askRealRunQuestions(const QString &scope, const host::FolderPtr &folder);
    void walk(const QString &scope, bool preview, ScopeWalk &walker);
    void end(Outcome outcome);

    host::ApplicationPtr mApplication;
    MainDialogHandle &mMainDialog;
    ProgressWindowModel &mProgress;
    ReportViewer &mViewer;
    QString mReportFolder;
    QString mLanguage;
    Outcome mOutcome = Outcome::NotStarted;
    QList<ChangeBlockSink *> mPreviewSinks;
};

} // namespace quillmend
