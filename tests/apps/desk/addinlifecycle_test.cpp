// Quillmend in the desk as a user meets it: the real add-in, created by its registered name
// from the profile's list of add-ins, in main windows and contact forms on the offscreen
// platform, over a real profile, its own settings file and machine values.

#include "addin/addinregistration.h"
#include "addin/applicationwrapper.h"
#include "addin/comaddin.h"
#include "addin/explorertracker.h"
#include "addin/explorertrackers.h"
#include "addin/firstwindowstartup.h"
#include "addin/inspectorwrappers.h"
#include "apps/quillmend-desk/contactform.h"
#include "apps/quillmend-desk/deskscreenshot.h"
#include "apps/quillmend-desk/deskshell.h"
#include "apps/quillmend-desk/explorerwindow.h"
#include "apps/quillmend-desk/ribbonbar.h"
#include "batch/sessionparts.h"
#include "core/addinsession.h"
#include "core/componentregistry.h"
#include "core/dialogservice.h"
#include "core/dialogstate.h"
#include "core/errorreporter.h"
#include "core/filelocations.h"
#include "core/host/contactitem.h"
#include "core/host/explorer.h"
#include "core/host/folder.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "core/processwide.h"
#include "core/registry.h"
#include "core/registryfile.h"
#include "core/securesessionholder.h"
#include "core/settings.h"
#include "engine/questions.h"
#include "store/storeapplication.h"
#include "store/storesession.h"
#include "ui/views/changedialogview.h"
#include "ui/views/desktopforms.h"
#include "ui/views/formviews.h"
#include "ui/views/formwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace quillmend;
using namespace quillmend::desk;
using namespace Qt::StringLiterals;

namespace {

const QString MainDialogTitle = u"Quillmend "_s;
const QString AddInVersion = QStringLiteral(QUILLMEND_VERSION);

// A contact the add-in tidies (its File as is in the wrong order) and one it leaves alone.
const QString UntidyFileAs = u"Hans Müller"_s;
const QString TidyFileAs = u"Müller, Hans"_s;

// Looks a descendant up by object name, searching the whole subtree as findChild does by default.
// A null root or a missing object gives null, and the warning names the object so a failing test
// shows which lookup came back empty.
template<class W> W *child(QObject *root, const QString &name)
{
    W *widget = root ? root->findChild<W *>(name) : nullptr;
    if (!widget)
        qWarning("no %s", qPrintable(name));
    return widget;
}

// The installer's values beside the program folder of the build tree; a null text writes no
// value at all.
struct MachineValues
{
    // Null by default, so no Language line is written unless a test sets one.
    QString language;
    // Defaults to the build's own version, so a default run looks like an update that installed
    // what the installer expected. Tests set an older version, or a null text for no value at all,
    // to show a failed update.
    QString updateVersion = AddInVersion;
    // Null by default, so no MenuBar line is written; menuItemWhenTheMenuBarIsChosen sets it to
    // "True" or "False".
    QString menuBar;
};

// The visible top-level windows with this title.
int visibleWindowsTitled(const QString &title)
{
    // Counts rather than finds, so tests can tell one dialog from two opened by repeated clicks,
    // and from none after a close. Hidden windows count as none because the test is on isVisible.
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == title)
            ++count;
    }
    return count;
}

// Returns the menu bar's top-level entries in order, with their '&' mnemonic markers as stored.
// menuItemWhenTheMenuBarIsChosen uses this list to check which entry follows the add-in's menu.
QStringList menuTexts(const QMenuBar &menuBar)
{
    QStringList texts;
    for (QAction *action : menuBar.actions())
        texts.append(action->text());
    return texts;
}

} // namespace

// Each test slot builds a fresh profile, settings file and machine values, starts a DeskShell over
// them and drives its windows and forms through their widgets. It then checks the settings, the
// stored contacts, and what the scripted dialog, question and error services recorded. cleanup
// removes the shell and every top-level window, so the next test starts with none.
class AddInLifecycleTest : public QObject
{
    Q_OBJECT

private:
    // The profile and the data home are subfolders of the one temporary directory; init empties
    // both before every test, while the directory itself lasts the whole run.
    [[nodiscard]] QString profileDir() const { return mDir.filePath(u"profile"_s); }
    [[nodiscard]] QString dataHome() const { return mDir.filePath(u"data"_s); }

    // Reads InstallPath from the build tree's machine configuration and writes a registry text
    // file holding that path plus the given values under the machine settings key. It then makes
    // that file the process-wide local-machine source. With default values the file holds only
    // InstallPath and UpdateVersion, because the null language and menu bar are skipped.
    void writeMachineValues(const MachineValues &values)
    {
        const RegistryFile build(QStringLiteral(QUILLMEND_BUILD_MACHINE_CONFIG),
                                 u"HKEY_LOCAL_MACHINE"_s);
        const auto installPath = build.read(MachineSettingsKey.toString(), u"InstallPath"_s);
        // A failed QVERIFY leaves this helper early, so the local-machine source is then not
        // replaced.
        QVERIFY(installPath.ok() && installPath->has_value());
        const QString path = mDir.filePath(u"machine.reg"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // One section header, then one line per value in the form "Name"="text".
        QString text = u"[HKEY_LOCAL_MACHINE\\"_s + MachineSettingsKey + u"]\n"_s;
        const QList<std::pair<QString, QString>> named{{u"InstallPath"_s, (*installPath)->text},
                                                       {u"Language"_s, values.language},
                                                       {u"UpdateVersion"_s, values.updateVersion},
                                                       {u"MenuBar"_s, values.menuBar}};
        // A null text writes no line, so the desk reads the value as absent rather than empty;
        // this is how the "no update version" row is built.
        for (const auto &[name, value] : named) {
            if (!value.isNull())
                text += u'"' + name + u"\"=\""_s + value + u"\"\n"_s;
        }
        file.write(text.toUtf8());
        file.close();
        // Replaces the local-machine root for the whole process; initTestCase saved the previous
        // source and cleanupTestCase puts it back.
        Registry::setSource(RegistryRoot::LocalMachine,
                            std::make_shared<RegistryFile>(path, u"HKEY_LOCAL_MACHINE"_s));
    }

    // A profile of the given host version that loads Quillmend at its start, with an untidy
    // and a tidy contact in the default contacts folder.
    void createProfile(const QString &version = u"15.0.0.0"_s)
    {
        store::StoreSession::CreateOptions options;
        options.versionText = version;
        options.storeName = u"Personal Folders"_s;
        // Creates the store in profileDir, which init emptied, so each test starts from a new
        // store.
        auto created = store::StoreSession::create(profileDir(), options);
        // The error description is read only when creation failed, since created.error() belongs
        // to the failed case.
        QVERIFY2(created.ok(), qPrintable(created ? QString() : created.error().description));
        auto session = *created;
        auto contacts = session->GetDefaultFolder(host::DefaultFolder::Contacts).value();
        // Each contact gets its names and File as and is saved at once. Contacts show in the main
        // window's list in the order they were added, so row 0 is the untidy contact and row 1 the
        // tidy one; openRow relies on this.
        const auto add = [&](const QString &first, const QString &last, const QString &fileAs) {
            auto contact = std::dynamic_pointer_cast<host::ContactItem>(
                contacts->Items().value()->Add().value());
            QVERIFY(contact->setFirstName(first).ok());
            QVERIFY(contact->setLastName(last).ok());
            QVERIFY(contact->setFileAs(fileAs).ok());
            QVERIFY(contact->Save().ok());
        };
        add(u"Hans"_s, u"Müller"_s, UntidyFileAs);
        add(u"Erika"_s, u"Mustermann"_s, u"Mustermann, Erika"_s);
        store::Profile profile = session->profile();
        // The profile lists the add-in by its ProgId and load behaviour; DeskShell::start creates
        // it through ComponentRegistry by that name, which initTestCase registered.
        profile.registerAddIn({addin::ProgId.toString(), addin::FriendlyName.toString(),
                               addin::Description.toString(), addin::LoadBehavior});
        QVERIFY(profile.save().ok());
    }

    void start()
    {
        // Desktop services stay off, and quit only counts its calls in mQuits, so a test can close
        // the last window and check that the shell asked to quit exactly once without ending the
        // test run.
        DeskOptions options;
        options.profileDirectory = profileDir();
        options.installDesktopServices = false;
        options.quit = [this] { ++mQuits; };
        auto shell = DeskShell::start(options);
        QVERIFY2(shell.ok(), qPrintable(shell ? QString() : shell.error().description));
        // The shell is kept until cleanup resets it, before any remaining top-level windows are
        // deleted.
        mShell = std::move(*shell);
    }

    [[nodiscard]] std::shared_ptr<addin::ComAddIn> comAddIn() const
    {
        // Takes the first loaded add-in and casts it to ComAddIn; the result is null when nothing
        // was loaded or the first add-in is of another type.
        const auto &loaded = mShell->addIns().addIns();
        return loaded.isEmpty() ? nullptr
                                : std::dynamic_pointer_cast<addin::ComAddIn>(loaded.first().object);
    }

    [[nodiscard]] QList<qint32> trackerKeys() const
    {
        // These are the keys of the trackers the application wrapper holds, one per main window it
        // watches; the list is empty once the wrapper is gone, as after shutdown. Two open windows
        // give {0, 1}, and closing the first leaves {1}.
        const addin::ApplicationWrapper *wrapper = comAddIn()->applicationWrapper();
        return wrapper ? wrapper->explorers()->keys() : QList<qint32>{};
    }

    // QList::value yields null for an index past the open windows instead of reading out of range.
    [[nodiscard]] ExplorerWindow *window(int index) const { return mShell->windows().value(index); }

    // Opens another main window from the first one's New window.
    ExplorerWindow *openAnotherWindow()
    {
        // Triggering the action runs its handlers at once; the new window is expected to be
        // appended as the last entry of windows().
        child<QAction>(window(0), u"ActionNewWindow"_s)->trigger();
        // With no windows, size() - 1 is -1 and value() returns null, which the caller checks.
        ExplorerWindow *opened = mShell->windows().value(mShell->windows().size() - 1);
        // Waits for activation because the recorded window handle and the tracker follow the
        // active window. A timeout only warns; the caller still checks the returned pointer.
        if (opened && !QTest::qWaitForWindowActive(opened))
            qWarning("the new window did not become active");
        return opened;
    }

    static void activate(ExplorerWindow *target)
    {
        target->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(target));
    }

    // The ribbon's "Orvel-Tools" tab is brought to the front and its Quillmend button clicked.
    static void clickRibbonButton(ExplorerWindow *target)
    {
        // mouseClick sends events at the button's position, so the ribbon page that contains the
        // button is made current first; otherwise the click would hit a hidden widget.
        auto *ribbon = child<RibbonBar>(target, u"Ribbon"_s);
        QVERIFY(ribbon);
        auto *button = child<QToolButton>(ribbon, u"Quillmend"_s);
        QVERIFY(button);
        // Every page is checked, and the page that holds the button becomes current.
        for (int i = 0; i < ribbon->count(); ++i) {
            if (ribbon->widget(i)->isAncestorOf(button))
                ribbon->setCurrentIndex(i);
        }
        QTest::mouseClick(button, Qt::LeftButton);
    }

    [[nodiscard]] QStringList messages() const
    {
        // These are the texts of every message the scripted dialog service was asked to show since
        // init, in request order; an empty list means no message was shown.
        QStringList texts;
        for (const MessageRequest &request : mDialogs->requests())
            texts.append(request.text);
        return texts;
    }

    [[nodiscard]] host::ContactItemPtr storedContact(const QString &entryId) const
    {
        // Reads through the shell's own session, the one the forms use; fileAsOnDisk opens the
        // profile separately to see what was actually saved.
        return std::dynamic_pointer_cast<host::ContactItem>(
            mShell->session()->GetItemFromID(entryId).value());
    }

    // The File as of a contact as stored, read by another process.
    [[nodiscard]] QString fileAsOnDisk(const QString &entryId) const
    {
        // Opens the profile as a second store application, so the value is what was saved and not
        // what the desk holds in memory. Each failure returns a marker text that no expected value
        // equals, so QCOMPARE fails with a readable message.
        auto other = store::StoreApplication::open(profileDir());
        if (!other)
            return u"(profile cannot be opened)"_s;
        auto item = (*other)->Session().value()->GetItemFromID(entryId);
        auto contact = item ? std::dynamic_pointer_cast<host::ContactItem>(*item) : nullptr;
        return contact ? contact->FileAs().valueOr(QString()) : u"(no contact)"_s;
    }

    // Opens the contact shown in this row of the main window's list in its form.
    ContactForm *openRow(ExplorerWindow *target, int row)
    {
        // Selects the row and presses Return, which opens the contact's form. The first open
        // contact form is returned; each test here opens one form at a time, and value(0) gives
        // null when none opened.
        auto *list = child<QTreeWidget>(target, u"ContactList"_s);
        list->setCurrentItem(list->topLevelItem(row));
        QTest::keyClick(list, Qt::Key_Return);
        return mShell->contactForms().value(0);
    }

    static void type(ContactForm *form, const QString &field, const QString &text)
    {
        // setText changes the edit without key events; the form takes the edits' texts when it is
        // saved.
        auto *edit = child<QLineEdit>(form, field);
        QVERIFY(edit);
        edit->setText(text);
    }

    static void clickSave(ContactForm *form)
    {
        // The form's save button, found by name and clicked like a user would; contact saves and
        // the add-in's reactions run inside this click.
        QTest::mouseClick(child<QPushButton>(form, u"ButtonSave"_s), Qt::LeftButton);
    }

    // A contact as a card puts it in the store: its names, company and File as.
    struct StoredNames
    {
        QString first;
        QString last;
        QString company;
        QString fileAs;
    };

    // Adds a contact to the default contacts folder of the profile made before; its EntryID.
    QString addContact(const StoredNames &names)
    {
        auto application = store::StoreApplication::open(profileDir());
        if (!application)
            return {};
        auto contacts = (*application)
                            ->Session()
                            .value()
                            ->GetDefaultFolder(host::DefaultFolder::Contacts)
                            .value();
        auto contact =
            std::dynamic_pointer_cast<host::ContactItem>(contacts->Items().value()->Add().value());
        if (!contact || !contact->setFirstName(names.first).ok() ||
            !contact->setLastName(names.last).ok() ||
            !contact->setCompanyName(names.company).ok() ||
            !contact->setFileAs(names.fileAs).ok() || !contact->Save().ok())
            return {};
        return contact->EntryID().valueOr(QString());
    }

    // Writes through SaveSetting into the store that init installed for this test; a failed write
    // fails the test.
    static void set(const SettingKey &key, bool value) { QVERIFY(SaveSetting(key, value).ok()); }
    static void set(const SettingKey &key, const QString &value)
    {
        QVERIFY(SaveSetting(key, value).ok());
    }

    // One temporary directory for the whole run: it holds the profile, the data home, the per-test
    // settings files, machine.reg and the screenshot.
    QTemporaryDir mDir;
    // Saved in initTestCase and restored in cleanupTestCase, since init points XDG_DATA_HOME at
    // this run's data home before each test.
    QByteArray mPreviousDataHome;
    // The local-machine registry source from before the tests, put back in cleanupTestCase.
    std::shared_ptr<const RegistrySource> mPreviousMachine;
    // Replaced in every init and installed as the process's dialog service; messages() reads what
    // it recorded.
    std::shared_ptr<ScriptedDialogService> mDialogs;
    std::shared_ptr<ScriptedQuestions> mQuestions;
    // Records every failure the add-in reports; tests expect its report list to stay empty.
    std::shared_ptr<ScriptedErrorReporter> mReporter;
    std::unique_ptr<DeskShell> mShell;
    // Counts calls of the shell's quit callback; init resets it to zero.
    int mQuits = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        mPreviousDataHome = qgetenv("XDG_DATA_HOME");
        mPreviousMachine = Registry::source(RegistryRoot::LocalMachine);
        // The add-in is made as the desk's main makes it, by the name the profile lists.
        addin::registerAddInComponent(ComponentRegistry::instance());
    }

    void cleanupTestCase()
    {
        // Undoes initTestCase: the component registration, the environment and the machine source
        // go back to their state before the run.
        ComponentRegistry::instance().unregisterComponent(addin::ProgId.toString());
        qputenv("XDG_DATA_HOME", mPreviousDataHome);
        Registry::setSource(RegistryRoot::LocalMachine, mPreviousMachine);
    }

    void init()
    {
        // The profile and the data home are emptied so a store or report from an earlier test is
        // not seen; the report checks expect exactly one file.
        QDir(profileDir()).removeRecursively();
        QDir(dataHome()).removeRecursively();
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
        // Each test function and data row gets its own settings file, such as
        // "settings-ribbonButtonOpensTheMainDialogOnce-German.conf", so every row starts without
        // settings left by another.
        Settings::useStore(std::make_shared<SettingsStore>(mDir.filePath(
            u"config/settings-"_s + QString::fromLatin1(QTest::currentTestFunction()) + u"-"_s +
            QString::fromLatin1(QTest::currentDataTag()) + u".conf"_s)));
        // Default machine values: InstallPath and the build's version as UpdateVersion. Tests that
        // need others write them again before start.
        writeMachineValues({});
        mDialogs = std::make_shared<ScriptedDialogService>();
        Dialogs::set(mDialogs);
        mQuestions = std::make_shared<ScriptedQuestions>();
        setQuestionDialogs(ProcessWide::session(), mQuestions);
        // Answers false: every reported failure lets the procedure go on, and is seen here.
        mReporter = std::make_shared<ScriptedErrorReporter>(QList<bool>{}, false);
        // Registered under the error reporter's component name so the add-in's reports reach
        // mReporter; cleanup unregisters it.
        ComponentRegistry::instance().registerComponent<ErrorReporter>(
            ErrorReporterComponentName.toString(), [reporter = mReporter] { return reporter; });
        mQuits = 0;
    }

    void cleanup()
    {
        // The shell goes first, so the add-in winds down while the settings store and the scripted
        // services still exist.
        mShell.reset();
        // Windows that live on their own, like the report viewer, outlive the shell; the
        // next test starts without them.
        QList<QPointer<QWidget>> windows;
        // Top-level windows are collected into QPointers before any delete. Deleting one window
        // can delete others in the list that it owns; their QPointers then read null, and deleting
        // null does nothing.
        for (QWidget *window : QApplication::topLevelWidgets())
            windows.append(window);
        for (const QPointer<QWidget> &window : std::as_const(windows))
            delete window.data();
        // Releases the process-wide secure session and error reporting, so the next test starts
        // with no current session; closingTheMainDialogEndsTheSecureSession checks for that.
        SecureSessionHolder::release();
        ErrorReporting::release();
        ComponentRegistry::instance().unregisterComponent(ErrorReporterComponentName.toString());
        setQuestionDialogs(ProcessWide::session(), nullptr);
        Dialogs::set(nullptr);
        // Tests can switch the session to German through settings, and the process-wide session
        // keeps its language between tests.
        ProcessWide::session().setLanguage(u"English"_s);
        // The settings store is detached last, after everything that might still write settings
        // has been torn down.
        Settings::useStore(nullptr);
    }

    void connectsAndStartsInTheFirstWindow()
    {
        createProfile();
        start();
        auto addIn = comAddIn();
        QVERIFY(addIn);
        QVERIFY(addIn->applicationWrapper());
        // One main window gives one tracker, with key 0, and that tracker owns the watcher.
        QCOMPARE(trackerKeys(), QList<qint32>{0});
        QVERIFY(addIn->applicationWrapper()->explorers()->tracker(0)->ownsWatcher());
        // The session takes its add-in version from the build, which matches the default
        // UpdateVersion written by init.
        QCOMPARE(ProcessWide::session().addInVersion(), AddInVersion);
        // The handle setting holds the first window's winId as decimal text.
        QCOMPARE(GetSetting(Key::HwndOutlook), QString::number(window(0)->winId()));
        QVERIFY(GetBoolSetting(Key::AddInLoaded));
        // The first start copied the installer's defaults.
        QVERIFY(!GetBoolSetting(Key::FirstRun));
        QCOMPARE(GetSetting(Key::AutoUpdate), u"On"_s);
        QVERIFY(GetBoolSetting(Key::CheckBoxMenuBar));
        QCOMPARE(messages(), QStringList());
        // Starting must neither show a message nor report a failure.
        QCOMPARE(mReporter->reports().size(), 0);
        // No command bar button on a host with the ribbon.
        QVERIFY(!window(0)->findChild<QToolBar *>(u"Orvel-Tools"_s));
    }

    void aSecondWindowGetsATrackerOfItsOwn()
    {
        createProfile();
        start();
        ExplorerWindow *second = openAnotherWindow();
        QVERIFY(second);
        // The second window's tracker gets key 1, one past the first.
        QCOMPARE(trackerKeys(), (QList<qint32>{0, 1}));
        const auto trackers = comAddIn()->applicationWrapper()->explorers();
        // Only the first tracker owns the watcher. closingOneOfTwoWindowsKeepsTheOtherWorking
        // shows that this watcher goes with the first window.
        QVERIFY(trackers->tracker(0)->ownsWatcher());
        QVERIFY(!trackers->tracker(1)->ownsWatcher());
        // The handle follows the window that is active.
        QCOMPARE(GetSetting(Key::HwndOutlook), QString::number(second->winId()));
        activate(window(0));
        QCOMPARE(GetSetting(Key::HwndOutlook), QString::number(window(0)->winId()));
        // Each window has the add-in's button.
        QVERIFY(child<QToolButton>(second, u"Quillmend"_s));
        QCOMPARE(messages(), QStringList());
    }

    void updateCheckRunsOncePerConnection_data()
    {
        // hintBefore is ShowUpdateHint before start, told is whether the failed-update message
        // shows once, and hintAfter is the setting afterwards. With "0.0.1" against the build
        // version and the hint on, the message shows once and the hint goes off. With matching
        // versions and the hint off, nothing shows and the hint ends on. A null version writes no
        // value and behaves like a failed update.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("updateVersion");
        QTest::addColumn<bool>("hintBefore");
        QTest::addColumn<bool>("told");
        QTest::addColumn<bool>("hintAfter");
        QTest::newRow("installed as the installer says")
            << u"English"_s << AddInVersion << false << false << true;
        QTest::newRow("failed update, hint on")
            << u"English"_s << u"0.0.1"_s << true << true << false;
        QTest::newRow("failed update, in German")
            << u"German"_s << u"0.0.1"_s << true << true << false;
        QTest::newRow("failed update, told before")
            << u"English"_s << u"0.0.1"_s << false << false << false;
        QTest::newRow("no update version") << u"English"_s << QString() << true << true << false;
    }

    void updateCheckRunsOncePerConnection()
    {
        QFETCH(QString, language);
        QFETCH(QString, updateVersion);
        QFETCH(bool, hintBefore);
        QFETCH(bool, told);
        QFETCH(bool, hintAfter);
        MachineValues values;
        values.updateVersion = updateVersion;
        writeMachineValues(values);
        set(Key::ShowUpdateHint, hintBefore);
        set(Key::Language, language);
        createProfile();
        // A second window opens after the start, so a count of at most one shows that the new
        // window's connection does not repeat the check.
        start();
        openAnotherWindow();
        // The expected text comes from the add-in for the row's language, so the German row checks
        // the German message.
        const QString failed = addin::failedUpdateMessage(language);
        QCOMPARE(messages().count(failed), told ? 1 : 0);
        if (told) {
            // The failed-update message is expected to be the first request; its title and error
            // icon are checked here.
            const MessageRequest &request = mDialogs->requests().first();
            QCOMPARE(request.title, u"Quillmend"_s);
            QCOMPARE(request.icon, MessageIcon::Error);
        }
        QCOMPARE(GetBoolSetting(Key::ShowUpdateHint), hintAfter);
    }

    void ribbonButtonOpensTheMainDialogOnce_data()
    {
        // Any language other than German, French in the third row, gets the English label.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        QTest::newRow("English") << u"English"_s << u"Adapt contact names"_s;
        QTest::newRow("German") << u"German"_s << u"Kontaktnamen anpassen"_s;
        QTest::newRow("any other text") << u"French"_s << u"Adapt contact names"_s;
    }

    void ribbonButtonOpensTheMainDialogOnce()
    {
        QFETCH(QString, language);
        QFETCH(QString, label);
        set(Key::Language, language);
        createProfile();
        start();
        // The ribbon button is looked up in the first window by its object name; its label depends
        // on the row's language.
        auto *button = child<QToolButton>(window(0), u"Quillmend"_s);
        QVERIFY(button);
        QCOMPARE(button->text(), label);
        QVERIFY(!button->icon().isNull());
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 0);

        clickRibbonButton(window(0));
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 1);
        // The window found by title must be the very view the shell's forms hold, not a second
        // copy.
        QWidget *dialog = ui::findWindowByTitle(MainDialogTitle);
        QVERIFY(dialog);
        QCOMPARE(dialog, static_cast<QWidget *>(mShell->forms().changeDialogView()));
        QVERIFY(IsFormVisible(Key::frmChange));
        // The button started the secure session before it opened the dialog.
        QVERIFY(SecureSessionHolder::current());

        // Minimized, the dialog stays visible in the count; the next click must restore this same
        // dialog rather than open another.
        dialog->showMinimized();
        clickRibbonButton(window(0));
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 1);
        QCOMPARE(ui::findWindowByTitle(MainDialogTitle), dialog);
        QVERIFY(!dialog->isMinimized());

        // Closed by its close box, it opens again at the next click.
        QVERIFY(dialog->close());
        // Closing hides the dialog, and the frmChange form flag follows, so the next click has to
        // show it again.
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 0);
        QVERIFY(!IsFormVisible(Key::frmChange));
        clickRibbonButton(window(0));
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 1);
        QCOMPARE(messages(), QStringList());
    }

    void closingTheMainDialogEndsTheSecureSession()
    {
        createProfile();
        start();
        clickRibbonButton(window(0));
        // The dialog the click opened; closing it must clear the process's current secure session.
        QWidget *dialog = mShell->forms().changeDialogView();
        QVERIFY(dialog);
        QVERIFY(SecureSessionHolder::current());
        QVERIFY(dialog->close());
        QCOMPARE(SecureSessionHolder::current(), nullptr);
    }

    void theTemplateDialogOffersTheFieldsOfTheLanguage_data()
    {
        // The field placeholders are spelled in the chosen language: "%Firstname%" in English and
        // "%Vorname%" in German.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("firstField");
        QTest::newRow("English") << u"English"_s << u"%Firstname%"_s;
        QTest::newRow("German") << u"German"_s << u"%Vorname%"_s;
    }

    void theTemplateDialogOffersTheFieldsOfTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, firstField);
        set(Key::Language, language);
        set(Key::ComboBoxSequenceEnglish, u"User"_s);
        set(Key::ComboBoxSequenceGerman, u"Benutzerdefiniert"_s);
        createProfile();
        start();
        clickRibbonButton(window(0));
        QWidget *dialog = mShell->forms().changeDialogView();
        QVERIFY(dialog);
        auto *userSettings = child<QAbstractButton>(dialog, u"CommandButtonUserSettings"_s);
        QVERIFY(userSettings && userSettings->isVisible());
        QTest::mouseClick(userSettings, Qt::LeftButton);

        QWidget *templates = mShell->forms().userFormatView();
        QVERIFY(templates && templates->isVisible());
        auto *fields = child<QComboBox>(templates, u"ComboBoxFields"_s);
        QVERIFY(fields);
        // More than ten entries are needed: a heading followed by the list of fields.
        QVERIFY2(fields->count() > 10, qPrintable(QString::number(fields->count())));
        // The first entry heads the list; the one after it is the first field.
        fields->setCurrentIndex(1);
        auto *format = child<QPlainTextEdit>(templates, u"TextBoxFormat"_s);
        const QString before = format->toPlainText();
        QTest::mouseClick(child<QAbstractButton>(templates, u"CommandButtonInsert"_s),
                          Qt::LeftButton);
        // Insert adds the chosen field's placeholder, nothing else.
        const QString after = format->toPlainText();
        // For English the inserted "%Firstname%" is 11 characters, so the text must grow by
        // exactly 11 and hold one more copy of that placeholder.
        QCOMPARE(after.size() - before.size(), firstField.size());
        QCOMPARE(after.count(firstField), before.count(firstField) + 1);
    }

    void previewFromTheMainDialogWritesAReport()
    {
        createProfile();
        start();
        clickRibbonButton(window(0));
        QWidget *dialog = mShell->forms().changeDialogView();
        QVERIFY(dialog);
        // On its indicator: an option button takes clicks on its indicator and its text only.
        auto *folder = child<QAbstractButton>(dialog, u"OptionButtonFolder"_s);
        // The click lands 8 pixels from the left edge, halfway down the button, which is on its
        // indicator.
        QTest::mouseClick(folder, Qt::LeftButton, {}, QPoint(8, folder->height() / 2));
        QVERIFY(folder->isChecked());
        QTest::mouseClick(child<QAbstractButton>(dialog, u"CommandButtonPreview"_s),
                          Qt::LeftButton);

        // Reports go below XDG_DATA_HOME, which init pointed at this test's data home.
        const QDir reports(dataHome() + u"/Orvel-Tools/Quillmend"_s);
        const QStringList files = reports.entryList({u"Quillmend(*).txt"_s}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QFile report(reports.filePath(files.first()));
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(report.readAll());
        // The report's header line follows a CRLF and names the add-in, its version and " - ".
        QVERIFY2(text.contains(u"\r\nQuillmend "_s + AddInVersion + u" - "_s), qPrintable(text));
        QVERIFY2(text.contains(UntidyFileAs) && text.contains(TidyFileAs), qPrintable(text));
        // Both contacts of the profile were visited, the untidy and the tidy one.
        QCOMPARE(mShell->forms().lastRunCounters().contactsVisited, 2);
        // A preview changes nothing.
        auto contacts = mShell->session()->GetDefaultFolder(host::DefaultFolder::Contacts).value();
        // Item(1) is expected to be the untidy contact, the first one added.
        auto first = std::dynamic_pointer_cast<host::ContactItem>(
            contacts->Items().value()->Item(1).value());
        QCOMPARE(fileAsOnDisk(first->EntryID().value()), UntidyFileAs);
        // The report shows in the desk's viewer.
        QCOMPARE(visibleWindowsTitled(files.first() + u" - Quillmend"_s), 1);
        QCOMPARE(mReporter->reports().size(), 0);
    }

    void aNewContactIsChangedAutomatically_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("fileAs");
        QTest::addColumn<bool>("assignNames");
        QTest::addColumn<QString>("expectedFirst");
        QTest::addColumn<QString>("expectedLast");
        QTest::addColumn<QString>("expectedFileAs");
        // A null File as leaves that field untyped, so the add-in builds it from the names: "Neu,
        // Peter".
        QTest::newRow("missing File as") << u"Peter"_s << u"Neu"_s << QString() << false
                                         << u"Peter"_s << u"Neu"_s << u"Neu, Peter"_s;
        QTest::newRow("File as in the wrong order")
            << u"Peter"_s << u"Neu"_s << u"Peter Neu"_s << false << u"Peter"_s << u"Neu"_s
            << u"Neu, Peter"_s;
        // The census tables know "hans" as a first name; the names change places and get their
        // capitals.
        QTest::newRow("swapped names") << u"müller"_s << u"hans"_s << QString() << true << u"Hans"_s
                                       << u"Müller"_s << u"Müller, Hans"_s;
    }

    void aNewContactIsChangedAutomatically()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, fileAs);
        QFETCH(bool, assignNames);
        QFETCH(QString, expectedFirst);
        QFETCH(QString, expectedLast);
        QFETCH(QString, expectedFileAs);
        set(Key::CheckBoxAssignNames, assignNames);
        createProfile();
        start();
        child<QAction>(window(0), u"ActionNewContact"_s)->trigger();
        QCOMPARE(mShell->contactForms().size(), 1);
        ContactForm *form = mShell->contactForms().first();
        type(form, u"FirstName"_s, first);
        type(form, u"LastName"_s, last);
        // Only rows with a File as type one; a null File as leaves the field as the new form has
        // it.
        if (!fileAs.isNull())
            type(form, u"FileAs"_s, fileAs);
        clickSave(form);

        // A new contact gets its EntryID when saved, so it is read after the click.
        const QString id = form->item()->EntryID().value();
        QCOMPARE(fileAsOnDisk(id), expectedFileAs);
        auto stored = storedContact(id);
        QCOMPARE(stored->FirstName().value(), expectedFirst);
        QCOMPARE(stored->LastName().value(), expectedLast);
        // The form's own edit must show the add-in's change after the save, not only the store.
        QCOMPARE(child<QLineEdit>(form, u"FileAs"_s)->text(), expectedFileAs);
        QCOMPARE(messages(), QStringList());
    }

    void aContactSavedFromItsFormIsChangedOnce()
    {
        createProfile();
        start();
        ContactForm *form = openRow(window(0), 0);
        QVERIFY(form);
        auto contact = std::dynamic_pointer_cast<host::ContactItem>(form->item());
        QVERIFY(contact);
        QCOMPARE(child<QLineEdit>(form, u"FileAs"_s)->text(), UntidyFileAs);
        int writes = 0;
        // Counts Write events on the form's item for as long as the connection object lives, which
        // is the rest of this test.
        const host::EventConnection counting = contact->Write().connect([&](bool &) { ++writes; });
        const QString id = contact->EntryID().value();

        type(form, u"Email1Address"_s, u"hans@example.org"_s);
        clickSave(form);
        // The form's save and the add-in's own; the second pass found nothing left to do.
        QCOMPARE(writes, 2);
        QCOMPARE(fileAsOnDisk(id), TidyFileAs);
        QCOMPARE(child<QLineEdit>(form, u"FileAs"_s)->text(), TidyFileAs);
        QCOMPARE(storedContact(id)->Email1Address().value(), u"hans@example.org"_s);

        clickSave(form);
        // The second save finds the File as already tidy, so only the form's own write is added.
        QCOMPARE(writes, 3);
        QCOMPARE(fileAsOnDisk(id), TidyFileAs);
        QCOMPARE(messages(), QStringList());
        QCOMPARE(mReporter->reports().size(), 0);
    }

    // The rows of contacts whose automatic change never settled: every pass changed them
    // again, and the desk recursed until its stack overflowed.
    void aSaveOfAChangeThatDoesNotSettleIsChangedOnce_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("fileAs");
        QTest::addColumn<QString>("orderGerman");
        QTest::addColumn<QString>("orderEnglish");
        QTest::addColumn<bool>("assignNames");
        QTest::addColumn<bool>("fieldsSwapped");
        QTest::addColumn<bool>("newContact");
        QTest::addColumn<QString>("expectedFirst");
        QTest::addColumn<QString>("expectedLast");
        QTest::addColumn<QString>("expectedFileAs");
        const QString lastFirstCompanyDe = u"Nachname, Vorname (Firma)"_s;
        const QString lastFirstCompany = u"Last, First (Company)"_s;
        const QString lastFirstDe = u"Nachname, Vorname"_s;
        const QString lastFirst = u"Last, First"_s;
        // A single U+00A0 no-break space character, used at the end of a name and as a whole
        // company.
        const QString noBreak = u"\u00A0"_s;
        QTest::newRow("line break in the company, Last, First (Company)")
            << u"Hans"_s << u"Müller"_s << u"ACME\r\nGmbH"_s << u"Müller, Hans"_s
            << lastFirstCompanyDe << lastFirstCompany << false << false << false << u"Hans"_s
            << u"Müller"_s << u"Müller, Hans\r\nACME\r\nGmbH"_s;
        QTest::newRow("swapped names, the first ending in a no-break space")
            << (u"Müller"_s + noBreak) << u"Hans"_s << QString() << u"Hans, Müller"_s << lastFirstDe
            << lastFirst << true << false << false << u"Hans"_s << (u"Müller"_s + noBreak)
            << u"Müller, Hans"_s;
        QTest::newRow("company a single no-break space, First, Last (Company)")
            << u"Hans"_s << u"Müller"_s << noBreak << u"Müller, Hans"_s
            << u"Vorname, Nachname (Firma)"_s << u"First, Last (Company)"_s << false << false
            << false << u"Hans"_s << u"Müller"_s << u"Hans, Müller\r\n "_s;
        QTest::newRow("fields declared the other way round")
            << u"Hans"_s << u"Müller"_s << QString() << u"Müller, Hans"_s << lastFirstDe
            << lastFirst << true << true << false << u"Müller"_s << u"Hans"_s << u"Hans, Müller"_s;
        QTest::newRow("fields declared the other way round, a new contact")
            << u"Hans"_s << u"Müller"_s << QString() << QString() << lastFirstDe << lastFirst
            << true << true << true << u"Müller"_s << u"Hans"_s << u"Hans, Müller"_s;
    }

    void aSaveOfAChangeThatDoesNotSettleIsChangedOnce()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, company);
        QFETCH(QString, fileAs);
        QFETCH(QString, orderGerman);
        QFETCH(QString, orderEnglish);
        QFETCH(bool, assignNames);
        QFETCH(bool, fieldsSwapped);
        QFETCH(bool, newContact);
        QFETCH(QString, expectedFirst);
        QFETCH(QString, expectedLast);
        QFETCH(QString, expectedFileAs);
        set(Key::ComboBoxSequenceGerman, orderGerman);
        set(Key::ComboBoxSequenceEnglish, orderEnglish);
        set(Key::CheckBoxAssignNames, assignNames);
        // The field choices are swapped in both languages, so the first name is taken for the last
        // and the reverse; the expected values then store them the other way round.
        if (fieldsSwapped) {
            set(Key::ComboBoxFirstNameGerman, u"Nachname"_s);
            set(Key::ComboBoxLastNameGerman, u"Vorname"_s);
            set(Key::ComboBoxFirstNameEnglish, u"Lastname"_s);
            set(Key::ComboBoxLastNameEnglish, u"Firstname"_s);
        }
        createProfile();
        QString id;
        // An existing contact is stored through a separate store application before the desk
        // starts; a new one is typed into a fresh form after start.
        if (!newContact) {
            id = addContact({first, last, company, fileAs});
            QVERIFY(!id.isEmpty());
        }
        start();
        ContactForm *form = nullptr;
        if (newContact) {
            child<QAction>(window(0), u"ActionNewContact"_s)->trigger();
            form = mShell->contactForms().value(0);
            QVERIFY(form);
            type(form, u"FirstName"_s, first);
            type(form, u"LastName"_s, last);
        } else {
            // The contact added last is the list's last row.
            auto *list = child<QTreeWidget>(window(0), u"ContactList"_s);
            // addContact ran after createProfile's two contacts, so its contact is the last row.
            form = openRow(window(0), list->topLevelItemCount() - 1);
            QVERIFY(form);
            QCOMPARE(form->item()->EntryID().value(), id);
        }
        auto contact = std::dynamic_pointer_cast<host::ContactItem>(form->item());
        QVERIFY(contact);
        int writes = 0;
        const host::EventConnection counting = contact->Write().connect([&](bool &) { ++writes; });

        type(form, u"Email1Address"_s, u"hans@example.org"_s);
        clickSave(form);
        // The form's save and the one save of the change it started.
        QCOMPARE(writes, 2);
        // Read again, since a new contact only has its EntryID after the save.
        id = contact->EntryID().value();
        auto stored = storedContact(id);
        QCOMPARE(stored->FirstName().value(), expectedFirst);
        QCOMPARE(stored->LastName().value(), expectedLast);
        QCOMPARE(fileAsOnDisk(id), expectedFileAs);
        QCOMPARE(stored->Email1Address().value(), u"hans@example.org"_s);
        QCOMPARE(child<QLineEdit>(form, u"FileAs"_s)->text(), expectedFileAs);
        QCOMPARE(messages(), QStringList());
        QCOMPARE(mReporter->reports().size(), 0);
    }

    void aSavedContactIsLeftAlone_data()
    {
        // wrapped tells whether the opened form gets an inspector wrapper. Only another program's
        // lock prevents it; the add-in's own lock, the template mark and automatic change off keep
        // the wrapper but still change nothing.
        QTest::addColumn<bool>("lockEvents");
        QTest::addColumn<QString>("lockedProgram");
        QTest::addColumn<bool>("templateMark");
        QTest::addColumn<bool>("autoChange");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("another add-in holds the lock")
            << true << u"OtherAddIn"_s << false << true << false;
        QTest::newRow("Quillmend holds the lock")
            << true << u"Quillmend"_s << false << true << true;
        QTest::newRow("marked as a template") << false << u"Quillmend"_s << true << true << true;
        QTest::newRow("automatic change off") << false << u"Quillmend"_s << false << false << true;
    }

    void aSavedContactIsLeftAlone()
    {
        QFETCH(bool, lockEvents);
        QFETCH(QString, lockedProgram);
        QFETCH(bool, templateMark);
        QFETCH(bool, autoChange);
        QFETCH(bool, wrapped);
        createProfile();
        start();
        set(Key::LockEvents, lockEvents);
        set(Key::LockedProgram, lockedProgram);
        set(Key::CheckBoxAutoChange, autoChange);
        ContactForm *form = openRow(window(0), 0);
        QVERIFY(form);
        // Only another add-in's lock keeps the form from being watched at all.
        QCOMPARE(addin::InspectorWrappers::of(ProcessWide::session()).count(), wrapped ? 1 : 0);
        const QString id = form->item()->EntryID().value();
        if (templateMark) {
            // The template mark is a Temp-section entry keyed by the contact's EntryID with
            // "True", written before the save that would otherwise change the contact.
            QVERIFY(
                SaveSetting(App::Shared.toString(), Section::Temp.toString(), id, u"True"_s).ok());
        }
        auto contact = std::dynamic_pointer_cast<host::ContactItem>(form->item());
        QVERIFY(contact);
        int writes = 0;
        const host::EventConnection counting = contact->Write().connect([&](bool &) { ++writes; });

        type(form, u"Email1Address"_s, u"hans@example.org"_s);
        clickSave(form);
        // A single write, the form's own; the add-in saved nothing, so the untidy File as stays.
        QCOMPARE(writes, 1);
        QCOMPARE(storedContact(id)->Email1Address().value(), u"hans@example.org"_s);
        QCOMPARE(fileAsOnDisk(id), UntidyFileAs);
        QCOMPARE(child<QLineEdit>(form, u"FileAs"_s)->text(), UntidyFileAs);
    }

    void aNewContactIsLeftAloneOnlyWithAutomaticChangeOff_data()
    {
        QTest::addColumn<bool>("lockEvents");
        QTest::addColumn<bool>("autoChange");
        QTest::addColumn<QString>("expectedFileAs");
        // With another program's lock a new contact is still changed, "Peter Neu" becoming "Neu,
        // Peter"; only automatic change off keeps the typed "Peter Neu".
        QTest::newRow("another add-in holds the lock") << true << true << u"Neu, Peter"_s;
        QTest::newRow("automatic change off") << false << false << u"Peter Neu"_s;
    }

    void aNewContactIsLeftAloneOnlyWithAutomaticChangeOff()
    {
        QFETCH(bool, lockEvents);
        QFETCH(bool, autoChange);
        QFETCH(QString, expectedFileAs);
        createProfile();
        start();
        set(Key::LockEvents, lockEvents);
        set(Key::LockedProgram, u"OtherAddIn"_s);
        set(Key::CheckBoxAutoChange, autoChange);
        child<QAction>(window(0), u"ActionNewContact"_s)->trigger();
        ContactForm *form = mShell->contactForms().value(0);
        QVERIFY(form);
        type(form, u"FirstName"_s, u"Peter"_s);
        type(form, u"LastName"_s, u"Neu"_s);
        type(form, u"FileAs"_s, u"Peter Neu"_s);
        clickSave(form);
        QCOMPARE(fileAsOnDisk(form->item()->EntryID().value()), expectedFileAs);
    }

    void closingOneOfTwoWindowsKeepsTheOtherWorking()
    {
        createProfile();
        start();
        ExplorerWindow *second = openAnotherWindow();
        QVERIFY(second);
        // The main dialog opens over the first window, which then closes.
        activate(window(0));
        clickRibbonButton(window(0));
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 1);

        QVERIFY(window(0)->close());
        // Every dialog closes with any main window.
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 0);
        QVERIFY(!IsFormVisible(Key::frmChange));
        // Only the second window remains, and its tracker key 1 is kept as it was.
        QCOMPARE(mShell->windows(), QList<ExplorerWindow *>{second});
        QCOMPARE(trackerKeys(), QList<qint32>{1});
        QVERIFY(!mShell->hasShutDown());
        // With a window still open, the shell neither shuts down nor asks to quit.
        QCOMPARE(mQuits, 0);

        // Clicked before the other window was activated, and so before the recorded handle
        // moved on: the dialog opens all the same and outlives the closed window.
        clickRibbonButton(second);
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 1);
        // Flushes pending deferred deletes, so any object scheduled with deleteLater is really
        // gone before the dialog is counted again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 1);
        // A second click on the remaining window must reuse the open dialog, not add one.
        clickRibbonButton(second);
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 1);
        QVERIFY(mShell->forms().changeDialogView()->isVisible());
        // The watcher belonged to the closed window: a new contact is no longer changed.
        child<QAction>(second, u"ActionNewContact"_s)->trigger();
        ContactForm *form = mShell->contactForms().value(0);
        QVERIFY(form);
        type(form, u"FirstName"_s, u"Peter"_s);
        type(form, u"LastName"_s, u"Neu"_s);
        type(form, u"FileAs"_s, u"Peter Neu"_s);
        clickSave(form);
        // The new contact keeps the typed "Peter Neu".
        QCOMPARE(fileAsOnDisk(form->item()->EntryID().value()), u"Peter Neu"_s);
        QCOMPARE(messages(), QStringList());
    }

    void closingTheLastWindowWindsDown()
    {
        createProfile();
        start();
        auto addIn = comAddIn();
        ContactForm *form = openRow(window(0), 1);
        QVERIFY(form);
        // The form may be deleted at shutdown; the QPointer then reads null instead of dangling.
        QPointer<ContactForm> formAlive(form);
        clickRibbonButton(window(0));
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 1);
        QVERIFY(SecureSessionHolder::current());

        QVERIFY(window(0)->close());
        // Closing the only window shuts the shell down, and the quit callback runs once.
        QVERIFY(mShell->hasShutDown());
        QCOMPARE(mQuits, 1);
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 0);
        QVERIFY(!IsFormVisible(Key::frmChange));
        QVERIFY(!formAlive || !formAlive->isVisible());
        // The add-in let go of its trackers and of the secure session.
        QCOMPARE(addIn->applicationWrapper(), nullptr);
        QCOMPARE(SecureSessionHolder::current(), nullptr);
        // Destroying a shell that already shut down must not ask to quit a second time.
        mShell.reset();
        QCOMPARE(mQuits, 1);
    }

    void toolbarButtonOnAHostBeforeTheRibbon()
    {
        // Version 11 gives the host no ribbon; the add-in's button goes into its own toolbar
        // instead, and the button's object name ends in the tracker key, 0 for the first window.
        createProfile(u"11.0.0.0"_s);
        start();
        QVERIFY(!window(0)->findChild<RibbonBar *>());
        auto *toolBar = child<QToolBar>(window(0), u"Orvel-Tools"_s);
        QVERIFY(toolBar);
        auto *button = child<QToolButton>(toolBar, u"cbbQuillmend0"_s);
        QVERIFY(button);
        QCOMPARE(button->text(), u"Quillmend (adapt contact names)"_s);
        QVERIFY(!button->icon().isNull());
        // The tracker of the first window records that it holds the button.
        QVERIFY(comAddIn()->applicationWrapper()->explorers()->tracker(0)->hasButton());

        // A second window gets a button of its own, with its own tag.
        ExplorerWindow *second = openAnotherWindow();
        QVERIFY(second);
        auto *secondBar = child<QToolBar>(second, u"Orvel-Tools"_s);
        QVERIFY(secondBar);
        QVERIFY(child<QToolButton>(secondBar, u"cbbQuillmend1"_s));
        // Each toolbar holds only its own window's button; the first window's name must not appear
        // in the second bar.
        QVERIFY(!secondBar->findChild<QToolButton *>(u"cbbQuillmend0"_s));

        activate(window(0));
        QTest::mouseClick(child<QToolButton>(window(0), u"cbbQuillmend0"_s), Qt::LeftButton);
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 1);
        // A second click while the dialog is open must not add another dialog.
        QTest::mouseClick(child<QToolButton>(window(0), u"cbbQuillmend0"_s), Qt::LeftButton);
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 1);

        // Closing the first window keeps the toolbar's place and leaves the second button.
        QVERIFY(GetSetting(App::Shared.toString(), Section::Settings.toString(),
                           Key::CommandBarRowIndex.name.toString())
                    .isEmpty());
        QVERIFY(window(0)->close());
        // After the close, each of the four toolbar position settings must parse as an integer.
        for (const SettingKey &key : {Key::CommandBarLeftPosition, Key::CommandBarTopPosition,
                                      Key::CommandBarPosition, Key::CommandBarRowIndex}) {
            bool number = false;
            GetSetting(key.application.toString(), key.section.toString(), key.name.toString())
                .toInt(&number);
            QVERIFY2(number, qPrintable(key.name.toString()));
        }
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 0);
        QTest::mouseClick(child<QToolButton>(second, u"cbbQuillmend1"_s), Qt::LeftButton);
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 1);

        // The key of the closed window is not given again.
        ExplorerWindow *third = openAnotherWindow();
        QVERIFY(third);
        // Key 0 is not reused: the third window gets key 2, after the surviving key 1.
        QCOMPARE(trackerKeys(), (QList<qint32>{1, 2}));
        QVERIFY(child<QToolButton>(third, u"cbbQuillmend2"_s));
        QCOMPARE(messages(), QStringList());
    }

    void screenshotOpensTheMainDialogFromTheAddInsButton_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("preview");
        QTest::newRow("ribbon") << u"15.0.0.0"_s << false;
        QTest::newRow("tool bar before the ribbon") << u"11.0"_s << false;
        QTest::newRow("ribbon, with a preview") << u"15.0.0.0"_s << true;
        QTest::newRow("tool bar, with a preview") << u"11.0"_s << true;
    }

    void screenshotOpensTheMainDialogFromTheAddInsButton()
    {
        QFETCH(QString, version);
        QFETCH(bool, preview);
        set(Key::Selection, u"Folder"_s);
        createProfile(version);
        start();
        const QString file = mDir.filePath(u"desk.png"_s);
        // The options pass only the preview flag. On success the result lists the titles of the
        // windows in the picture, the main window first.
        const auto written = writeScreenshot(*mShell, file, {preview});
        QVERIFY2(written.ok(), qPrintable(written ? QString() : written.error().description));
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 1);
        QWidget *dialog = mShell->forms().changeDialogView();
        QCOMPARE(written->first(), window(0)->windowTitle());
        QVERIFY(written->contains(dialog->windowTitle()));
        const QStringList reports = QDir(dataHome() + u"/Orvel-Tools/Quillmend"_s)
                                        .entryList({u"Quillmend(*).txt"_s}, QDir::Files);
        // Only the preview rows write a report, and its viewer must be in the picture.
        QCOMPARE(reports.size(), preview ? 1 : 0);
        if (preview)
            QVERIFY(written->contains(reports.first() + u" - Quillmend"_s));
        const QImage picture(file);
        // The image must be wider than the main window and the dialog together.
        QVERIFY(picture.width() > window(0)->width() + dialog->width());
        QCOMPARE(messages(), QStringList());
    }

    void onTheOldestHostOnlyTheFirstWindowGetsAButton()
    {
        // On version 9, only the first window gets the toolbar button. The second window still
        // gets a tracker, with key 1, but that tracker has no button.
        createProfile(u"9.0.0.0"_s);
        start();
        QVERIFY(child<QToolButton>(window(0), u"cbbQuillmend0"_s));
        ExplorerWindow *second = openAnotherWindow();
        QVERIFY(second);
        QCOMPARE(trackerKeys(), (QList<qint32>{0, 1}));
        QVERIFY(!second->findChild<QToolButton *>(u"cbbQuillmend1"_s));
        QVERIFY(!comAddIn()->applicationWrapper()->explorers()->tracker(1)->hasButton());
    }

    void menuItemWhenTheMenuBarIsChosen_data()
    {
        // In both rows the menu-bar setting ends false and the add-in gets a menu entry instead of
        // a toolbar. In the first row, a later start keeps the user's false although the installer
        // says "True". In the second, the first start takes the installer's "False" over the
        // user's true.
        QTest::addColumn<QString>("installerMenuBar");
        QTest::addColumn<bool>("firstRun");
        QTest::addColumn<bool>("menuBarSetting");
        QTest::newRow("the user's choice") << u"True"_s << false << false;
        QTest::newRow("the installer's choice on the first start") << u"False"_s << true << true;
    }

    void menuItemWhenTheMenuBarIsChosen()
    {
        QFETCH(QString, installerMenuBar);
        QFETCH(bool, firstRun);
        QFETCH(bool, menuBarSetting);
        MachineValues values;
        values.menuBar = installerMenuBar;
        writeMachineValues(values);
        set(Key::FirstRun, firstRun);
        set(Key::CheckBoxMenuBar, menuBarSetting);
        createProfile(u"11.0.0.0"_s);
        start();
        QVERIFY(!GetBoolSetting(Key::CheckBoxMenuBar));
        QVERIFY(!window(0)->findChild<QToolBar *>(u"Orvel-Tools"_s));
        const QStringList menus = menuTexts(*window(0)->menuBar());
        // The add-in's menu must sit directly before "&Help" in the menu bar.
        const qsizetype shared = menus.indexOf(u"&Orvel-Tools"_s);
        QVERIFY2(shared >= 0, qPrintable(menus.join(u' ')));
        QCOMPARE(menus.value(shared + 1), u"&Help"_s);
        auto *menu = child<QMenu>(window(0)->menuBar(), u"Orvel-Tools"_s);
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QAction *item = menu->actions().first();
        // The item keeps its '&' mnemonic and is named like the toolbar button, with key 0.
        QCOMPARE(item->text(), u"Quill&mend"_s);
        QCOMPARE(item->objectName(), u"cbbQuillmend0"_s);
        item->trigger();
        QCOMPARE(visibleWindowsTitled(MainDialogTitle), 1);

        // Without the toolbar there is no toolbar place to keep.
        QVERIFY(window(0)->close());
        // Checked after the close, the row index setting is still empty.
        QVERIFY(GetSetting(App::Shared.toString(), Section::Settings.toString(),
                           Key::CommandBarRowIndex.name.toString())
                    .isEmpty());
        QCOMPARE(messages(), QStringList());
    }
};

// QTEST_MAIN creates the QApplication these widget tests need and runs every private slot. The moc
// include is required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(AddInLifecycleTest)
#include "addinlifecycle_test.moc"
