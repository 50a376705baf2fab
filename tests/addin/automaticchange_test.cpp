/*
 * Tests that the add-in rewrites a contact's File as from first-name-then-last to
 * last-name-comma-first when the contact is saved in the default contacts folder, either as a new
 * item or from an open form, and that locks, template marks, scratch subjects and the auto-change
 * switch stop that. Each test builds a host profile through the fixture and opens windows and
 * starts the add-in in a chosen order. It then reads the File as back through a second store
 * process, so only what reached the store counts. Further tests follow the keys of the form
 * wrappers, and what closing windows and forms does to the main dialog and the error reporter.
 */
#include "addinfixture.h"

#include "addin/applicationwrapper.h"
#include "addin/automaticchangewatcher.h"
#include "addin/explorertrackers.h"
#include "addin/inspectorwrapper.h"
#include "addin/writecontact.h"

using namespace quillmend;
using namespace quillmend::testing;
using namespace Qt::StringLiterals;

namespace {

// The File as that makeContact writes, first name then last, which stays when the add-in does
// nothing.
const QString Unchanged = u"Hans Müller"_s;
// The File as the add-in is expected to store instead: last name, comma, first name.
const QString Changed = u"Müller, Hans"_s;

} // namespace

// Helpers for the start-up orders these tests share; the order matters because a contact saved
// before start keeps its File as until it is saved again with the add-in running.
class AutomaticChangeTest : public AddInFixture
{
protected:
    // The host with one main window and the add-in started in it.
    host::ExplorerPtr startWithWindow()
    {
        // Host, then window, then add-in: the window already exists when the add-in starts.
        createHost();
        auto explorer = openMainWindow();
        start();
        return explorer;
    }

    // A saved contact of the default contacts folder, made before the add-in watches it.
    host::ContactItemPtr savedBeforeStart()
    {
        // Saved before start, so its stored File as is Unchanged until a test saves it again.
        auto contact = makeContact(contactsFolder(), u"Hans"_s, u"Müller"_s);
        EXPECT_TRUE(contact->Save().ok());
        return contact;
    }

    // Opens the contact's form, changes something in it and saves it from there.
    host::InspectorPtr editInForm(const host::ContactItemPtr &contact)
    {
        // Display comes first, so the later Save happens while the form is open and can reach a
        // wrapper; the job title change only gives the save something to write.
        auto inspector = contact->Display();
        EXPECT_TRUE(inspector.ok());
        EXPECT_TRUE(contact->setJobTitle(u"Buyer"_s).ok());
        EXPECT_TRUE(contact->Save().ok());
        return inspector.ok() ? *inspector : nullptr;
    }

    // How many open forms the add-in holds wrappers for; a form that shows no contact adds none.
    [[nodiscard]] int wrapperCount() { return addin::InspectorWrappers::of(mSession).count(); }
};

// One row of the new-contact table; expected is Changed or Unchanged.
struct NewContactCase
{
    const char *name;
    QString subject; // null: the contact's names make it
    bool autoChange;
    // Turns on the event lock, which the test always pairs with another program's name as the
    // locked program.
    bool lockEvents;
    QString expected;
};

class NewContactTest : public AutomaticChangeTest,
                       public ::testing::WithParamInterface<NewContactCase>
{};

TEST_P(NewContactTest, ANewContactInTheDefaultFolderIsChangedAtOnce)
{
    const NewContactCase &row = GetParam();
    // The settings are written after start, so they take effect at the save and not at start-up.
    startWithWindow();
    set(Key::CheckBoxAutoChange, row.autoChange);
    set(Key::LockEvents, row.lockEvents);
    set(Key::LockedProgram, u"OtherAddIn"_s);

    auto contact = makeContact(contactsFolder(), u"Hans"_s, u"Müller"_s);
    // A subject that starts with ~Temp in any letter case, or one of blanks only, is expected to
    // keep the contact Unchanged.
    if (!row.subject.isNull()) {
        ASSERT_TRUE(contact->setSubject(row.subject).ok());
    }
    ASSERT_TRUE(contact->Save().ok());

    // Read back by another process, so a change that was made in memory but never saved would not
    // count.
    EXPECT_EQ(storedFileAs(contact->EntryID().value()), row.expected);
    // Only a contact that is changed needs the secure session.
    EXPECT_EQ(SecureSessionHolder::current() != nullptr, row.expected == Changed);
}

// The lock of another program does not stop a new contact from being changed; only the switch and
// the subject do.
INSTANTIATE_TEST_SUITE_P(
    Rows, NewContactTest,
    ::testing::Values(NewContactCase{"changed", {}, true, false, Changed},
                      NewContactCase{"changed_under_another_addins_lock", {}, true, true, Changed},
                      NewContactCase{"auto_change_off", {}, false, false, Unchanged},
                      NewContactCase{"scratch_contact", u"~Temp"_s, true, false, Unchanged},
                      NewContactCase{"scratch_contact_any_case", u"~tEMP"_s, true, false,
                                     Unchanged},
                      NewContactCase{"blank_subject", u"   "_s, true, false, Unchanged}),
    rowName<NewContactCase>);

// A contact saved in a subfolder of the default contacts folder keeps its File as, and a
// distribution list saved in the default folder leads to no secure session at all.
TEST_F(AutomaticChangeTest, OnlyTheDefaultContactsFolderAndOnlyContactsAreWatched)
{
    startWithWindow();
    auto other =
        contactsFolder()->Folders().value()->Add(u"Club"_s, host::ItemType::Contact).value();
    auto elsewhere = makeContact(other, u"Hans"_s, u"Müller"_s);
    ASSERT_TRUE(elsewhere->Save().ok());
    EXPECT_EQ(storedFileAs(elsewhere->EntryID().value()), Unchanged);

    auto list = contactsFolder()->Items().value()->Add(host::ItemType::DistributionList).value();
    ASSERT_TRUE(list->setSubject(u"Team"_s).ok());
    ASSERT_TRUE(list->Save().ok());
    EXPECT_EQ(SecureSessionHolder::current(), nullptr);
}

// The contact is saved before start and saved again from its open form; the Write handler counts
// every save of it, both the test's and the add-in's.
TEST_F(AutomaticChangeTest, AContactSavedFromItsFormIsChangedOnce)
{
    createHost();
    auto contact = savedBeforeStart();
    openMainWindow();
    start();
    int writes = 0;
    const host::EventConnection counting = contact->Write().connect([&](bool &) { ++writes; });

    auto inspector = editInForm(contact);
    // Opening the form made exactly one wrapper.
    EXPECT_EQ(wrapperCount(), 1);
    EXPECT_EQ(storedFileAs(contact->EntryID().value()), Changed);
    // The pipeline's own save raises Write once more; that pass finds nothing to do.
    EXPECT_EQ(writes, 2);

    ASSERT_TRUE(contact->setJobTitle(u"Head buyer"_s).ok());
    ASSERT_TRUE(contact->Save().ok());
    // One more save adds only one Write, since the File as is already in its changed form.
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(storedFileAs(contact->EntryID().value()), Changed);

    ASSERT_TRUE(inspector->Close().ok());
    // Closing the form removes its wrapper.
    EXPECT_EQ(wrapperCount(), 0);
}

// One row of the saved-contact table: wrapped says whether the form gets a wrapper, expected is
// the File as after the save from the form.
struct SavedContactCase
{
    const char *name;
    bool lockEvents;
    QString lockedProgram;
    bool templateMark;
    bool autoChange;
    bool wrapped;
    QString expected;
};

class SavedContactTest : public AutomaticChangeTest,
                         public ::testing::WithParamInterface<SavedContactCase>
{};

// The lock counts only when lockEvents is set: with the add-in's own name as the locked program
// the form is still wrapped but the contact is left alone, with another name the form is not
// wrapped at all; a template mark or the switch turned off keeps the wrapper but blocks the
// change.
TEST_P(SavedContactTest, LocksTemplatesAndTheSwitchAreRespected)
{
    const SavedContactCase &row = GetParam();
    createHost();
    auto contact = savedBeforeStart();
    openMainWindow();
    start();
    set(Key::LockEvents, row.lockEvents);
    set(Key::LockedProgram, row.lockedProgram);
    set(Key::CheckBoxAutoChange, row.autoChange);
    if (row.templateMark) {
        // A template mark is a setting in section Temp whose key is the contact's entry ID.
        ASSERT_TRUE(
            SaveSetting(u"Orvel-Tools"_s, u"Temp"_s, contact->EntryID().value(), u"True"_s).ok());
    }

    editInForm(contact);
    EXPECT_EQ(wrapperCount(), row.wrapped ? 1 : 0);
    EXPECT_EQ(storedFileAs(contact->EntryID().value()), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SavedContactTest,
    ::testing::Values(
        SavedContactCase{"unlocked", false, u"OtherAddIn"_s, false, true, true, Changed},
        SavedContactCase{"own_lock_wraps_but_does_not_change", true, u"Quillmend"_s, false, true,
                         true, Unchanged},
        SavedContactCase{"other_lock_does_not_wrap", true, u"OtherAddIn"_s, false, true, false,
                         Unchanged},
        SavedContactCase{"template_mark", false, u"Quillmend"_s, true, true, true, Unchanged},
        SavedContactCase{"auto_change_off", false, u"Quillmend"_s, false, false, true, Unchanged}),
    rowName<SavedContactCase>);

// Marks are looked up by entry ID in any letter case; the stored value wahr counts as a mark, 1
// does not, and an ID with no setting, or a null one, has none.
TEST_F(AutomaticChangeTest, TemplateMarksAreReadPerEntryId)
{
    createHost();
    ASSERT_TRUE(SaveSetting(u"Orvel-Tools"_s, u"Temp"_s, u"00AB"_s, u"wahr"_s).ok());
    ASSERT_TRUE(SaveSetting(u"Orvel-Tools"_s, u"Temp"_s, u"00CD"_s, u"1"_s).ok());
    EXPECT_TRUE(addin::IsTemplate(mSession.settings(), u"00AB"_s));
    EXPECT_TRUE(addin::IsTemplate(mSession.settings(), u"00ab"_s));
    EXPECT_FALSE(addin::IsTemplate(mSession.settings(), u"00CD"_s));
    EXPECT_FALSE(addin::IsTemplate(mSession.settings(), u"00EF"_s));
    EXPECT_FALSE(addin::IsTemplate(mSession.settings(), QString()));
}

// ConvertContact_Extern takes a contact from another program: null and a distribution list are
// passed over without a secure session, and the auto-change switch decides whether a contact is
// changed.
TEST_F(AutomaticChangeTest, OtherProgramsHandOverContacts)
{
    createHost();
    auto contact = savedBeforeStart();
    auto second = savedBeforeStart();
    start();

    mAddIn->ConvertContact_Extern(nullptr);
    auto list = contactsFolder()->Items().value()->Add(host::ItemType::DistributionList).value();
    mAddIn->ConvertContact_Extern(list);
    EXPECT_EQ(SecureSessionHolder::current(), nullptr);

    set(Key::CheckBoxAutoChange, false);
    mAddIn->ConvertContact_Extern(second);
    EXPECT_EQ(storedFileAs(second->EntryID().value()), Unchanged);

    set(Key::CheckBoxAutoChange, true);
    mAddIn->ConvertContact_Extern(contact);
    EXPECT_EQ(storedFileAs(contact->EntryID().value()), Changed);
}

// Wrapper keys are qint16 values handed out in rising order, and the key of a closed form is not
// given again, so the third form gets base + 2 although base is free.
TEST_F(AutomaticChangeTest, FormWrappersHaveKeysThatAreNeverGivenTwice)
{
    createHost();
    auto first = savedBeforeStart();
    auto second = savedBeforeStart();
    auto third = savedBeforeStart();
    openMainWindow();
    start();
    auto &wrappers = addin::InspectorWrappers::of(mSession);

    // Keys go on from those of earlier forms of this process.
    auto firstForm = first->Display().value();
    ASSERT_EQ(wrappers.count(), 1);
    // The checks below are all relative to this first key.
    const qint16 base = wrappers.keys().first();
    auto secondForm = second->Display().value();
    EXPECT_EQ(wrappers.keys(), (QList<qint16>{base, qint16(base + 1)}));
    ASSERT_TRUE(firstForm->Close().ok());
    EXPECT_EQ(wrappers.keys(), (QList<qint16>{qint16(base + 1)}));
    auto thirdForm = third->Display().value();
    EXPECT_EQ(wrappers.keys(), (QList<qint16>{qint16(base + 1), qint16(base + 2)}));
    EXPECT_EQ(wrappers.wrapper(qint16(base + 2))->Inspector(), thirdForm);

    // A form that shows no contact is not wrapped.
    auto list = contactsFolder()->Items().value()->Add(host::ItemType::DistributionList).value();
    ASSERT_TRUE(list->Save().ok());
    auto listForm = list->Display().value();
    EXPECT_EQ(wrappers.count(), 2);

    for (const auto &form : {secondForm, thirdForm, listForm})
        ASSERT_TRUE(form->Close().ok());
    EXPECT_EQ(wrappers.count(), 0);

    // Opening, saving and closing the same form twice leaves nothing behind.
    for (int round = 0; round < 2; ++round) {
        // Each round wraps the form anew and its close removes the wrapper again; the contact ends
        // up Changed.
        auto form = editInForm(first);
        ASSERT_TRUE(form->Close().ok());
    }
    EXPECT_EQ(wrappers.count(), 0);
    EXPECT_EQ(storedFileAs(first->EntryID().value()), Changed);
}

// Two windows are open at start and the first one is closed; after that, neither new contacts nor
// saves from forms are expected to be handled, though the second window stays open.
TEST_F(AutomaticChangeTest, ClosingTheWindowThatOwnsTheWatcherEndsAutomaticChange)
{
    createHost();
    auto saved = savedBeforeStart();
    auto first = openMainWindow();
    openMainWindow();
    start();

    ASSERT_TRUE(first->Close().ok());
    auto added = makeContact(contactsFolder(), u"Hans"_s, u"Müller"_s);
    ASSERT_TRUE(added->Save().ok());
    EXPECT_EQ(storedFileAs(added->EntryID().value()), Unchanged);
    editInForm(saved);
    EXPECT_EQ(wrapperCount(), 0);
    EXPECT_EQ(storedFileAs(saved->EntryID().value()), Unchanged);
}

// The RibbonHandler call opens the main dialog; closing the second of two windows closes the
// dialog, but the error reporter stays the fixture's, so the add-in has not wound down.
TEST_F(AutomaticChangeTest, ClosingOneOfTwoWindowsClosesTheDialogsButDoesNotWindDown)
{
    createHost();
    openMainWindow();
    auto second = openMainWindow();
    start();
    mAddIn->RibbonHandler({u"Quillmend"_s, {}});
    ASSERT_TRUE(IsFormVisible(Key::frmChange));

    ASSERT_TRUE(second->Close().ok());
    EXPECT_EQ(mFrontEnd->closed, 1);
    EXPECT_FALSE(IsFormVisible(Key::frmChange));
    EXPECT_EQ(&ErrorReporting::reporter(), mReporter.get());
}

// Closing the only window closes the dialog, replaces the fixture's error reporter, drops every
// form wrapper and empties the window trackers.
TEST_F(AutomaticChangeTest, ClosingTheLastWindowWindsDown)
{
    createHost();
    auto contact = savedBeforeStart();
    auto explorer = openMainWindow();
    start();
    const auto form = contact->Display();
    ASSERT_TRUE(form.ok());
    mAddIn->RibbonHandler({u"Quillmend"_s, {}});
    ASSERT_EQ(wrapperCount(), 1);

    ASSERT_TRUE(explorer->Close().ok());
    EXPECT_EQ(mFrontEnd->closed, 1);
    EXPECT_FALSE(IsFormVisible(Key::frmChange));
    EXPECT_NE(&ErrorReporting::reporter(), mReporter.get());
    EXPECT_EQ(wrapperCount(), 0);
    EXPECT_EQ(mAddIn->applicationWrapper()->explorers()->count(), 0);
}

// With no main window the add-in is only connected, not started; the watcher made here on the
// session must watch new contacts before the forms are opened.
TEST_F(AutomaticChangeTest, TheLastFormOfAHostWithoutWindowWindsDown)
{
    createHost();
    auto contact = savedBeforeStart();
    auto other = savedBeforeStart();
    connect();
    mSession.setApplication(mApplication);
    const addin::AutomaticChangeWatcher watcher(mSession);
    ASSERT_TRUE(watcher.watchesNewContacts());
    mAddIn->RibbonHandler({u"Quillmend"_s, {}});

    // Two forms: the first one to close leaves the host running.
    auto firstForm = contact->Display().value();
    auto lastForm = other->Display().value();
    // Closing the first of two forms closes nothing; only the last form winds the add-in down,
    // which shows in the closed dialog and the replaced reporter.
    ASSERT_TRUE(firstForm->Close().ok());
    EXPECT_EQ(mFrontEnd->closed, 0);
    ASSERT_TRUE(lastForm->Close().ok());
    EXPECT_EQ(mFrontEnd->closed, 1);
    EXPECT_NE(&ErrorReporting::reporter(), mReporter.get());
}

// With a main window open, closing the only form leaves both the dialog and the reporter as they
// were.
TEST_F(AutomaticChangeTest, AFormClosingBesideAMainWindowDoesNotWindDown)
{
    createHost();
    auto contact = savedBeforeStart();
    openMainWindow();
    start();
    mAddIn->RibbonHandler({u"Quillmend"_s, {}});
    auto form = contact->Display().value();
    ASSERT_TRUE(form->Close().ok());
    EXPECT_EQ(mFrontEnd->closed, 0);
    EXPECT_EQ(&ErrorReporting::reporter(), mReporter.get());
}
