/*
 * Runs the desktop shell over one store profile. start constructs a DeskShell and calls open. open
 * opens the store, assembles the session and its services, connects the servers, builds the
 * DesktopForms with callbacks into the shell, subscribes to new explorers and inspectors so that
 * each gets a window, connects the add-ins, builds the ribbon and opens a first window on the
 * contacts folder. Windows and contact forms are kept in QPointer lists read through stillOpen, so
 * deleted ones drop out. Runs, undos and form saves each take the profile lock first. Closing the
 * last main window or destroying the shell calls shutdown once, and the destructor clears what
 * open registered process-wide.
 */
#include "apps/quillmend-desk/deskshell.h"

#include "apps/assembly/headlessassembly.h"
#include "batch/sessionparts.h"
#include "core/addinsession.h"
#include "core/processwide.h"

#include "apps/germannames/germannamedictionary.h"
#include "apps/quillmend-desk/contactform.h"
#include "apps/quillmend-desk/customuidefinition.h"
#include "apps/quillmend-desk/deskfrontend.h"
#include "apps/quillmend-desk/explorerwindow.h"
#include "apps/quillmend-desk/passworddialog.h"
#include "batch/categoryselection.h"
#include "core/componentregistry.h"
#include "core/dialogservice.h"
#include "core/errorreporter.h"
#include "core/filelocations.h"
#include "core/host/application.h"
#include "core/host/explorer.h"
#include "core/host/folder.h"
#include "core/host/inspector.h"
#include "core/host/item.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "core/registry.h"
#include "core/securesessionholder.h"
#include "engine/questions.h"
#include "engine/usertemplate.h"
#include "store/journal/journalspace.h"
#include "store/journal/runhistory.h"
#include "store/journal/runundo.h"
#include "store/journal/storerunjournal.h"
#include "store/profilelock.h"
#include "store/profileregistrysource.h"
#include "store/securecomponents.h"
#include "store/storeapplication.h"
#include "ui/help.h"
#include "ui/models/changedialog.h"
#include "ui/views/desktopforms.h"
#include "ui/views/errorreporterdialog.h"
#include "ui/views/qtdialogservice.h"
#include "ui/views/qtquestiondialogs.h"

#include <QFileInfo>
#include <QProgressDialog>

using namespace Qt::StringLiterals;

namespace quillmend::desk {

namespace {

// Hosts whose version number is 14 or more get a ribbon; older ones get only command bars.
constexpr int FirstRibbonVersion = 14;
// The one language id for which translatorFor loads German texts.
constexpr int GermanLanguageId = 1031;
// The ribbon id under which the add-ins are asked for their definitions.
const QString ExplorerRibbonId = u"Microsoft.Outlook.Explorer"_s;

// Shows a warning box; its answer is ignored.
void tell(const QString &text)
{
    MessageRequest request;
    request.title = DeskShell::tr("Quillmend Desk");
    request.icon = MessageIcon::Warning;
    request.text = text;
    (void)Dialogs::service().messageBox(request);
}

// The windows of a list that have not been deleted since.
template<class Window> QList<Window *> stillOpen(const QList<QPointer<Window>> &windows)
{
    // A QPointer reads null once its window has been deleted. Only the returned copy leaves such
    // entries out; the stored list keeps them.
    QList<Window *> open;
    for (const QPointer<Window> &window : windows) {
        if (window)
            open.append(window);
    }
    return open;
}

// The host speaks the profile's interface language; its texts are written in English, so only
// German needs a translation.
std::unique_ptr<QTranslator> translatorFor(int languageId)
{
    // Any other language gets no translator, and the English texts of the source stand.
    if (languageId != GermanLanguageId)
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    // A failed load only warns; open then installs no translator.
    if (!translator->load(u":/quillmend/translations/quillmend-desk_de.qm"_s)) {
        qWarning("quillmend-desk: the German texts of the desk are missing; it speaks English");
        return nullptr;
    }
    return translator;
}

} // namespace

// The given add-in registry is used when set, else the process-wide instance. Only a reference is
// kept, so the registry must outlive the shell.
DeskShell::DeskShell(const DeskOptions &options)
    : mOptions(options)
    , mAddInRegistry(options.addInRegistry ? *options.addInRegistry : ComponentRegistry::instance())
{}

Result<std::unique_ptr<DeskShell>> DeskShell::start(const DeskOptions &options)
{
    std::unique_ptr<DeskShell> shell(new DeskShell(options));
    // On failure the shell is destroyed before the error is returned, so its destructor runs on an
    // open that stopped partway.
    if (const Status opened = shell->open(); !opened)
        return opened.error();
    return shell;
}

Status DeskShell::open()
{
    // If the profile cannot be opened, nothing process-wide has been touched yet.
    auto opened = store::StoreApplication::open(mOptions.profileDirectory);
    if (!opened)
        return opened.error();
    mApplication = *opened;
    assembleHeadlessSession(ProcessWide::session(), mApplication);
    installServices();
    mTranslator = translatorFor(mApplication->session()->profile().languageId);
    if (mTranslator)
        QCoreApplication::installTranslator(mTranslator.get());
    // The caller's password prompt is used when given; otherwise PasswordDialog asks.
    mServers = std::make_unique<ServerConnections>(
        mOptions.askPassword ? mOptions.askPassword : [](const PasswordRequest &request) {
            return PasswordDialog::ask(request);
        });
    // Runs before the forms and windows exist and blocks until every server has been tried.
    connectServers();

    ui::DesktopContext context;
    context.categoryFilterClicked = [this] { categoryFilterClicked(); };
    context.runEnded = [this] { refreshWindows(); };
    context.fieldList = [this] {
        return GetFieldList(*mApplication, ProcessWide::session().language()).split(u';');
    };
    // The add-in starts the secure session before it opens the main dialog; the dialog's
    // close ends it again.
    context.releaseSecureSession = [] { SecureSessionHolder::release(); };
    // The same lock as the command line's runs: a desk run and a `quillmend run` on one
    // profile never change its contacts at once.
    // A run decides on what the servers hold now, as the command line's runs do.
    context.holdRealRun = [this]() -> Result<std::shared_ptr<void>> {
        auto lock =
            store::ProfileLock::tryAcquire(mOptions.profileDirectory, u"a run of quillmend-desk"_s);
        if (!lock)
            return lock.error();
        if (Status synced = mServers->syncAll(*mApplication->session()); !synced)
            return synced.error();
        return std::shared_ptr<void>(std::move(lock).value());
    };
    // Each call gives a new journal for a run, which keeps entries as the settings say.
    context.runJournal = [this]() -> std::unique_ptr<RunJournal> {
        return std::make_unique<store::StoreRunJournal>(
            *mApplication->session(), store::RunKind::Run, 0,
            store::JournalSpace::keepingFromSettings(ProcessWide::session().settings()));
    };
    context.lastRun = [this] { return lastRun(); };
    context.undoRun = [this](qint64 run) { return undoRun(run); };
    mForms = std::make_unique<ui::DesktopForms>(ProcessWide::session(), context);
    // The front end asks for the active window at each call, not once here.
    addin::AddInFrontEnd::set(
        ProcessWide::session(),
        std::make_shared<DeskFrontEnd>(*mForms, [this]() -> QWidget * { return activeWindow(); }));

    // Both subscriptions are made before the first explorer is added, and they are kept in members
    // so the destructor can disconnect them.
    mNewExplorer = mApplication->Explorers()->NewExplorer().connect(
        [this](const host::ExplorerPtr &explorer) { explorerOpened(explorer); });
    mNewInspector = mApplication->Inspectors()->NewInspector().connect(
        [this](const host::InspectorPtr &inspector) { inspectorOpened(inspector); });

    // The add-ins are connected first because buildRibbon asks them for their definitions.
    mAddIns.connect(mApplication->session()->profile().addIns, mApplication, mAddInRegistry);
    buildRibbon();

    const auto first = mApplication->Explorers()->Add(defaultContactsFolder());
    if (!first)
        return first.error();
    if (ExplorerWindow *window = activeWindow())
        window->activateWindow();
    (void)(*first)->Activate();
    mAddIns.startupComplete();
    // The add-ins have equipped the window's command bars by now.
    for (ExplorerWindow *window : windows())
        window->refreshCommandBars();
    return {};
}

// The progress dialog appears only if syncing lasts over 500 ms and cannot be cancelled.
// Auto-close and auto-reset are off, so it stays until it is closed after connectAll returns. Each
// problem is then told in its own box.
void DeskShell::connectServers()
{
    // A first sync of a large address book takes a while; it shows how far it has come.
    QProgressDialog progress;
    progress.setObjectName(u"SyncProgress"_s);
    progress.setWindowTitle(tr("Quillmend Desk"));
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    const QStringList problems = mServers->connectAll(
        *mApplication->session(), [&progress](const QString &account, int done, int total) {
            progress.setLabelText(
                tr("The address books of %1 are brought up to their server.").arg(account));
            progress.setMaximum(total);
            progress.setValue(done);
        });
    progress.close();
    for (const QString &problem : problems)
        tell(problem);
}

void DeskShell::installServices()
{
    // Without installDesktopServices nothing is installed, and whatever services the caller set
    // stay in place.
    ComponentRegistry &registry = ProcessWide::session().components();
    if (!mOptions.installDesktopServices)
        return;
    Dialogs::set(std::make_shared<ui::QtDialogService>());
    setQuestionDialogs(ProcessWide::session(),
                       std::make_shared<ui::QtQuestionDialogs>([](const QString &formName) {
                           ShowHelp(formName, ProcessWide::session().language());
                       }));
    // The add-in obtains its error reporter by the component's name at connection.
    const auto language = [] { return ProcessWide::session().language(); };
    // The factory gives a new dialog each time the component is requested; a separate one is set
    // for ErrorReporting.
    registry.registerComponent<ErrorReporter>(ErrorReporterComponentName.toString(), [language] {
        return std::make_shared<ui::ErrorReporterDialog>(language);
    });
    ErrorReporting::set(std::make_shared<ui::ErrorReporterDialog>(language));
}

DeskShell::~DeskShell()
{
    // The flag makes mayCloseWindow let every window close without asking about unsaved forms.
    mTearingDown = true;
    for (ExplorerWindow *window : windows())
        window->close();
    // shutdown does nothing if closing the last window already ran it.
    shutdown();
    for (ContactForm *form : contactForms())
        delete form;
    for (ExplorerWindow *window : windows())
        delete window;
    mNewExplorer.disconnect();
    mNewInspector.disconnect();
    mForms.reset();
    addin::AddInFrontEnd::set(ProcessWide::session(), nullptr);
    store::unregisterSecureComponents(ProcessWide::session().components());
    // Only what installServices set up is cleared, and only when it was asked to set it up.
    if (mOptions.installDesktopServices) {
        ComponentRegistry::instance().unregisterComponent(ErrorReporterComponentName.toString());
        ErrorReporting::set(nullptr);
        setQuestionDialogs(ProcessWide::session(), nullptr);
        Dialogs::set(nullptr);
    }
    Registry::setSource(RegistryRoot::CurrentUser, nullptr);
    ProcessWide::session().setApplication(nullptr);
    if (mTranslator)
        QCoreApplication::removeTranslator(mTranslator.get());
}

std::optional<ui::LastRunSummary> DeskShell::lastRun() const
{
    // A failure to list the history is treated like having no run at all.
    const Result<QList<store::RunListing>> runs = store::RunHistory::list(*mApplication->session());
    // The button takes back what a plain `quillmend undo` takes back: the newest run whose
    // changes are still in effect, finishing an undo that was interrupted.
    if (!runs)
        return std::nullopt;
    const std::optional<store::RunListing> run = store::RunHistory::newestInEffect(*runs);
    if (!run)
        return std::nullopt;
    return ui::LastRunSummary{run->header.id, run->header.started, run->header.contacts};
}

// The lock is held until the function returns, for the whole undo.
Result<ui::UndoSummary> DeskShell::undoRun(qint64 run)
{
    // An undo changes contacts as a run does: never at once with a run of the command line.
    const auto lock =
        store::ProfileLock::tryAcquire(mOptions.profileDirectory, u"an undo of quillmend-desk"_s);
    if (!lock)
        return lock.error();
    const Result<store::UndoOutcome> outcome =
        store::RunUndo(*mApplication->session()).undo(run, false);
    if (!outcome)
        return outcome.error();
    ui::UndoSummary summary{outcome->undoRun, outcome->restored, {}, std::nullopt};
    for (const store::KeptContact &kept : outcome->kept)
        summary.kept.append(kept.name.isEmpty() ? kept.entryId : kept.name);
    if (outcome->failure)
        summary.failure = outcome->failure->description;
    return summary;
}

host::NamespacePtr DeskShell::session() const
{
    // Null until a store application has been opened.
    return mApplication ? mApplication->session() : nullptr;
}

QList<ExplorerWindow *> DeskShell::windows() const
{
    return stillOpen(mWindows);
}

QList<ContactForm *> DeskShell::contactForms() const
{
    return stillOpen(mContactForms);
}

// Matches the host's active explorer against the open windows; null when none is active or no
// window shows it.
ExplorerWindow *DeskShell::activeWindow() const
{
    const auto active = mApplication->ActiveExplorer();
    if (!active || !*active)
        return nullptr;
    for (ExplorerWindow *window : windows()) {
        if (window->explorer() == *active)
            return window;
    }
    return nullptr;
}

QList<std::shared_ptr<addin::RibbonExtensibility>> DeskShell::ribbonAddIns() const
{
    QList<std::shared_ptr<addin::RibbonExtensibility>> addIns;
    // One entry per loaded add-in, in the order mAddIns.addIns() lists them.
    for (const AddInHost::Loaded &loaded : mAddIns.addIns())
        addIns.append(loaded.object);
    return addIns;
}

void DeskShell::buildRibbon()
{
    const QString version = mApplication->Version().valueOr(QString());
    // A host reporting no version gets whatever hostVersionNumber makes of an empty string.
    mHasRibbon = host::hostVersionNumber(version) >= FirstRibbonVersion;
    if (!mHasRibbon)
        return;
    // The two tabs every ribbon starts with, keyed TabHome and TabAddIns.
    RibbonLayout layout({{u"TabHome"_s, tr("Home")}, {u"TabAddIns"_s, tr("Add-ins")}});
    const QStringList definitions = mAddIns.customUi(ExplorerRibbonId);
    // i is also the add-in's index in mAddIns.addIns(), which is how a failed definition is traced
    // back to its add-in.
    for (int i = 0; i < definitions.size(); ++i) {
        const auto definition = CustomUiDefinition::parse(definitions.at(i));
        if (definition) {
            layout.add(i, *definition);
            continue;
        }
        // An unreadable definition is recorded in mRibbonProblems and told to the user; the other
        // add-ins' tabs are still laid out.
        const store::AddInEntry &entry = mAddIns.addIns().at(i).entry;
        const QString problem =
            tr("The ribbon definition of the add-in \"%1\" cannot be read (%2); its buttons are "
               "left out.")
                .arg(entry.friendlyName.isEmpty() ? entry.progId : entry.friendlyName,
                     definition.error().description);
        mRibbonProblems.append(problem);
        tell(problem);
    }
    mRibbonTabs = layout.tabs();
}

host::FolderPtr DeskShell::defaultContactsFolder() const
{
    // Null when the session gives no default contacts folder.
    return mApplication->session()
        ->GetDefaultFolder(host::DefaultFolder::Contacts)
        .valueOr(nullptr);
}

void DeskShell::explorerOpened(const host::ExplorerPtr &explorer)
{
    // The window is owned by the shell and tracked by QPointer; the destructor deletes any that
    // are still open.
    auto *window = new ExplorerWindow(*this, explorer);
    mWindows.append(window);
    window->show();
}

void DeskShell::inspectorOpened(const host::InspectorPtr &inspector)
{
    // Each form gets a callback that refreshes the windows after a change, and a hold that takes
    // the profile lock for a save.
    auto *form = new ContactForm(
        inspector, [this] { refreshWindows(); },
        [this]() -> Result<std::shared_ptr<void>> {
            // A save of a form is brief: it does not wait for a run of the command line.
            auto lock = store::ProfileLock::tryAcquire(mOptions.profileDirectory,
                                                       u"a contact form of quillmend-desk"_s);
            if (!lock)
                return lock.error();
            return std::shared_ptr<void>(std::move(lock).value());
        });
    mContactForms.append(form);
    form->show();
    form->activateWindow();
}

// True only for a folder in a remote-cache store whose server connection, looked up by the store
// file's name, is not connected. A null folder gives false.
bool DeskShell::isOfflineServerStore(const host::FolderPtr &folder) const
{
    const store::StoreFile *store =
        folder ? mApplication->session()->storeById(folder->StoreID().valueOr(QString())) : nullptr;
    return store && mApplication->session()->isRemoteCache(*store) &&
           !mServers->isConnected(QFileInfo(store->path()).fileName());
}

host::FolderPtr DeskShell::activeServerAddressBook() const
{
    const auto active = mApplication->ActiveExplorer();
    const host::FolderPtr folder =
        active && *active ? (*active)->CurrentFolder().valueOr(nullptr) : nullptr;
    if (!folder)
        return nullptr;
    const store::StoreFile *store =
        mApplication->session()->storeById(folder->StoreID().valueOr(QString()));
    // The folder must be in a remote-cache store, and its default message class must contain
    // "IPM.Contact" in any letter case.
    if (!store || !mApplication->session()->isRemoteCache(*store) ||
        !folder->DefaultMessageClass().valueOr(QString()).contains(u"IPM.Contact"_s,
                                                                   Qt::CaseInsensitive))
        return nullptr;
    return folder;
}

void DeskShell::newContact()
{
    const host::FolderPtr book = activeServerAddressBook();
    const auto items = book ? book->Items() : Result<host::ItemsPtr>(nullptr);
    // In a server address book the contact is added to that folder; otherwise the application
    // creates it. An error reading the folder's items is passed on as the failure.
    const auto item = !book   ? mApplication->CreateItem(host::ItemType::Contact)
                      : items ? (*items)->Add(host::ItemType::Contact)
                              : Result<host::ItemPtr>(items.error());
    if (!item || !*item) {
        tell(tr("A new contact cannot be made: %1")
                 .arg(item ? QString() : item.error().description));
        return;
    }
    openItem(*item);
}

void DeskShell::newWindow()
{
    // The new window shows the active window's folder, or the default contacts folder when there
    // is none.
    host::FolderPtr folder;
    if (const auto active = mApplication->ActiveExplorer(); active && *active)
        folder = (*active)->CurrentFolder().valueOr(nullptr);
    if (!folder)
        folder = defaultContactsFolder();
    const auto added = mApplication->Explorers()->Add(folder);
    if (!added) {
        tell(tr("A new window cannot be opened: %1").arg(added.error().description));
        return;
    }
    (void)(*added)->Activate();
    // Each open window showing the new explorer is raised and has its command bars refreshed.
    for (ExplorerWindow *window : windows()) {
        if (window->explorer() == *added) {
            window->activateWindow();
            window->refreshCommandBars();
        }
    }
}

void DeskShell::openItem(const host::ItemPtr &item)
{
    if (!item)
        return;
    if (const auto shown = item->Display(); !shown)
        tell(tr("The item cannot be opened: %1").arg(shown.error().description));
}

bool DeskShell::mayCloseWindow(const ExplorerWindow &window) const
{
    // While the shell is being destroyed, every window may close.
    if (mTearingDown)
        return true;
    // Any other open main window lets this one close without asking.
    for (const ExplorerWindow *other : windows()) {
        if (other != &window)
            return true;
    }
    // For the last main window, each open form must settle its unsaved edits; the first refusal
    // keeps the window open.
    for (ContactForm *form : contactForms()) {
        if (!form->settleUnsavedEdits())
            return false;
    }
    return true;
}

void DeskShell::explorerWindowClosing(ExplorerWindow &window)
{
    // The window is removed first so that it no longer counts in windows() below; closing the last
    // one shuts the shell down.
    mWindows.removeAll(QPointer<ExplorerWindow>(&window));
    (void)window.explorer()->Close();
    if (windows().isEmpty())
        shutdown();
}

void DeskShell::shutdown()
{
    // mShutDown makes every call after the first do nothing.
    if (mShutDown)
        return;
    mShutDown = true;
    // The add-ins are shut down before the forms are closed.
    mAddIns.shutdown();
    // What the forms held unsaved has been settled with the user before the last window
    // closed, or the shell itself is being taken down.
    for (ContactForm *form : contactForms())
        form->closeDiscardingEdits();
    if (mOptions.quit)
        mOptions.quit();
}

void DeskShell::refreshWindows()
{
    for (ExplorerWindow *window : windows())
        window->refresh();
}

void DeskShell::categoryFilterClicked()
{
    ui::ChangeDialog *dialog = mForms->changeDialog();
    // Nothing happens when no change dialog is open.
    if (!dialog)
        return;
    const QString filter = u"CheckBoxCatFilter"_s;
    // The checkbox's current value goes in; the value returned is written back to the checkbox
    // before the categories are set again.
    const bool checked = CheckBoxCatFilter_Click(ProcessWide::session(),
                                                 dialog->control(filter).value, *mApplication);
    dialog->setValueQuietly(filter, checked);
    dialog->SetCategories();
}

} // namespace quillmend::desk
