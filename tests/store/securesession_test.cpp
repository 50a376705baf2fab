/*
 * Checks that StartRDOSession gives a logged-on secure session only when the secure components are
 * registered in the ComponentRegistry it is handed. Without them, it shows one error dialog in the
 * requested language and leaves the session null, and folder paths then come out empty. With a
 * session, GetFolderPath builds "\\\\Store\\Folder" paths, and GetStoreName takes the store back
 * out of such a path. Further tests cover version 9 profiles that choose their profile through
 * QUILLMEND_PROFILE, and EmailView reading unsaved values only once the components are registered.
 * The last test checks that NormalisedNameSet reads a contact's names and trims their spaces.
 */
#include "storefixture.h"

#include "core/addinsession.h"
#include "core/dialogservice.h"
#include "core/host/securesession.h"
#include "core/securesessionholder.h"
#include "engine/emailview.h"
#include "engine/normalisednameset.h"
#include "store/securecomponents.h"

using namespace quillmend;
using namespace quillmend::host;
using namespace quillmend::store;
using namespace Qt::StringLiterals;

namespace {

// Each test gets a profile from StoreFixture, plus its own registry, dialog recorder and secure
// session.
class SecureSessionTest : public StoreFixture
{
protected:
    // The session is dropped before the components are unregistered. This way no session made
    // while they were registered is still held when they go.
    void TearDown() override
    {
        mSecure.reset();
        unregisterSecureComponents(mRegistry);
    }
    // Handed to StartRDOSession and EmailView::read. Tests decide whether the secure components
    // are in it.
    ComponentRegistry mRegistry;
    // Records the dialogs of tests that do not inspect them.
    ScriptedDialogService mDialogs;
    // Passed back into StartRDOSession as its first argument and replaced by what the call
    // returns.
    std::shared_ptr<host::SecureSession> mSecure;
};

} // namespace

TEST_F(SecureSessionTest, WithoutTheComponentTheUserIsToldAndPathsAreEmpty)
{
    createProfile();
    for (const auto &[language, text] :
         {std::pair{u"English"_s, u"Error while loggin on to the Outlook profile.\r\n"
                                  u"Please reinstall the program."_s},
          std::pair{u"German"_s, u"Fehler beim Anmelden am Outlook-Profil.\r\n"
                                 u"Bitte installieren Sie das Programm neu."_s}}) {
        // A fresh recorder for each language, so that requests() counts only the dialogs of this
        // run.
        ScriptedDialogService dialogs;
        mSecure = StartRDOSession(mSecure, *mApplication, language, dialogs, mRegistry);
        ASSERT_EQ(dialogs.requests().size(), 1);
        EXPECT_EQ(dialogs.requests().first().text, text);
        EXPECT_EQ(dialogs.requests().first().title, u"Quillmend"_s);
        EXPECT_EQ(dialogs.requests().first().icon, MessageIcon::Error);
        // Without the components, each start yields no session, so mSecure stays null for the path
        // checks below.
        EXPECT_EQ(mSecure, nullptr);
    }
    // With a null session the path is empty, and the store name of an empty path is empty as well.
    const QString path =
        GetFolderPath(defaultFolder(DefaultFolder::Contacts), *mApplication, mSecure.get());
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(GetStoreName(path).isEmpty());
}

// "Archive" is added beside the default store's folders, so it counts as a store of its own. Its
// subfolder's path is "\\\\Archive\\Backup 2009", GetStoreName gives "Archive", and the top folder
// alone is "\\\\Archive".
TEST_F(SecureSessionTest, SharedSessionGivesFolderPathsOfEveryStore)
{
    createProfile();
    registerSecureComponents(mRegistry);
    ScriptedDialogService dialogs;
    mSecure = StartRDOSession(mSecure, *mApplication, u"English"_s, dialogs, mRegistry);
    EXPECT_TRUE(dialogs.requests().isEmpty());
    ASSERT_TRUE(mSecure);
    EXPECT_TRUE(mSecure->isLoggedOn());

    auto contacts = defaultFolder(DefaultFolder::Contacts);
    EXPECT_EQ(GetFolderPath(contacts, *mApplication, mSecure.get()),
              u"\\\\Personal Folders\\Contacts"_s);
    auto archive = session()->Folders().value()->Add(u"Archive"_s, ItemType::Contact).value();
    auto backup = archive->Folders().value()->Add(u"Backup 2009"_s, ItemType::Contact).value();
    const QString path = GetFolderPath(backup, *mApplication, mSecure.get());
    EXPECT_EQ(path, u"\\\\Archive\\Backup 2009"_s);
    EXPECT_EQ(GetStoreName(path), u"Archive"_s);
    EXPECT_EQ(GetFolderPath(archive, *mApplication, mSecure.get()), u"\\\\Archive"_s);

    // Without a folder: the active window's current folder, or nothing without a window.
    EXPECT_TRUE(GetFolderPath(nullptr, *mApplication, mSecure.get()).isEmpty());
    // The new explorer shows "Backup 2009". With no folder given, GetFolderPath now returns that
    // folder's path.
    auto explorer = mApplication->Explorers()->Add(backup).value();
    EXPECT_EQ(GetFolderPath(nullptr, *mApplication, mSecure.get()), path);

    // The item is saved through the application, fetched through the secure session by its entry
    // ID, and deleted there. The folder's count of 0 shows that both sessions work on the same
    // store.
    auto item = backup->Items().value()->Add().value();
    ASSERT_TRUE(item->Save().ok());
    auto message = mSecure->GetMessageFromID(item->EntryID().value(), {}).value();
    ASSERT_TRUE(message->Delete().ok());
    EXPECT_EQ(backup->Items().value()->Count().value(), 0);
}

// With version text 9.0, logging on takes the profile named by QUILLMEND_PROFILE, here the test's
// own profile. The variable is cleared at once, so later tests do not inherit it.
TEST_F(SecureSessionTest, VersionNineLogsOnToTheDefaultProfileItself)
{
    StoreSession::CreateOptions options;
    options.versionText = u"9.0.0.2711"_s;
    createProfile(options);
    registerSecureComponents(mRegistry);
    qputenv("QUILLMEND_PROFILE", profileDir().toLocal8Bit());
    mSecure = StartRDOSession(mSecure, *mApplication, u"English"_s, mDialogs, mRegistry);
    qunsetenv("QUILLMEND_PROFILE");
    ASSERT_TRUE(mSecure);
    EXPECT_TRUE(mSecure->isLoggedOn());
    EXPECT_EQ(GetFolderPath(defaultFolder(DefaultFolder::Calendar), *mApplication, mSecure.get()),
              u"\\\\Personal Folders\\Calendar"_s);
}

// Registered with a callback that returns the host application, the session opens the host's
// profile. The check passes both when QUILLMEND_PROFILE names another existing profile, whose
// store is "Other Folders", and when it names a path that does not exist. Either way the contacts
// path still shows "Personal Folders".
TEST_F(SecureSessionTest, VersionNineLogsOnToTheProfileTheHostRuns)
{
    // The default profile is another one: a profile of its own, or none at all.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    StoreSession::CreateOptions otherOptions;
    otherOptions.storeName = u"Other Folders"_s;
    ASSERT_TRUE(StoreSession::create(other.filePath(u"existing"_s), otherOptions).ok());

    StoreSession::CreateOptions options;
    options.versionText = u"9.0.0.2711"_s;
    createProfile(options);
    registerSecureComponents(mRegistry, [this] { return mApplication; });
    for (const QString &defaultProfile :
         {other.filePath(u"existing"_s), other.filePath(u"missing"_s)}) {
        // Reset first, so the previous round's session is not handed into StartRDOSession.
        mSecure.reset();
        qputenv("QUILLMEND_PROFILE", defaultProfile.toLocal8Bit());
        mSecure = StartRDOSession(mSecure, *mApplication, u"English"_s, mDialogs, mRegistry);
        qunsetenv("QUILLMEND_PROFILE");
        ASSERT_TRUE(mSecure) << qPrintable(defaultProfile);
        EXPECT_TRUE(mSecure->isLoggedOn()) << qPrintable(defaultProfile);
        EXPECT_EQ(
            GetFolderPath(defaultFolder(DefaultFolder::Contacts), *mApplication, mSecure.get()),
            u"\\\\Personal Folders\\Contacts"_s)
            << qPrintable(defaultProfile);
    }
}

// The contact's e-mail values are saved, then its first name is changed without saving. EmailView
// reads them only once the components are registered. The address comes back trimmed, the display
// name keeps its spaces, and the missing Email2 is a null string. Afterwards the stored copy still
// has no first name and the contact is still dirty, which shows that reading saved nothing.
TEST_F(SecureSessionTest, EmailViewReadsPendingValuesWithoutStoringThem)
{
    createProfile();
    auto contact = newContact();
    ASSERT_TRUE(contact->setProperty(u"Email1Address"_s, u"  hans@example.org "_s).ok());
    ASSERT_TRUE(contact->setProperty(u"Email1DisplayName"_s, u" Hans "_s).ok());
    ASSERT_TRUE(contact->setProperty(u"Email3Address"_s, u"h@example.com"_s).ok());
    ASSERT_TRUE(contact->setLastName(u"Müller"_s).ok());
    ASSERT_TRUE(contact->Save().ok());
    ASSERT_TRUE(contact->setFirstName(u"Proposal"_s).ok());

    // Before registration, read gives an empty view marked as unavailable.
    EXPECT_FALSE(EmailView::read(contact, &mRegistry).available);
    registerSecureComponents(mRegistry);
    const EmailView view = EmailView::read(contact, &mRegistry);
    EXPECT_TRUE(view.available);
    EXPECT_EQ(view.Email1Address, u"hans@example.org"_s);
    EXPECT_EQ(view.Email1DisplayName, u" Hans "_s);
    EXPECT_EQ(view.Email2Address, QString());
    EXPECT_EQ(view.Email3Address, u"h@example.com"_s);

    auto stored = std::dynamic_pointer_cast<ContactItem>(
        session()->GetItemFromID(contact->EntryID().value()).value());
    EXPECT_EQ(stored->FirstName().value(), QString());
    EXPECT_TRUE(contact->isDirty());
}

// The values are read from the unsaved contact. The leading no-break space U+00A0 turns into an
// ordinary space that is kept (" Hans"). " A   B " loses its outer spaces, and its run of three
// inner spaces shrinks to two ("A  B"). A name that was never set reads as a null string.
TEST_F(SecureSessionTest, NormalisedNameSetReadsTheContact)
{
    createProfile();
    auto contact = newContact();
    ASSERT_TRUE(contact->setFirstName(QChar(0x00A0) + u"Hans"_s).ok());
    ASSERT_TRUE(contact->setLastName(u" A   B "_s).ok());
    ASSERT_TRUE(contact->setCompanyName(u"ACME"_s).ok());
    const NormalisedNameSet set = NormalisedNameSet::read(*contact);
    EXPECT_EQ(set.FirstName, u" Hans"_s);
    EXPECT_EQ(set.LastName, u"A  B"_s);
    EXPECT_EQ(set.CompanyName, u"ACME"_s);
    EXPECT_EQ(set.Title, QString());
}
