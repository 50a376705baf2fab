/*
 * Drives the add-in through connection, startup, reconnection and shutdown against a simulated
 * host, then checks the settings, session and window trackers each step leaves behind. Three table
 * tests cover different choices: which interface language comes from stored, installer and host
 * values; when the failed-update message appears; and how installer defaults are copied on the
 * first start. Each test calls createHost before connect or start. Calling openMainWindow before
 * or after start shows both paths: windows present at startup and windows opened later each get a
 * tracker. The last test checks that the add-in is created by its registered name.
 */
#include "addinfixture.h"

#include "addin/addinregistration.h"
#include "addin/applicationwrapper.h"
#include "addin/explorertracker.h"
#include "addin/explorertrackers.h"
#include "addin/firstwindowstartup.h"

using namespace quillmend;
using namespace quillmend::testing;
using namespace Qt::StringLiterals;

// One row of the language table, where expected is what the session reports after connect. Across
// the rows a stored value beats the installer value, which in turn beats the host's language code.
struct LanguageCase
{
    const char *name;
    QString stored;  // null: nothing stored
    QString machine; // null: no installer value
    int hostLanguage;
    QString expected;
};

using LanguageChoiceTest = TableTest<LanguageCase>;

TEST_P(LanguageChoiceTest, ConnectionChoosesTheLanguage)
{
    const LanguageCase &row = GetParam();
    // By position, the four installer values are the machine language, the update version, the
    // auto-update default and the menu-bar default, as the three table tests fill them.
    setInstallerValues({row.machine, {}, {}, {}});
    createHost(u"15.0.0.0"_s, row.hostLanguage);
    // The stored language is written after the host exists and before connect, which reads it. A
    // null row value leaves the key unset, so the installer or host value decides.
    if (!row.stored.isNull())
        set(Key::Language, row.stored);

    connect();
    EXPECT_EQ(mSession.language(), row.expected);
}

// Trace of other_host: with nothing stored, no installer value and host code 1036, the choice
// falls through to English. The row stored_other_text_kept shows that a stored value is taken as
// it is, even when it is neither of the two languages the host codes give.
INSTANTIATE_TEST_SUITE_P(
    Rows, LanguageChoiceTest,
    ::testing::Values(LanguageCase{"stored_wins", u"English"_s, u"German"_s, 1031, u"English"_s},
                      LanguageCase{"stored_other_text_kept", u"French"_s, {}, 1031, u"French"_s},
                      LanguageCase{"machine_value_next", {}, u"German"_s, 1033, u"German"_s},
                      LanguageCase{"german_host", {}, {}, 1031, u"German"_s},
                      LanguageCase{"english_host", {}, {}, 1033, u"English"_s},
                      LanguageCase{"other_host", {}, {}, 1036, u"English"_s}),
    rowName<LanguageCase>);

using LifecycleTest = AddInFixture;

// The loaded flag and both dialog marks are set before connect, so the test can see which of them
// connect clears. It also checks that the session takes the host application and that the
// fixture's reporter becomes the global one.
TEST_F(LifecycleTest, ConnectionKeepsTheHostResetsMarksAndObtainsTheReporter)
{
    createHost();
    set(Key::AddInLoaded, true);
    set(Key::frmChange, u"visible"_s);
    set(Key::frmUser, u"visible"_s);

    connect();
    EXPECT_EQ(mSession.application(), mApplication);
    EXPECT_FALSE(GetBoolSetting(Key::AddInLoaded));
    EXPECT_EQ(GetSetting(Key::frmChange), u""_s);
    // The template dialog checks its own window before it trusts its mark.
    EXPECT_EQ(GetSetting(Key::frmUser), u"visible"_s);
    EXPECT_EQ(&ErrorReporting::reporter(), mReporter.get());
}

// Two main windows exist before start, so both are tracked at startup under keys 0 and 1 in
// opening order. Only the first tracker owns the watcher, and the second hangs under the tracker
// collection as its parent.
TEST_F(LifecycleTest, StartupReadsTheVersionAndTracksTheOpenWindows)
{
    createHost();
    openMainWindow();
    auto second = openMainWindow();

    start();
    EXPECT_EQ(mSession.addInVersion(), u"2.1.37"_s);
    const auto &trackers = mAddIn->applicationWrapper()->explorers();
    EXPECT_EQ(trackers->keys(), (QList<qint32>{0, 1}));
    EXPECT_TRUE(trackers->tracker(0)->ownsWatcher());
    EXPECT_FALSE(trackers->tracker(1)->ownsWatcher());
    EXPECT_EQ(trackers->tracker(1)->Parent(), trackers);
    EXPECT_EQ(GetSetting(Key::HwndOutlook), u"4711"_s);
    // The loaded flag is set here because a window is tracked; the test without a main window
    // shows it stays false until one is.
    EXPECT_TRUE(GetBoolSetting(Key::AddInLoaded));

    // The window that becomes active is the dialogs' owner from then on.
    mFrontEnd->handle = 815;
    // Activating the second window rewrites the handle setting from the front end's current
    // handle, 815. The setting therefore follows the active window rather than keeping its startup
    // value.
    ASSERT_TRUE(second->Activate().ok());
    EXPECT_EQ(GetSetting(Key::HwndOutlook), u"815"_s);
}

// After the program folder is renamed away, startup reports version 0.0.0 and the button gets no
// image. This holds even though every file could be reached relative to the current directory.
TEST_F(LifecycleTest, WithoutAProgramFolderNothingIsReadFromTheWorkingFolder)
{
    // The working folder holds what the program folder would.
    const QString elsewhere = mDir.filePath(u"elsewhere"_s);
    ASSERT_TRUE(QDir(programFolder()).rename(programFolder(), elsewhere));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere));
    createHost();
    start();
    const auto image = mAddIn->ImageHandler({u"Quillmend"_s, {}});
    // The previous working folder is put back right after the calls under test, before any check,
    // so later tests run in the folder they expect.
    ASSERT_TRUE(QDir::setCurrent(previous));

    EXPECT_EQ(mSession.addInVersion(), u"0.0.0"_s);
    EXPECT_FALSE(image.has_value());
}

// Starting with no main window leaves zero trackers and the loaded flag false. The first window
// opened afterwards gets key 0, owns the watcher, and only then sets the loaded flag.
TEST_F(LifecycleTest, WithoutAMainWindowNothingIsTrackedUntilOneOpens)
{
    createHost();
    start();
    const auto &trackers = mAddIn->applicationWrapper()->explorers();
    EXPECT_EQ(trackers->count(), 0);
    EXPECT_FALSE(GetBoolSetting(Key::AddInLoaded));

    openMainWindow();
    ASSERT_EQ(trackers->keys(), (QList<qint32>{0}));
    EXPECT_TRUE(trackers->tracker(0)->ownsWatcher());
    EXPECT_TRUE(GetBoolSetting(Key::AddInLoaded));
}

// A bare ComAddIn started with no host reports exactly one error, with source
// clsApplication.Initialize and number 424. It still ends up with an application wrapper whose
// tracker collection is empty.
TEST_F(LifecycleTest, StartupWithoutAHostReportsThatThereAreNoWindowsToTrack)
{
    // The reporter is installed by hand because no connect runs here, and connect is what makes it
    // global in the test above.
    ErrorReporting::set(mReporter);
    addin::ComAddIn addIn;
    addIn.OnStartupComplete();
    ASSERT_EQ(mReporter->reports().size(), 1);
    EXPECT_EQ(mReporter->reports().first().source, u"clsApplication.Initialize"_s);
    EXPECT_EQ(mReporter->reports().first().number, 424);
    ASSERT_NE(addIn.applicationWrapper(), nullptr);
    EXPECT_EQ(addIn.applicationWrapper()->explorers()->count(), 0);
}

// Keys of closed windows are not handed out again. After window 0 closes, its tracker loses its
// parent and leaves the collection, and the next window gets key 2 rather than 0.
TEST_F(LifecycleTest, KeysOfClosedWindowsAreNotGivenAgain)
{
    createHost();
    auto first = openMainWindow();
    start();
    auto second = openMainWindow();
    const auto &trackers = mAddIn->applicationWrapper()->explorers();
    const auto firstTracker = trackers->tracker(0);

    ASSERT_TRUE(first->Close().ok());
    EXPECT_EQ(trackers->keys(), (QList<qint32>{1}));
    EXPECT_EQ(firstTracker->Parent(), nullptr);
    openMainWindow();
    EXPECT_EQ(trackers->keys(), (QList<qint32>{1, 2}));
}

// One row of the update table: messageShown says whether start shows the failed-update message,
// and hintAfter is the ShowUpdateHint value start leaves.
struct UpdateCase
{
    const char *name;
    QString updateVersion; // null: none written by the installer
    QString hintBefore;    // null: never stored
    bool messageShown;
    bool hintAfter;
};

using UpdateCheckTest = TableTest<UpdateCase>;

// Two main windows are open at start, yet the message must appear at most once.
TEST_P(UpdateCheckTest, TheFailedUpdateMessageComesOncePerMismatch)
{
    const UpdateCase &row = GetParam();
    setInstallerValues({{}, row.updateVersion, {}, {}});
    createHost();
    if (!row.hintBefore.isNull())
        set(Key::ShowUpdateHint, row.hintBefore);
    openMainWindow();
    openMainWindow();

    start();
    // The expected text is the English one, since no language is stored in these rows.
    ASSERT_EQ(mDialogs->requests().size(), row.messageShown ? 1 : 0);
    if (row.messageShown) {
        const MessageRequest &request = mDialogs->requests().first();
        EXPECT_EQ(request.text, addin::failedUpdateMessage(u"English"_s));
        EXPECT_EQ(request.title, u"Quillmend"_s);
        EXPECT_EQ(request.icon, MessageIcon::Error);
    }
    EXPECT_EQ(GetBoolSetting(Key::ShowUpdateHint), row.hintAfter);
}

// Traces: an installer version equal to the add-in's 2.1.37 shows nothing and turns the hint on,
// even from False. A mismatch (2.1.36) with no stored hint shows the message once and turns the
// hint off. The same mismatch with the hint already False stays quiet. A missing installer version
// counts as a mismatch and shows the message while the hint is True.
INSTANTIATE_TEST_SUITE_P(
    Rows, UpdateCheckTest,
    ::testing::Values(
        UpdateCase{"same_version_switches_hint_on", u"2.1.37"_s, u"False"_s, false, true},
        UpdateCase{"mismatch_with_hint_shows_once", u"2.1.36"_s, {}, true, false},
        UpdateCase{"mismatch_after_message_stays_quiet", u"2.1.36"_s, u"False"_s, false, false},
        UpdateCase{"no_installer_version_is_a_mismatch", {}, u"True"_s, true, false}),
    rowName<UpdateCase>);

// Any language other than German gets the English text, as Spanish shows. Lines in both texts are
// separated by CR LF pairs.
TEST_F(LifecycleTest, FailedUpdateMessageInBothLanguages)
{
    EXPECT_EQ(addin::failedUpdateMessage(u"German"_s),
              u"Das letzte Update wurde nicht richtig installiert.\r\n\r\n"
              u"Bitte laden Sie das Programm erneut herunter\r\n"
              u"und installieren Sie es noch einmal."_s);
    EXPECT_EQ(addin::failedUpdateMessage(u"Spanish"_s),
              u"The last update was not installed correctly.\r\n\r\n"
              u"Please download and install the program again."_s);
}

// Installer version 1.0.0 differs from the add-in's 2.1.37, so the first start shows the message.
// After OnBeginShutdown the second start rebuilds tracking, so tracker 0 owns the watcher again.
TEST_F(LifecycleTest, AReconnectionDoesTheStartupWorkAgain)
{
    setInstallerValues({{}, u"1.0.0"_s, {}, {}});
    createHost();
    openMainWindow();
    start();
    ASSERT_EQ(mDialogs->requests().size(), 1);
    mAddIn->OnBeginShutdown();

    // The hint is off now: a second connection does the work but stays quiet.
    start();
    EXPECT_EQ(mDialogs->requests().size(), 1);
    EXPECT_TRUE(mAddIn->applicationWrapper()->explorers()->tracker(0)->ownsWatcher());
}

// autoUpdate and menuBar are the installer's values. The two stored fields are what the settings
// must hold after the first start.
struct FirstRunCase
{
    const char *name;
    QString autoUpdate;
    QString menuBar;
    QString storedAutoUpdate;
    QString storedMenuBar;
};

using FirstRunTest = TableTest<FirstRunCase>;

// FirstRun is cleared by the first start, so the restart after OnBeginShutdown does not copy the
// installer values over the user's change.
TEST_P(FirstRunTest, TheFirstStartCopiesTheInstallersDefaults)
{
    const FirstRunCase &row = GetParam();
    setInstallerValues({{}, {}, row.autoUpdate, row.menuBar});
    createHost();
    openMainWindow();
    start();
    EXPECT_FALSE(GetBoolSetting(Key::FirstRun));
    EXPECT_EQ(GetSetting(Key::AutoUpdate), row.storedAutoUpdate);
    EXPECT_EQ(GetSetting(Key::CheckBoxMenuBar), row.storedMenuBar);

    // Later starts leave the values to the user.
    set(Key::CheckBoxMenuBar, u"Changed"_s);
    mAddIn->OnBeginShutdown();
    start();
    EXPECT_EQ(GetSetting(Key::CheckBoxMenuBar), u"Changed"_s);
}

// Installer text is copied unchanged even when it is not a value the options know. Only missing
// (null) installer values fall back to On and True.
INSTANTIATE_TEST_SUITE_P(
    Rows, FirstRunTest,
    ::testing::Values(FirstRunCase{"installer_values_copied", u"Off"_s, u"False"_s, u"Off"_s,
                                   u"False"_s},
                      FirstRunCase{"other_text_copied_unchanged", u"Weekly"_s, u"Falsch"_s,
                                   u"Weekly"_s, u"Falsch"_s},
                      FirstRunCase{"empty_values_get_defaults", {}, {}, u"On"_s, u"True"_s}),
    rowName<FirstRunCase>);

// The click creates a secure session, so its release can be checked. The weak_ptr watches the
// tracker collection without keeping it alive, so expired() shows that nothing else holds it after
// disconnection.
TEST_F(LifecycleTest, ShutdownLetsGoOfTrackersSessionAndHost)
{
    createHost();
    auto explorer = openMainWindow();
    start();
    mAddIn->RibbonHandler({u"Quillmend"_s, {}});
    ASSERT_NE(SecureSessionHolder::current(), nullptr);
    std::weak_ptr<addin::ExplorerTrackers> trackers = mAddIn->applicationWrapper()->explorers();

    mAddIn->OnBeginShutdown();
    // OnBeginShutdown followed by OnDisconnection with HostShutdown drops the wrapper, the
    // trackers, the secure session and the session's host application.
    mAddIn->OnDisconnection(addin::DisconnectMode::HostShutdown);
    EXPECT_EQ(mAddIn->applicationWrapper(), nullptr);
    EXPECT_TRUE(trackers.expired());
    EXPECT_EQ(SecureSessionHolder::current(), nullptr);
    EXPECT_EQ(mSession.application(), nullptr);
    // The window's events no longer reach a tracker.
    EXPECT_FALSE(explorer->CloseEvent().hasHandlers());
}

// CallSetLanguage stores any text, even a name that is not a known language. It passes each call's
// language to the front end, which records them in call order.
TEST_F(LifecycleTest, CallSetLanguageStoresAndRelabels)
{
    createHost();
    start();
    mAddIn->CallSetLanguage(u"German"_s);
    EXPECT_EQ(GetSetting(Key::Language), u"German"_s);
    EXPECT_EQ(mSession.language(), u"German"_s);
    mAddIn->CallSetLanguage(u"Klingon"_s);
    EXPECT_EQ(GetSetting(Key::Language), u"Klingon"_s);
    EXPECT_EQ(mFrontEnd->languages, (QStringList{u"German"_s, u"Klingon"_s}));
}

// Before registerAddInComponent the registry cannot create the object by its ProgId. Afterwards
// each create returns a new ComAddIn, so two calls give different pointers.
TEST_F(LifecycleTest, TheHostCreatesTheAddInByItsName)
{
    ComponentRegistry registry;
    EXPECT_EQ(registry.create<addin::ComAddInObject>(addin::ProgId.toString()), nullptr);
    addin::registerAddInComponent(registry);
    const auto first = registry.create<addin::ComAddInObject>(addin::ProgId.toString());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<addin::ComAddIn *>(first.get()), nullptr);
    EXPECT_NE(registry.create<addin::ComAddInObject>(addin::ProgId.toString()), first);
}
