/*
 * Tests the walk over a scope of contacts, and the run driver built on it, against a
 * German-language profile that the fixture fills with contacts at several depths, a distribution
 * list, a mail folder, deleted items and a second store. The fixture's walk helper starts a fresh
 * run and counts the scope first. It then sets the progress maximum to that count and works the
 * scope through a callback that records each contact as first name and store name, changing
 * nothing. Other tests swap in callbacks that run the change pipeline, cancel, or compare the
 * folder handed on. Driver tests press the preview and run buttons with scripted dialogs and a
 * viewer that records the report paths, and progress text is checked on its own without a host.
 */
#include "../engine/pipelinefixture.h"
#include "batch/sessionparts.h"

#include "batch/previewviewer.h"
#include "batch/rundriver.h"
#include "batch/scopewalk.h"
#include "core/host/explorer.h"

#include <QDir>

using namespace quillmend;
using namespace quillmend::host;
using namespace Qt::StringLiterals;

namespace {

// A profile shaped like a real one:
//   Persönliche Ordner (top)
//     Kontakte: Anna, Bert, a distribution list
//       Freunde: Carl
//       Backup 2009: Dora
//         Alt: Emil
//     Posteingang (mail)
//       Adressen (contacts): Fritz
//     Gelöschte Objekte: Deleted contacts (contacts): Gustav
//   Archiv (second store)
//     Kunden (contacts): Hanna
class WalkFixture : public PipelineFixture
{
protected:
    void SetUp() override
    {
        // The base setup must run first, since startHost and the folder lookups below rely on what
        // it prepares.
        PipelineFixture::SetUp();
        startHost(u"German"_s);
        mContacts = defaultFolder(DefaultFolder::Contacts);
        addContact(mContacts, u"Anna"_s);
        addContact(mContacts, u"Bert"_s);
        // The distribution list is created, saved and only then moved into Contacts, so that
        // Contacts holds three items: Anna, Bert and the list, in that order, as the selection and
        // conflict tests index them.
        auto list = mApplication->CreateItem(ItemType::DistributionList).value();
        ASSERT_TRUE(list->setSubject(u"Verteiler"_s).ok());
        ASSERT_TRUE(list->Save().ok());
        ASSERT_TRUE(list->Move(mContacts).ok());
        // The parent of Contacts is the store's top folder, under which the mail folder
        // Posteingang is made.
        auto top = mContacts->Parent().value();
        addContact(child(mContacts, u"Freunde"_s, ItemType::Contact), u"Carl"_s);
        auto backup = child(mContacts, u"Backup 2009"_s, ItemType::Contact);
        addContact(backup, u"Dora"_s);
        addContact(child(backup, u"Alt"_s, ItemType::Contact), u"Emil"_s);
        auto inbox = child(top, u"Posteingang"_s, ItemType::Mail);
        addContact(child(inbox, u"Adressen"_s, ItemType::Contact), u"Fritz"_s);
        auto deleted = defaultFolder(DefaultFolder::DeletedItems);
        addContact(child(deleted, u"Deleted contacts"_s, ItemType::Contact), u"Gustav"_s);
        // A second store can only be added through the concrete store session, so the session is
        // cast; Hanna in Archiv is the one contact that only the Outlook scope reaches.
        auto archive = std::dynamic_pointer_cast<store::StoreSession>(session())
                           ->addStore(u"Archiv"_s)
                           .value();
        addContact(child(archive, u"Kunden"_s, ItemType::Contact), u"Hanna"_s);
    }

    // Adds a subfolder of the given item kind and returns it; the value is taken unchecked, so a
    // failed add ends the test at the call.
    FolderPtr child(const FolderPtr &parent, const QString &name, ItemType kind)
    {
        return parent->Folders().value()->Add(name, kind).value();
    }
    // Every contact gets the last name Muster, so a run that files it gives "Muster, <first
    // name>", as the report test expects for Anna.
    void addContact(const FolderPtr &folder, const QString &name)
    {
        auto contact =
            std::dynamic_pointer_cast<ContactItem>(folder->Items().value()->Add().value());
        ASSERT_TRUE(contact->setFirstName(name).ok());
        ASSERT_TRUE(contact->setLastName(u"Muster"_s).ok());
        // Filed by nothing, as contacts that other programs wrote may be: the runs file them.
        ASSERT_TRUE(contact->setFileAs(QString()).ok());
        ASSERT_TRUE(contact->Save().ok());
    }
    void showFolder(const FolderPtr &folder)
    {
        auto explorer = mApplication->Explorers()->Add(folder).value();
        ASSERT_TRUE(explorer->Activate().ok());
    }

    // The first names the work pass hands on, in order.
    QStringList walk(Scope scope)
    {
        QStringList visited;
        // A new run replaces the previous one, so each call to walk starts its counters at zero
        // and a test can compare them per scope.
        mRun.emplace(true);
        ScopeWalk walker(mSession, *mRun, mProgress,
                         [&](const ContactItemPtr &contact, const ContactPlace &place) {
                             visited << contact->FirstName().value() + u'@' + place.storeName;
                             return ChangeOutcome::Unchanged;
                         });
        // The count must come before the work. Its total becomes the progress maximum, which is
        // why the progress line reads, for example, "(5/5)" after the Outlook scope.
        walker.count(scope);
        mProgress.setMaximum(mRun->counters().contactsTotal);
        mWorkResult = walker.work(scope);
        return visited;
    }

    FolderPtr mContacts;
    RecordingProgress mProgress;
    bool mWorkResult = false;
};

} // namespace

TEST_F(WalkFixture, EachScopeVisitsItsContactsDepthFirstAndCountsThemFirst)
{
    showFolder(mContacts);
    // Each wider scope adds to the one before: Folders adds Carl but not Dora or Emil under Backup
    // 2009; Store adds Fritz from the mail folder's subfolder but not Gustav in deleted items;
    // Outlook adds Hanna from Archiv.
    const struct
    {
        Scope scope;
        QStringList visited;
    } cases[] = {
        {Scope::Folder, {u"Anna@Persönliche Ordner"_s, u"Bert@Persönliche Ordner"_s}},
        {Scope::Folders,
         {u"Anna@Persönliche Ordner"_s, u"Bert@Persönliche Ordner"_s,
          u"Carl@Persönliche Ordner"_s}},
        {Scope::Store,
         {u"Anna@Persönliche Ordner"_s, u"Bert@Persönliche Ordner"_s, u"Carl@Persönliche Ordner"_s,
          u"Fritz@Persönliche Ordner"_s}},
        {Scope::Outlook,
         {u"Anna@Persönliche Ordner"_s, u"Bert@Persönliche Ordner"_s, u"Carl@Persönliche Ordner"_s,
          u"Fritz@Persönliche Ordner"_s, u"Hanna@Archiv"_s}},
    };
    for (const auto &row : cases) {
        const QStringList visited = walk(row.scope);
        EXPECT_EQ(visited, row.visited) << qPrintable(scopeTextOf(row.scope));
        EXPECT_TRUE(mWorkResult);
        EXPECT_EQ(mRun->counters().contactsTotal, row.visited.size());
        EXPECT_EQ(mRun->counters().contactsVisited, row.visited.size());
    }
    // These lines come from the last row, the Outlook scope: five contacts counted and visited,
    // and none to change because the callback always answers Unchanged.
    EXPECT_EQ(mProgress.processLine, u"Fortschritt (5/5) - Zu ändern: 0"_s);
    EXPECT_EQ(mProgress.storeLine, u"Speicher: Archiv"_s);
    EXPECT_EQ(mProgress.barValue, 5);
}

TEST_F(WalkFixture, TheSelectionHandsOnItsContactsOnly)
{
    showFolder(mContacts);
    auto explorer = mApplication->ActiveExplorer().value();
    QList<ItemPtr> chosen = itemsOf(mContacts);
    ASSERT_EQ(chosen.size(), 3);
    // Chosen are the list and Bert, in that order; only Bert is a contact, so the total counts
    // one.
    ASSERT_TRUE(explorer->setSelection({chosen[2], chosen[1]}).ok());
    EXPECT_EQ(walk(Scope::Selection), QStringList{u"Bert@Persönliche Ordner"_s});
    EXPECT_EQ(mRun->counters().contactsTotal, 1);
}

TEST_F(WalkFixture, AQuestionShowsThePathOfTheContactsOwnFolder)
{
    // Only the salutation stage, and a first name no table knows: every walk asks once.
    onlyStages(false, true, false, false, false);
    set(Key::CheckBoxAskTitle, false);
    // The ASSERT on the name guards the index, since the test depends on this being the Freunde
    // folder.
    const FolderPtr friends = mContacts->Folders().value()->Item(1).value();
    ASSERT_EQ(friends->Name().value(), u"Freunde"_s);
    addContact(friends, u"Xqzvt"_s);
    // The doubled leading backslash is part of the expected path, ahead of the store name.
    const QString friendsPath = u"\\\\Persönliche Ordner\\Kontakte\\Freunde"_s;

    const struct
    {
        const char *name;
        Scope scope;
        FolderPtr shown;
    } cases[] = {
        // The walk knows the subfolder's path and hands it on.
        {"folders", Scope::Folders, mContacts},
        // A selection is placed contact by contact; the question looks the path up.
        {"selection", Scope::Selection, friends},
    };
    for (const auto &row : cases) {
        showFolder(row.shown);
        if (row.scope == Scope::Selection) {
            const QList<ItemPtr> items = itemsOf(friends);
            ASSERT_TRUE(mApplication->ActiveExplorer().value()->setSelection(items).ok());
        }
        // Fresh scripted questions for each row, so the collected title questions belong to that
        // row's walk alone.
        mQuestions = std::make_shared<ScriptedQuestions>();
        setQuestionDialogs(mSession, mQuestions);
        mRun.emplace(true);
        // The context is built once per row and captured by reference, so every contact of the
        // walk shares it.
        const PipelineContext context = pipeline();
        ScopeWalk walker(mSession, *mRun, mProgress,
                         [&](const ContactItemPtr &contact, const ContactPlace &place) {
                             return ChangeContact(
                                 contact, place,
                                 ContactSettings::read(mSession.settings(), u"German"_s), context,
                                 false);
                         });
        walker.count(row.scope);
        mProgress.setMaximum(mRun->counters().contactsTotal);
        EXPECT_TRUE(walker.work(row.scope)) << row.name;

        QStringList paths;
        for (const TitleQuestion &question : mQuestions->titleQuestions())
            paths << question.folderPath;
        // Under both scopes the one question asked must carry the Freunde path: under Folders it
        // is handed on by the walk, under Selection it is looked up for the contact.
        EXPECT_EQ(paths, QStringList{friendsPath}) << row.name;
    }
}

TEST_F(WalkFixture, TheCategoryFilterDecidesWhichContactsAreHandedOn)
{
    showFolder(mContacts);
    auto items = itemsOf(mContacts);
    // Anna has both categories and Bert only Privat; the list has none.
    ASSERT_TRUE(items[0]->setCategories(u"Geschäftlich; Privat"_s).ok());
    ASSERT_TRUE(items[0]->Save().ok());
    ASSERT_TRUE(items[1]->setCategories(u"Privat"_s).ok());
    ASSERT_TRUE(items[1]->Save().ok());
    set(Key::CheckBoxCatFilter, true);
    set(Key::Categories, u"Geschäftlich;Privat"_s);

    set(Key::OptionButtonAND, true);
    // With AND both listed categories are needed, so only Anna passes. With OR, on the next call,
    // Bert's Privat is enough.
    EXPECT_EQ(walk(Scope::Folder), QStringList{u"Anna@Persönliche Ordner"_s});
    set(Key::OptionButtonAND, false);
    EXPECT_EQ(walk(Scope::Folder),
              (QStringList{u"Anna@Persönliche Ordner"_s, u"Bert@Persönliche Ordner"_s}));

    // An empty list while the filter is on stops the run with a message.
    set(Key::Categories, QString());
    // An empty category list with the filter on hands nothing on, makes work return false and
    // requests a stop; the German message is the last dialog request.
    EXPECT_TRUE(walk(Scope::Folder).isEmpty());
    EXPECT_FALSE(mWorkResult);
    EXPECT_TRUE(mRun->counters().stopRequested);
    ASSERT_FALSE(mDialogs->requests().isEmpty());
    EXPECT_TRUE(mDialogs->requests().last().text.startsWith(
        u"Die Kategorieliste konnte nicht gelesen werden."_s));
}

TEST_F(WalkFixture, CancelDuringTheCountStopsBeforeAnyContact)
{
    showFolder(mContacts);
    mRun.emplace(true);
    // Requests a stop on each processEvents call, which the count makes while it counts.
    class CancellingProgress final : public RecordingProgress
    {
    public:
        explicit CancellingProgress(BatchRun &run)
            : mRun(run)
        {}
        void processEvents() override { mRun.requestStop(); }

    private:
        BatchRun &mRun;
    } progress(*mRun);
    int handedOn = 0;
    ScopeWalk walker(mSession, *mRun, progress, [&](const ContactItemPtr &, const ContactPlace &) {
        ++handedOn;
        return ChangeOutcome::Unchanged;
    });
    walker.count(Scope::Folders);
    // Folders holds three contacts, yet the total stays at one: the count ended at the stop. work
    // is never called, so nothing is handed on.
    EXPECT_EQ(mRun->counters().contactsTotal, 1);
    EXPECT_TRUE(mRun->counters().stopRequested);
    EXPECT_EQ(handedOn, 0);
}

TEST_F(WalkFixture, APipelineCancelEndsTheWalk)
{
    showFolder(mContacts);
    mRun.emplace(true);
    QStringList visited;
    ScopeWalk walker(mSession, *mRun, mProgress,
                     [&](const ContactItemPtr &contact, const ContactPlace &) {
                         visited << contact->FirstName().value();
                         mRun->requestStop();
                         return ChangeOutcome::Cancelled;
                     });
    walker.count(Scope::Folders);
    mProgress.setMaximum(mRun->counters().contactsTotal);
    EXPECT_FALSE(walker.work(Scope::Folders));
    EXPECT_EQ(visited, QStringList{u"Anna"_s});
    EXPECT_EQ(mProgress.processLine, u"Initialisierung - bitte warten..."_s);
}

namespace {

// Records the path of every report it is asked to show and always answers Started.
class RecordingViewer final : public ReportViewer
{
public:
    ViewerStart start(ViewerKind, const QString &reportPath) override
    {
        opened << reportPath;
        return ViewerStart::Started;
    }
    qint64 raiseViewerWindow() override { return 0; }
    QStringList opened;
};

} // namespace

using RunDriverTest = WalkFixture;

TEST_F(RunDriverTest, APreviewWritesAReportAndChangesNothing)
{
    showFolder(mContacts);
    set(Key::Selection, u"Folders"_s);
    ProgressWindowModel progress(mSession.settings(), u"German"_s);
    StoredMainDialog dialog(mSession.settings());
    RecordingViewer viewer;
    const QString folder = mDir.filePath(u"reports"_s);
    RunDriver driver(mSession, dialog, progress, viewer, folder);

    driver.CommandButtonPreview_Click({});

    ASSERT_EQ(viewer.opened.size(), 1);
    QFile report(viewer.opened.first());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(text.contains(u"o Auswahl: \t\tAktueller Ordner inkl. Unterordner\r\n"_s));
    EXPECT_TRUE(text.contains(u"Speichern unter\t  neu:\tMuster, Anna\r\n"_s)) << qPrintable(text);
    EXPECT_TRUE(text.endsWith(u"Bearbeitete Kontakte:\t3\r\nZu ändernde Kontakte:\t3\r\n"_s));
    // The report's file name carries a number in parentheses; this is the first report in a fresh
    // folder.
    EXPECT_EQ(QFileInfo(viewer.opened.first()).fileName(), u"Quillmend(001).txt"_s);
    // The progress window closed for the viewer; the contacts are as they were.
    EXPECT_FALSE(progress.isOpen());
    for (const auto &item : itemsOf(mContacts)) {
        if (auto contact = std::dynamic_pointer_cast<ContactItem>(item)) {
            EXPECT_TRUE(contact->FileAs().value().isEmpty());
        }
    }
    // A preview leaves the Runs counter unchanged at zero.
    EXPECT_EQ(GetSetting(Key::Runs), u"0"_s);
}

TEST_F(RunDriverTest, ARealRunAsksItsQuestionsAndCountsItself)
{
    showFolder(mContacts);
    set(Key::Selection, u"Store"_s);
    ProgressWindowModel progress(mSession.settings(), u"German"_s);
    StoredMainDialog dialog(mSession.settings());
    RecordingViewer viewer;
    RunDriver driver(mSession, dialog, progress, viewer, mDir.filePath(u"reports"_s));

    // No to the whole-store question: nothing happens, the next run asks again.
    mDialogs = std::make_shared<ScriptedDialogService>(QList<MessageAnswer>{MessageAnswer::No});
    Dialogs::set(mDialogs);
    driver.CommandButtonRun_Click({});
    ASSERT_EQ(mDialogs->requests().size(), 1);
    EXPECT_EQ(mDialogs->requests().first().text,
              u"Möchten Sie wirklich den gesamten Speicher \"Persönliche Ordner\" ändern?"_s);
    // The whole-store question is asked with its second button as the default.
    EXPECT_EQ(mDialogs->requests().first().defaultButton, 2);
    // The run counter rises to 1 even though No changed nothing, and the backup warning stays on
    // for the next run.
    EXPECT_EQ(GetSetting(Key::Runs), u"1"_s);
    EXPECT_TRUE(GetBoolSetting(Key::ShowBackupWarning));
    EXPECT_FALSE(dialog.isLocked());

    // Yes and Yes to the backup advice: the store's contact folders are changed.
    mDialogs = std::make_shared<ScriptedDialogService>(
        QList<MessageAnswer>{MessageAnswer::Yes, MessageAnswer::Yes});
    Dialogs::set(mDialogs);
    driver.CommandButtonRun_Click({});
    ASSERT_EQ(mDialogs->requests().size(), 2);
    EXPECT_EQ(mDialogs->requests()[1].title, u"Sicherheitshinweis"_s);
    EXPECT_FALSE(GetBoolSetting(Key::ShowBackupWarning));
    // Store scope without Archiv: Anna, Bert, Carl and Fritz, so four are changed. A real run
    // opens no viewer.
    EXPECT_EQ(driver.lastRun().contactsChanged, 4);
    EXPECT_EQ(progress.modeLine(), u"Kontakte werden geändert - beendet!"_s);
    EXPECT_TRUE(progress.isExitVisible());
    EXPECT_EQ(std::dynamic_pointer_cast<ContactItem>(itemsOf(mContacts).first())->FileAs().value(),
              u"Muster, Anna"_s);
    EXPECT_EQ(GetSetting(Key::Runs), u"2"_s);
    EXPECT_TRUE(viewer.opened.isEmpty());
}

TEST_F(RunDriverTest, ScopeChecksRefuseBeforeAnyWindowOpens)
{
    const struct
    {
        QString scope;
        bool mailFolder;
        QString message;
    } cases[] = {
        {u"Folder"_s, true, u"Bitte wählen Sie einen Kontakteordner aus.\t"_s},
        {u"Selection"_s, false, u"Bitte wählen Sie einen Kontakt oder mehrere Kontakte aus.\t"_s},
    };
    for (const auto &row : cases) {
        // The Folder row shows deleted items, which is not a contacts folder. The Selection row
        // shows Contacts with nothing selected.
        showFolder(row.mailFolder ? defaultFolder(DefaultFolder::DeletedItems) : mContacts);
        set(Key::Selection, row.scope);
        mDialogs = std::make_shared<ScriptedDialogService>();
        Dialogs::set(mDialogs);
        ProgressWindowModel progress(mSession.settings(), u"German"_s);
        StoredMainDialog dialog(mSession.settings());
        RecordingViewer viewer;
        RunDriver driver(mSession, dialog, progress, viewer, mDir.filePath(u"reports"_s));
        driver.CommandButtonPreview_Click({});
        ASSERT_EQ(mDialogs->requests().size(), 1) << qPrintable(row.scope);
        EXPECT_EQ(mDialogs->requests().first().text, row.message);
        // Refused before any report is begun: the reports folder is never created.
        EXPECT_FALSE(QDir(mDir.filePath(u"reports"_s)).exists());
        // Closing the progress model ends each row, so the next row starts with a closed window.
        progress.close(false);
    }
}

TEST_F(RunDriverTest, ShiftAndCtrlStoreTheDisplayAsModes)
{
    ProgressWindowModel progress(mSession.settings(), u"English"_s);
    StoredMainDialog dialog(mSession.settings());
    RecordingViewer viewer;
    mSession.setLanguage(u"English"_s);
    RunDriver driver(mSession, dialog, progress, viewer, mDir.filePath(u"reports"_s));
    // The first flag alone passes the check and stores "e-mail address only" without "name only".
    EXPECT_TRUE(driver.CheckDisplayAsKeys({true, false}));
    EXPECT_TRUE(GetBoolSetting(Key::EmailAddressOnly));
    EXPECT_FALSE(GetBoolSetting(Key::NameOnly));
    // Both flags together fail the check, store "name only" and raise the single message that both
    // keys were pressed.
    EXPECT_FALSE(driver.CheckDisplayAsKeys({true, true}));
    EXPECT_TRUE(GetBoolSetting(Key::NameOnly));
    ASSERT_EQ(mDialogs->requests().size(), 1);
    EXPECT_TRUE(mDialogs->requests().first().text.startsWith(
        u"The SHIFT and the STRG key were pressed at the same time.\r\n\r\nSHIFT = "_s));
}

TEST_F(WalkFixture, ConflictItemsAreCountedAndShownButNeverHandedOn)
{
    showFolder(mContacts);
    auto items = itemsOf(mContacts);
    auto bert = std::dynamic_pointer_cast<ContactItem>(items[1]);
    // A conflict mark on Bert: he is counted, visited and shown on the contact line, but the
    // callback never gets him.
    ASSERT_TRUE(bert->setProperty(u"IsConflict"_s, true).ok());
    ASSERT_TRUE(bert->Save().ok());

    EXPECT_EQ(walk(Scope::Folder), QStringList{u"Anna@Persönliche Ordner"_s});
    // The list is not counted, so the total is two: Anna and the conflict Bert.
    EXPECT_EQ(mRun->counters().contactsTotal, 2);
    EXPECT_EQ(mRun->counters().contactsVisited, 2);
    EXPECT_EQ(mProgress.contactLine, u"Kontakt: "_s + bert->Subject().value());
    EXPECT_EQ(mProgress.barValue, 2);
}

// A host of version 9 has no conflict items: reading the mark fails with 438, and every
// contact goes on to the pipeline.
class Version9WalkTest : public PipelineFixture
{
protected:
    // The secure session of a version 9 host logs on to the default profile by itself.
    void SetUp() override
    {
        PipelineFixture::SetUp();
        // The version 9 host finds its profile through this variable; TearDown removes it so later
        // tests do not see it.
        qputenv("QUILLMEND_PROFILE", QFile::encodeName(profileDir()));
    }
    void TearDown() override
    {
        qunsetenv("QUILLMEND_PROFILE");
        PipelineFixture::TearDown();
    }
};

TEST_F(Version9WalkTest, EveryContactIsHandedOnWithoutAConflictTest)
{
    // The second argument sets the host version; this host has no conflict property.
    startHost(u"English"_s, u"9.0.0.2711"_s);
    auto contacts = defaultFolder(DefaultFolder::Contacts);
    for (const QString &name : {u"Anna"_s, u"Bert"_s}) {
        auto contact = newContact(contacts);
        ASSERT_TRUE(contact->setFirstName(name).ok());
        ASSERT_TRUE(contact->Save().ok());
    }
    // Reading the conflict mark fails as not supported, yet the walk below still hands on both
    // contacts.
    EXPECT_EQ(itemsOf(contacts).first()->IsConflict().error().kind, ErrorKind::NotSupported);
    auto explorer = mApplication->Explorers()->Add(contacts).value();
    ASSERT_TRUE(explorer->Activate().ok());

    RecordingProgress progress;
    QStringList visited;
    mRun.emplace(true);
    ScopeWalk walker(mSession, *mRun, progress,
                     [&](const ContactItemPtr &contact, const ContactPlace &) {
                         visited << contact->FirstName().value();
                         return ChangeOutcome::Unchanged;
                     });
    walker.count(Scope::Folder);
    progress.setMaximum(mRun->counters().contactsTotal);
    EXPECT_TRUE(walker.work(Scope::Folder));
    EXPECT_EQ(visited, (QStringList{u"Anna"_s, u"Bert"_s}));
    EXPECT_EQ(progress.processLine, u"Progress (2/2) - To change: 0"_s);
}

TEST_F(WalkFixture, EachContactIsHandedOnWithTheFolderItSitsIn)
{
    // Only scopes that span several folders, since in these the folder handed on could differ from
    // the one the contact sits in.
    for (const Scope scope : {Scope::Folders, Scope::Store, Scope::Outlook}) {
        showFolder(mContacts);
        mRun.emplace(true);
        QStringList mismatches;
        int handedOn = 0;
        ScopeWalk walker(mSession, *mRun, mProgress,
                         [&](const ContactItemPtr &contact, const ContactPlace &place) {
                             ++handedOn;
                             const QString parent = contact->Parent().value()->Name().value();
                             if (place.folderName != parent)
                                 mismatches << contact->FirstName().value() + u": "_s +
                                                   place.folderName + u" for "_s + parent;
                             return ChangeOutcome::Unchanged;
                         });
        walker.count(scope);
        mProgress.setMaximum(mRun->counters().contactsTotal);
        EXPECT_TRUE(walker.work(scope)) << scopeTextOf(scope).toStdString();
        // More than one contact must be handed on, so an empty walk cannot pass the mismatch check
        // by default.
        EXPECT_GT(handedOn, 1) << scopeTextOf(scope).toStdString();
        EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join(u"; "_s).toStdString();
    }
}

TEST(ProgressTextTest, EveryFormWithAnyCount)
{
    const struct
    {
        qint32 visited, maximum, changed;
        bool preview;
        QString language, expected;
    } rows[] = {
        {0, 0, 0, true, u"English"_s, u"Progress (0/0) - To change: 0"_s},
        {12, 40, 3, false, u"English"_s, u"Progress (12/40) - Changed: 3"_s},
        {9, 10, 10, true, u"German"_s, u"Fortschritt (9/10) - Zu ändern: 10"_s},
        {1234567, 2147483647, 1000000, false, u"German"_s,
         u"Fortschritt (1234567/2147483647) - Geändert: 1000000"_s},
        {-1, 5, 0, true, u"English"_s, u"Progress (-1/5) - To change: 0"_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ScopeWalk::progressText(row.visited, row.maximum, row.changed, row.preview,
                                          row.language),
                  row.expected);
}
