/*
 * Owns the desktop's form models and their windows, and wires them together. The main dialog's
 * hooks come from the context where given, otherwise from this object's own run, info, help and
 * settings handlers. The template, display-as, name-assignment and progress windows are created on
 * demand. Each registered form name maps to a callback that closes its window for the program's
 * clean-up. Runs go through RunDriver with one progress model, whose event pump shows the status
 * window once it opens.
 */
#include "ui/views/desktopforms.h"

#include "batch/progresswindow.h"
#include "batch/rundriver.h"
#include "core/addinsession.h"
#include "core/dialogservice.h"
#include "core/errorreporter.h"
#include "core/filelocations.h"
#include "core/runjournal.h"
#include "core/settings.h"
#include "ui/help.h"
#include "ui/models/assignnamesdialog.h"
#include "ui/models/changedialog.h"
#include "ui/models/displayasdialog.h"
#include "ui/models/statuswindow.h"
#include "ui/models/userformatdialog.h"
#include "ui/views/changedialogview.h"
#include "ui/views/formviews.h"
#include "ui/views/infowindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {

// Closes a form's window as the program does, when the clean-up of the forms asks.
template<class View> void closeForm(const std::unique_ptr<View> &view)
{
    // A form that was never opened has no view and is skipped.
    if (view)
        view->closeByProgram();
}

} // namespace

DesktopForms::DesktopForms(AddInSession &session, DesktopContext context)
    : mSession(session)
    , mContext(std::move(context))
{
    // The callbacks capture this, which is why the destructor unregisters them before anything
    // else.
    OpenForms::registerForm(u"frmChange", [this] { closeForm(mChangeView); });
    OpenForms::registerForm(u"frmDisplayAs", [this] { closeForm(mDisplayAsView); });
    OpenForms::registerForm(u"frmUser", [this] { closeForm(mUserView); });
    OpenForms::registerForm(u"frmStatus", [this] { closeForm(mStatusView); });
}

DesktopForms::~DesktopForms()
{
    for (const QStringView form : {u"frmChange", u"frmDisplayAs", u"frmUser", u"frmStatus"})
        OpenForms::unregisterForm(form);
    // Windows go before the models they show.
    mDisplayAsView.reset();
    mUserView.reset();
    mStatusView.reset();
    mStatus.reset();
    mChangeView.reset();
}

QString DesktopForms::language() const
{
    // A language from the context overrides the session's.
    return mContext.language ? mContext.language() : mSession.language();
}

void DesktopForms::help(const QString &formName, int page) const
{
    if (mContext.showHelp)
        mContext.showHelp(formName, page);
    else
        ShowHelp(formName, language(), page);
}

QWidget *DesktopForms::hostMainWindow() const
{
    // The host window is looked up by its stored handle, so the result may be null.
    return findWindowById(GetSetting(Key::HwndOutlook).toLongLong());
}

void DesktopForms::createChangeDialog()
{
    ChangeDialogHooks hooks;
    // Each hook from the context wins; the fallbacks lead back to this object.
    hooks.preview = mContext.preview ? mContext.preview : [this] { startRun(true); };
    hooks.run = mContext.run ? mContext.run : [this] { startRun(false); };
    hooks.showInfo = mContext.showInfo ? mContext.showInfo : [this] {
        ShowInfo(
            language(), [this] { help(u"frmChange"_s, -1); }, mChangeView.get());
    };
    hooks.showHelp = [this](int page) { help(u"frmChange"_s, page); };
    hooks.showUserSettings = [this] { ShowFrmUser(); };
    hooks.showDisplayAs = [this] { showDisplayAs(); };
    hooks.showAssignNames = [this] { showAssignNames(); };
    hooks.categoryFilterClicked = mContext.categoryFilterClicked;
    hooks.previewFolder = mContext.previewFolder ? mContext.previewFolder : [this] {
        return GetAppDataFolder(false, language());
    };
    hooks.releaseSecureSession = mContext.releaseSecureSession;
    // Undo is offered only when the context gives both hooks; otherwise the undo hooks stay empty.
    if (mContext.lastRun && mContext.undoRun) {
        mUndo =
            std::make_unique<UndoLastRun>(UndoLastRun::Hooks{mContext.lastRun, mContext.undoRun});
        hooks.isUndoOffered = [this] { return mUndo->isOffered(); };
        hooks.undoLastRun = [this] {
            const UndoLastRun::Outcome outcome = mUndo->undo(language());
            // The windows show the contacts as the undo left them, even half-way.
            const bool changed =
                outcome == UndoLastRun::Outcome::Undone || outcome == UndoLastRun::Outcome::Failed;
            // NothingToUndo and Declined change no contacts, so runEnded is not called for them.
            if (changed && mContext.runEnded)
                mContext.runEnded();
        };
    }
    // The old view and run handle refer to the old model, so both go before it is replaced.
    mChangeView.reset();
    mRunHandle.reset();
    const QString hostVersion =
        mContext.hostVersion.isEmpty() ? mSession.hostVersion() : mContext.hostVersion;
    auto application = mContext.application ? mContext.application : mSession.application();
    mChange = std::make_unique<ChangeDialog>(hostVersion, std::move(application), std::move(hooks));
    mRunHandle = std::make_unique<ChangeDialogRunHandle>(*mChange);
}

void DesktopForms::createChangeDialogView()
{
    mChangeView = std::make_unique<ChangeDialogView>(*mChange);
    // When the main dialog finishes, a progress window it owns is handed to another owner.
    QObject::connect(mChangeView.get(), &QDialog::finished, mChangeView.get(),
                     [this] { giveProgressWindowBack(); });
}

void DesktopForms::ShowFrmChange()
{
    if (IsFormVisible(Key::frmChange)) {
        // The window is found by the main dialog's title, trailing blank included.
        if (QWidget *window = findWindowByTitle(u"Quillmend "_s))
            restoreWindow(*window);
        return;
    }
    // A dialog loaded hidden by a language change is shown as it is, after filling.
    if (!mChange || !mChangeView)
        createChangeDialog();
    // If the model refuses to open, no window is created or shown.
    if (mChange->ShowFrmChange(language()) != OpenOutcome::Opened)
        return;
    if (!mChangeView)
        createChangeDialogView();
    mChangeView->refresh();
    // Without a host window the dialog stays unowned.
    if (QWidget *owner = hostMainWindow())
        (void)setOwnerWindow(*mChangeView, owner);
    mChangeView->show();
    if (auto *exit = mChangeView->findChild<QWidget *>(u"CommandButtonExit"_s))
        exit->setFocus();
}

void DesktopForms::CallSetLanguage(const QString &languageText)
{
    // A language change before the first opening builds a hidden dialog and its view.
    // ShowFrmChange later reuses that pair.
    if (!mChange) {
        createChangeDialog();
        createChangeDialogView();
    }
    ui::CallSetLanguage(languageText, *mChange, mSession);
    if (mChangeView)
        mChangeView->refresh();
}

void DesktopForms::showDisplayAs()
{
    if (mDisplayAsView && mDisplayAsView->isVisible()) {
        restoreWindow(*mDisplayAsView);
        return;
    }
    // The view is reset before the model it shows is replaced.
    mDisplayAsView.reset();
    mDisplayAs = std::make_unique<DisplayAsDialog>([this] { help(u"frmDisplayAs"_s, -1); });
    // When loading fails, nothing is shown.
    if (!mDisplayAs->load(language()))
        return;
    mDisplayAsView = std::make_unique<DisplayAsView>(*mDisplayAs, mChangeView.get());
    mDisplayAsView->show();
}

void DesktopForms::showAssignNames()
{
    AssignNamesDialog::Hooks hooks;
    hooks.switchOffAssignNames = [this] {
        if (mChange)
            mChange->setValueQuietly(u"CheckBoxAssignNames"_s, false);
    };
    hooks.showHelp = [this] { help(u"frmAssignNames"_s, -1); };
    // Model and view live on the stack only for the modal exec. The registration covers the same
    // span.
    AssignNamesDialog model(std::move(hooks));
    if (!model.load(language()))
        return;
    AssignNamesView view(model, mChangeView.get());
    const ModalFormRegistration registration(view);
    view.exec();
    // The dialog may have unchecked CheckBoxAssignNames, so the main view is redrawn.
    if (mChangeView)
        mChangeView->refresh();
}

void DesktopForms::ShowFrmUser()
{
    // This is read before anything is created, so a first opening passes false.
    const bool windowExists = mUserView != nullptr;
    if (!mUser) {
        UserFormatDialog::Hooks hooks;
        hooks.fieldList = mContext.fieldList;
        hooks.showHelp = [this] { help(u"frmUser"_s, -1); };
        mUser = std::make_unique<UserFormatDialog>(std::move(hooks));
    }
    switch (mUser->ShowFrmUser(language(), windowExists)) {
    case OpenOutcome::AlreadyOpen:
        // AlreadyOpen requires windowExists, so mUserView is set here.
        restoreWindow(*mUserView);
        return;
    case OpenOutcome::RefusedWhileLoading:
        return;
    case OpenOutcome::Opened:
        break;
    }
    if (!mUserView)
        mUserView = std::make_unique<UserFormatView>(*mUser, hostMainWindow());
    mUserView->refresh();
    mUserView->show();
    mUserView->refresh();
}

void DesktopForms::giveProgressWindowBack()
{
    // A progress window left open after a run must outlive the main dialog that owned it.
    if (mStatusView && mStatusView->parentWidget() == mChangeView.get())
        (void)setOwnerWindow(*mStatusView,
                             findWindowById(GetSetting(Key::HwndChange).toLongLong()));
}

void DesktopForms::startRun(bool preview)
{
    std::shared_ptr<void> runLock;
    // Only real runs take the hold. The lock lives until startRun returns.
    if (!preview && mContext.holdRealRun) {
        Result<std::shared_ptr<void>> hold = mContext.holdRealRun();
        // A refused hold shows its error description, and the run does not start.
        if (!hold) {
            MessageRequest refusal;
            refusal.text = hold.error().description;
            refusal.icon = MessageIcon::Error;
            (void)mSession.dialogs().messageBox(refusal);
            return;
        }
        runLock = std::move(hold).value();
    }
    // Shift and Ctrl are sampled as the run starts and passed to the driver.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    const ModifierKeys keys{held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier)};
    RunDriver driver(mSession, *mRunHandle, progressWindow(), mViewer,
                     GetAppDataFolder(false, language()));
    // A journal is kept only for real runs, and only when the context supplies one.
    const std::unique_ptr<RunJournal> journal =
        !preview && mContext.runJournal ? mContext.runJournal() : nullptr;
    if (journal)
        driver.keepJournal(*journal);
    if (preview)
        driver.CommandButtonPreview_Click(keys);
    else
        driver.CommandButtonRun_Click(keys);
    mLastRun = driver.lastRun();
    // After the run, an open progress window is shown and synced.
    showProgress();
    if (mContext.runEnded)
        mContext.runEnded();
}

MainDialogHandle *DesktopForms::mainDialogHandle() const
{
    return mRunHandle.get();
}

ProgressWindowModel &DesktopForms::progressWindow()
{
    // A progress model follows the language of its run; one still open keeps its own.
    if (!mProgress || (!mProgress->isOpen() && mProgressLanguage != language())) {
        // The status window and its model refer to the old progress model, so they go first.
        mStatusView.reset();
        mStatus.reset();
        mProgressLanguage = language();
        mProgress = std::make_unique<ProgressWindowModel>(Settings::store(), mProgressLanguage);
        // Each pump during a run shows or syncs the status window and processes pending events.
        mProgress->setEventPump([this] {
            showProgress();
            QApplication::processEvents();
        });
    }
    return *mProgress;
}

void DesktopForms::showProgress()
{
    // A new status window is made only when progress is open and none is visible.
    if (mProgress && mProgress->isOpen() && !(mStatusView && mStatusView->isVisible()))
        showStatusWindow();
    if (mStatus)
        mStatus->sync();
}

void DesktopForms::showStatusWindow()
{
    // A window left from the last run gives way to the one of this run.
    mStatusView.reset();
    mStatus = std::make_unique<StatusWindow>(*mProgress, mProgressLanguage);
    mStatusView = std::make_unique<StatusWindowView>(*mStatus);
    mStatusView->show();
    if (mChangeView && mChangeView->isVisible()) {
        // The previous owner's handle is stored so that giveProgressWindowBack can restore it
        // later.
        const qint64 previous = setOwnerWindow(*mStatusView, mChangeView.get());
        ignoreFailure(SaveSetting(Key::HwndChange, QString::number(previous)));
    }
    mStatus->sync();
}

} // namespace quillmend::ui
