#pragma once

#include "batch/batchrun.h"
#include "core/error.h"
#include "core/host/hostfwd.h"

#include "ui/models/undolastrun.h"
#include "ui/views/desktopreportviewer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace quillmend {

class AddInSession;
class MainDialogHandle;
class RunJournal;
class ProgressWindowModel;
} // namespace quillmend

namespace quillmend::ui {

class AssignNamesDialog;
class ChangeDialogRunHandle;
class AssignNamesView;
class ChangeDialog;
class ChangeDialogView;
class DisplayAsDialog;
class DisplayAsView;
class StatusWindow;
class StatusWindowView;
class UserFormatDialog;
class UserFormatView;

// What the desktop's forms need from the rest of the product. Empty entries take the
// product's own: the language and host of the session, `ShowHelp`, the information
// window.
struct DesktopContext
{
    // The language text of the add-in, as it is now.
    std::function<QString()> language;
    // Empty: the host's version text.
    QString hostVersion;
    std::shared_ptr<host::Application> application;
    // ShowHelp(form name, page shown by the main dialog or -1).
    std::function<void(const QString &formName, int page)> showHelp;
    // The Preview and Run buttons; empty: a run driver over the session's host, with
    // the SHIFT and CTRL keys held at the click, the report in the data folder and the
    // desktop's report viewer.
    std::function<void()> preview;
    std::function<void()> run;
    // Called when a run of the Preview and Run buttons (the run driver's, not a hook's) has
    // ended, so that the desktop shows the contacts as the run left them.
    std::function<void()> runEnded;
    // Taken before a real run of the Run button and held until the run ends, so that one run
    // at a time changes the contacts of a profile; a failure stops the run with its message.
    std::function<Result<std::shared_ptr<void>>()> holdRealRun;
    // The journal of a real run of the Run button, so that it can be undone; none: no journal.
    std::function<std::unique_ptr<RunJournal>()> runJournal;
    // The information window; the product's own when empty.
    std::function<void()> showInfo;
    std::function<void()> categoryFilterClicked;
    // Empty: the data folder.
    std::function<QString()> previewFolder;
    // GetFieldList of the current language, as entries.
    std::function<QStringList()> fieldList;
    std::function<void()> releaseSecureSession;
    // The journal of the profile's runs, for "Undo last run"; without both the main dialog
    // offers no undo.
    std::function<std::optional<LastRunSummary>()> lastRun;
    std::function<Result<UndoSummary>(qint64 run)> undoRun;
};

// The forms of the desktop: opens each with its model and window, keeps at most one of
// each, brings an open one back instead of opening it twice, and lets the clean-up of the
// window-state keys close them.
class DesktopForms
{
public:
    // The dialogs of the session's connection; the context's values override the session's.
    DesktopForms(AddInSession &session, DesktopContext context);
    ~DesktopForms();
    DesktopForms(const DesktopForms &) = delete;
    DesktopForms &operator=(const DesktopForms &) = delete;

    // ShowFrmChange.
    void ShowFrmChange();
    // ShowFrmUser.
    void ShowFrmUser();
    // CallSetLanguage: stores the language and relabels the main dialog at once, loading it
    // hidden when it is not open. The caller keeps the language text itself.
    void CallSetLanguage(const QString &languageText);
    // The progress model a run drives; its window shows once the run has prepared it,
    // owned by the main dialog while the run lasts.
    [[nodiscard]] ProgressWindowModel &progressWindow();
    // The counters of the last run started here, and the viewer of its report.
    [[nodiscard]] const RunSummary &lastRunCounters() const { return mLastRun; }
    [[nodiscard]] const DesktopReportViewer &reportViewer() const { return mViewer; }
    // The progress window shows what the run did: called whenever the run lets the user
    // act, and once more when a run started from a hook of its own has ended.
    void showProgress();
    // The main dialog as the run driver sees it; null while it was never opened.
    [[nodiscard]] MainDialogHandle *mainDialogHandle() const;

    [[nodiscard]] ChangeDialog *changeDialog() const { return mChange.get(); }
    [[nodiscard]] ChangeDialogView *changeDialogView() const { return mChangeView.get(); }
    [[nodiscard]] DisplayAsView *displayAsView() const { return mDisplayAsView.get(); }
    [[nodiscard]] UserFormatView *userFormatView() const { return mUserView.get(); }
    [[nodiscard]] StatusWindowView *statusWindowView() const { return mStatusView.get(); }
    [[nodiscard]] StatusWindow *statusWindow() const { return mStatus.get(); }

private:
    void createChangeDialog();
    void createChangeDialogView();
    void showDisplayAs();
    void showAssignNames();
    void giveProgressWindowBack();
    void showStatusWindow();
    void help(const QString &formName, int page) const;
    void startRun(bool preview);
    [[nodiscard]] QWidget *hostMainWindow() const;
    [[nodiscard]] QString language() const;

    AddInSession &mSession;
    DesktopContext mContext;
    std::unique_ptr<ChangeDialog> mChange;
    std::unique_ptr<ChangeDialogRunHandle> mRunHandle;
    std::unique_ptr<ChangeDialogView> mChangeView;
    std::unique_ptr<DisplayAsDialog> mDisplayAs;
    std::unique_ptr<DisplayAsView> mDisplayAsView;
    std::unique_ptr<UserFormatDialog> mUser;
    std::unique_ptr<UserFormatView> mUserView;
    std::unique_ptr<ProgressWindowModel> mProgress;
    QString mProgressLanguage;
    std::unique_ptr<StatusWindow> mStatus;
    std::unique_ptr<StatusWindowView> mStatusView;
    DesktopReportViewer mViewer;
    RunSummary mLastRun;
    std::unique_ptr<UndoLastRun> mUndo;
};

} // namespace quillmend::ui
