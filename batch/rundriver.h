#pragma once

#include "batch/batchrun.h"
#include "batch/previewviewer.h"
#include "batch/progresswindow.h"
#include "batch/runrequest.h"
#include "core/error.h"
#include "core/host/hostfwd.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillmend {

class AddInSession;
class ChangeBlockSink;
class RunJournal;
class ScopeWalk;
class SettingsStore;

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
    // The settings must outlive the dialog.
    explicit StoredMainDialog(const SettingsStore &settings)
        : mSettings(settings)
    {}
    [[nodiscard]] QString scope() const override;
    [[nodiscard]] bool isDisplayAsChecked() const override;
    void lock() override { mLocked = true; }
    void unlock() override { mLocked = false; }
    [[nodiscard]] bool isLocked() const { return mLocked; }

private:
    const SettingsStore &mSettings;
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
    // Runs on the session's host application, in its language, with its dialogs.
    RunDriver(AddInSession &session, MainDialogHandle &mainDialog, ProgressWindowModel &progress,
              ReportViewer &viewer, QString reportFolder);

    // The main dialog's buttons: they store what the dialog stores, then run.
    void CommandButtonRun_Click(ModifierKeys keys);
    void CommandButtonPreview_Click(ModifierKeys keys);

    // A run asked for without the dialog's buttons (the command line): its options hold
    // for this run only. A real run is counted among the runs as the Run button counts it.
    void start(const RunRequest &request);

    // SHIFT stores "Display as" without the name, CTRL without the address; both at once
    // cannot be and refuse the run.
    [[nodiscard]] bool CheckDisplayAsKeys(ModifierKeys keys);

    // The run the stored settings ask for.
    void RunQuillmend();

    // A preview hands each contact it would change to `sink` too, after the report; the
    // sink must outlive the runs.
    void addPreviewSink(ChangeBlockSink &sink) { mPreviewSinks.append(&sink); }
    // A real run journals its saves there, so that it can be undone; the journal must outlive
    // the runs. A journal that cannot be started keeps the run from changing anything.
    void keepJournal(RunJournal &journal) { mJournal = &journal; }

    // How the last run ended, for callers that report it. Failed: a write did not reach the
    // disk (a contact's save, a calendar entry's deletion, the report, a setting the run
    // depends on); the run stopped there and failure() says what and why.
    enum class Outcome
    {
        NotStarted,
        Finished,
        Refused,
        Declined,
        Stopped,
        Failed
    };
    [[nodiscard]] Outcome lastOutcome() const { return mOutcome; }
    [[nodiscard]] const std::optional<Error> &failure() const { return mFailure; }
    // The counters of the last run that got as far as starting; empty ones before.
    [[nodiscard]] const RunSummary &lastRun() const { return mLastRun; }

private:
    // Steps that may end the run early; false ends it.
    void execute(const RunRequest &request);
    [[nodiscard]] bool countRealRun(const QString &procedure);
    [[nodiscard]] bool checkScope(const QString &scope, const ScopeWalk &walker);
    [[nodiscard]] bool askRealRunQuestions(const QString &scope, const host::FolderPtr &folder);
    void walk(const QString &scope, BatchRun &run, ScopeWalk &walker);
    void end(BatchRun &run, Outcome outcome);
    [[nodiscard]] bool beginJournal(const QString &scope, const RunChoice &choice);
    void endJournal(const BatchRun &run);
    // Keeps the first failure of the run; later ones follow from it.
    void fail(const Error &error);
    // A setting the run stores for itself; a failure is reported and keeps the run from
    // starting, since the run would go by the value that could not be stored.
    [[nodiscard]] bool store(const QString &procedure, const Status &saved);

    AddInSession &mSession;
    host::ApplicationPtr mApplication;
    MainDialogHandle &mMainDialog;
    ProgressWindowModel &mProgress;
    ReportViewer &mViewer;
    QString mReportFolder;
    QString mLanguage;
    Outcome mOutcome = Outcome::NotStarted;
    std::optional<Error> mFailure;
    RunSummary mLastRun;
    QList<ChangeBlockSink *> mPreviewSinks;
    RunJournal *mJournal = nullptr;
    bool mJournalOpen = false;
};

} // namespace quillmend
