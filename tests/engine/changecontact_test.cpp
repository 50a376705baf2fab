/*
 * Runs single contacts through the contact change pipeline on a profile the fixture creates, and
 * checks what is saved, reported, asked and counted. Each test starts the host, switches stages on
 * with onlyStages and writes settings with set. It then saves a contact from a Fields row and
 * calls changeInRun, and reads the result back with stored. Scripted dialog and question services
 * give their answers in a fixed order and record every request, so the tests can check both the
 * effect of an answer and the question that was asked. The language and host version passed to
 * startHost select behaviour that differs between hosts.
 */
#include "batch/sessionparts.h"
#include "pipelinefixture.h"

#include "batch/previewreport.h"
#include "core/host/appointmentitem.h"
#include "engine/changecontact.h"

#include <QDir>

#include <optional>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

// A failed open is recorded as a test failure. readAll then returns no bytes, so the report checks
// that follow fail as well.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

using ChangeContactTest = PipelineFixture;

TEST_F(ChangeContactTest, NothingToChangeMeansNoSave)
{
    startHost();
    // In these tests the five switches turn on name assignment, title, full name, File as and
    // display name, in that order.
    onlyStages(false, true, false, true, false);
    // This contact already has a title, and its File as is in the form the File as stage would
    // write, so neither stage finds anything to change.
    const Fields before{u"Mr."_s, u"Hans"_s, {}, u"Müller"_s, {}, {}, u"Müller, Hans"_s, {}, {}};
    auto contact = savedContact(before);
    set(Key::Preview, false);

    EXPECT_TRUE(changeInRun(contact, u"Mailbox"_s));
    EXPECT_EQ(mRun->counters().contactsChanged, 0);
    // isDirty staying false shows that no field was even set in memory, not only that the contact
    // was not saved.
    EXPECT_FALSE(contact->isDirty());
    EXPECT_TRUE(stored(contact) == before);
}

TEST_F(ChangeContactTest, RealRunWritesTitleFileAsAndDisplayNameAndSaves)
{
    startHost();
    onlyStages(false, true, false, true, true);
    set(Key::Preview, false);
    // In the Fields rows the third and fifth slots stay empty. The rest are title, first, last,
    // company, File as, first address and its display name.
    auto contact = savedContact({{},
                                 u"Hans"_s,
                                 {},
                                 u"Müller"_s,
                                 {},
                                 {},
                                 u"Hans Müller"_s,
                                 u"hans@example.org"_s,
                                 u"hans@example.org"_s});

    EXPECT_TRUE(changeInRun(contact, u"Mailbox"_s));
    const Fields after = stored(contact);
    // Mr. comes from the first name, File as becomes last-comma-first, and the display name, which
    // was only the address, becomes the names followed by the address in brackets.
    EXPECT_EQ(after.title, u"Mr."_s);
    EXPECT_EQ(after.fileAs, u"Müller, Hans"_s);
    EXPECT_EQ(after.display1, u"Müller Hans (hans@example.org)"_s);
    EXPECT_EQ(mRun->counters().contactsChanged, 1);
    // A real run without the confirm setting asks nothing.
    EXPECT_TRUE(mDialogs->requests().isEmpty());
}

TEST_F(ChangeContactTest, PreviewWritesTheBlockAndLeavesTheContactAlone)
{
    startHost();
    onlyStages(false, true, false, true, true);
    set(Key::Preview, true);
    const Fields before{
        {}, u"Hans"_s, {}, u"Müller"_s, {}, {}, u"Hans Müller"_s, u"hans@example.org"_s, {}};
    auto contact = savedContact(before);
    // A preview run writes blocks to the report instead of saving. The report is opened here
    // because changeContactOfRun is called directly with the run, the settings and the pipeline.
    mRun.emplace(true);
    const QString reportPath = mDir.filePath(u"report.txt"_s);
    ASSERT_TRUE(mRun->report().open(reportPath).ok());

    EXPECT_TRUE(changeContactOfRun(contact, u"Mailbox"_s, *mRun, storedSettings(), pipeline()));
    EXPECT_TRUE(mRun->report().close().ok());

    // In a preview the stored fields stay as they were, yet the contact still counts as changed.
    EXPECT_TRUE(stored(contact) == before);
    EXPECT_EQ(mRun->counters().contactsChanged, 1);
    const QByteArray report = fileContent(reportPath);
    // The block starts with a 65-dash rule and a Store line using tab separators and CRLF line
    // ends. It closes with the same rule and two empty lines.
    EXPECT_TRUE(
        report.startsWith(QByteArray(QByteArray(65, '-') + "\r\nStore:\t\t\tMailbox\t\t\r\n")));
    EXPECT_TRUE(report.contains("Title\t\tnew:\tMr.\r\n"));
    EXPECT_TRUE(report.contains("File as\t\told:\tHans M\xc3\xbcller\r\n"));
    EXPECT_TRUE(report.endsWith(QByteArray(QByteArray(65, '-') + "\r\n\r\n\r\n")));
}

TEST_F(ChangeContactTest, ASalutationIsNeverReplacedAndCompaniesGetTheirs)
{
    // German is chosen so the added titles are the German words, Firma and Frau.
    startHost(u"German"_s);
    onlyStages(false, true, false, false, false);
    // Maria is in both US tables; without doubts the smaller rank decides.
    set(Key::CheckBoxAskTitle, false);
    set(Key::Preview, false);
    auto titled = savedContact({u"Dr."_s, u"Maria"_s, {}, u"Schmidt"_s, {}, {}, {}, {}, {}});
    auto company = savedContact({{}, u"Hans"_s, {}, {}, {}, u"ACME"_s, {}, {}, {}});
    auto woman = savedContact({{}, u"Maria"_s, {}, u"Schmidt"_s, {}, {}, {}, {}, {}});

    // The existing Dr. is kept. A contact with a company and no names gets the company title.
    // Maria gets Frau without a question, because ask-title is off.
    for (const auto &contact : {titled, company, woman})
        EXPECT_TRUE(changeInRun(contact, u"Postfach"_s));
    EXPECT_EQ(stored(titled).title, u"Dr."_s);
    EXPECT_EQ(stored(company).title, u"Firma"_s);
    EXPECT_EQ(stored(woman).title, u"Frau"_s);
    EXPECT_TRUE(mQuestions->titleQuestions().isEmpty());
}

TEST_F(ChangeContactTest, UnknownFirstNamesAreAskedAboutEvenWithoutDoubts)
{
    startHost();
    onlyStages(false, true, false, false, false);
    set(Key::CheckBoxAskTitle, false);
    set(Key::Preview, false);
    // The script holds no name answers and one title answer, Family, which the test expects to be
    // written as the title.
    mQuestions = std::make_shared<ScriptedQuestions>(QStringList{}, QStringList{u"Family"_s});
    setQuestionDialogs(mSession, mQuestions);
    // Without a first name the title cannot come from the name tables, so the title question is
    // asked even though ask-title is off.
    auto noFirstName = savedContact({{}, {}, {}, u"Smith"_s, {}, {}, u"Smith"_s, {}, {}});

    EXPECT_TRUE(changeInRun(noFirstName, u"Mailbox"_s));
    ASSERT_EQ(mQuestions->titleQuestions().size(), 1);
    EXPECT_EQ(mQuestions->titleQuestions().first().caption, u"Add missing title"_s);
    EXPECT_EQ(mQuestions->titleQuestions().first().contactText, u"Smith"_s);
    EXPECT_EQ(stored(noFirstName).title, u"Family"_s);
}

TEST_F(ChangeContactTest, NamesWrittenWithoutTheirCommas)
{
    startHost(u"German"_s);
    // The German first-name setting declares that the first-name field holds the last name
    // followed by the first name.
    onlyStages(true, false, false, false, false);
    set(Key::ComboBoxFirstNameGerman, u"Nachname Vorname"_s);
    set(Key::ComboBoxLastNameGerman, QString());
    set(Key::Preview, false);
    // The comma after the last name is dropped when the field is split, so "Müller, Hans" gives
    // first name Hans and last name Müller.
    auto contact = savedContact({{}, u"Müller, Hans"_s, {}, {}, {}, {}, {}, {}, {}});

    EXPECT_TRUE(changeInRun(contact, u"Postfach"_s));
    const Fields after = stored(contact);
    EXPECT_EQ(after.first, u"Hans"_s);
    EXPECT_EQ(after.last, u"Müller"_s);
}

TEST_F(ChangeContactTest, OneDeclaredFieldNeverOverwritesAFilledUndeclaredOne)
{
    startHost(u"German"_s);
    // Only the first-name field is declared here, and the last-name setting is empty.
    onlyStages(true, false, false, false, false);
    set(Key::ComboBoxFirstNameGerman, u"Vorname Nachname"_s);
    set(Key::ComboBoxLastNameGerman, QString());
    set(Key::Preview, false);
    // Splitting "Hans Müller" would overwrite the filled last name Meier, so the whole contact is
    // left as it was.
    const Fields before{{}, u"Hans Müller"_s, {}, u"Meier"_s, {}, {}, {}, {}, {}};
    auto contact = savedContact(before);

    EXPECT_TRUE(changeInRun(contact, u"Postfach"_s));
    EXPECT_TRUE(stored(contact) == before);
}

TEST_F(ChangeContactTest, ConfirmationAnswers)
{
    const struct
    {
        const char *name;
        MessageAnswer answer;
        bool result;
        bool saved;
        bool stop;
    } cases[] = {
        {"yes", MessageAnswer::Yes, true, true, false},
        {"no", MessageAnswer::No, true, false, false},
        {"cancel", MessageAnswer::Cancel, false, false, true},
    };
    startHost();
    onlyStages(false, false, false, true, false);
    set(Key::Preview, false);
    set(Key::CheckBoxConfirm, true);
    // Each row starts a fresh run and a fresh dialog service holding one answer, so each row
    // counts only its own question.
    for (const auto &row : cases) {
        mRun.emplace(false);
        mDialogs = std::make_shared<ScriptedDialogService>(QList<MessageAnswer>{row.answer});
        mSession.setDialogs(mDialogs);
        // File as x differs from the computed "Müller, Hans", so the File as stage has a change to
        // confirm.
        auto contact = savedContact({{}, u"Hans"_s, {}, u"Müller"_s, {}, {}, u"x"_s, {}, {}});

        EXPECT_EQ(bool(changeInRun(contact, u"Mailbox"_s)), row.result) << row.name;
        // Yes saves the new File as. No keeps x but the call still succeeds. Cancel also requests
        // a stop and makes the call fail.
        EXPECT_EQ(stored(contact).fileAs, row.saved ? u"Müller, Hans"_s : u"x"_s) << row.name;
        EXPECT_EQ(mRun->isStopRequested(), row.stop) << row.name;
        ASSERT_EQ(mDialogs->requests().size(), 1) << row.name;
        const MessageRequest &question = mDialogs->requests().first();
        EXPECT_EQ(question.buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(question.defaultButton, 2);
        // The question uses a 75-dash rule and a Store line with two tabs, while the report block
        // uses 65 dashes and three tabs.
        EXPECT_TRUE(question.text.startsWith(QString(75, u'-') + u"\r\nStore:\t\tMailbox"_s));
        EXPECT_TRUE(question.text.endsWith(u"\r\n\r\nSave changes?"_s));
    }
}

TEST_F(ChangeContactTest, AutomaticModeNeitherPreviewsNorAsks)
{
    startHost();
    onlyStages(false, false, false, true, false);
    set(Key::Preview, true);
    set(Key::CheckBoxConfirm, true);
    auto contact = savedContact({{}, u"Hans"_s, {}, u"Müller"_s, {}, {}, u"x"_s, {}, {}});

    // The third argument puts the run in automatic mode. There both the preview and confirm
    // settings are ignored and the contact is saved without a dialog.
    EXPECT_TRUE(changeInRun(contact, u"Mailbox"_s, true));
    EXPECT_EQ(stored(contact).fileAs, u"Müller, Hans"_s);
    EXPECT_TRUE(mDialogs->requests().isEmpty());
}

TEST_F(ChangeContactTest, Version9HostsKeepTheirDisplayNames)
{
    // Under host version 9 the display name stage leaves the old display name in place, so nothing
    // is counted.
    startHost(u"English"_s, u"9.0.0.2711"_s);
    onlyStages(false, false, false, false, true);
    set(Key::Preview, false);
    auto contact = savedContact(
        {{}, u"Hans"_s, {}, u"Müller"_s, {}, {}, u"x"_s, u"hans@example.org"_s, u"old"_s});
    EXPECT_TRUE(changeInRun(contact, u"Mailbox"_s));
    EXPECT_EQ(stored(contact).display1, u"old"_s);
    EXPECT_EQ(mRun->counters().contactsChanged, 0);
}

TEST_F(ChangeContactTest, FullNameRecomposedAndFileAsKeptWhenItsStageIsOff)
{
    startHost();
    onlyStages(false, true, true, false, false);
    set(Key::Preview, false);
    auto contact = savedContact({{}, u"Hans"_s, {}, u"Müller"_s, {}, {}, u"  Keep Me  "_s, {}, {}});
    // The host keeps a full name as typed; this one has the same parts in another order.
    ASSERT_TRUE(contact->setFullName(u"Müller, Hans"_s).ok());
    // Setting File as again with its surrounding spaces and saving leaves the stored full name in
    // a different order from the first and last names.
    ASSERT_TRUE(contact->setFileAs(u"  Keep Me  "_s).ok());
    ASSERT_TRUE(contact->Save().ok());

    EXPECT_TRUE(changeInRun(contact, u"Mailbox"_s));
    const QString id = contact->EntryID().value();
    // The profile is opened a second time and the item is read by its entry ID, so the checks see
    // the saved values rather than the object held in memory.
    auto other = store::StoreApplication::open(profileDir()).value();
    auto again = std::dynamic_pointer_cast<host::ContactItem>(
        other->Session().value()->GetItemFromID(id).value());
    // The full name is rebuilt with the title the title stage added. The File as stage is off, yet
    // File as comes back trimmed.
    EXPECT_EQ(again->FullName().value(), u"Mr. Hans Müller"_s);
    EXPECT_EQ(again->FileAs().value(), u"Keep Me"_s);
}

TEST_F(ChangeContactTest, ASkippedSplitProposalIsNeverStored)
{
    startHost();
    onlyStages(true, false, false, true, false);
    set(Key::ComboBoxFirstNameEnglish, u"unknown"_s);
    set(Key::ComboBoxLastNameEnglish, u"unknown"_s);
    set(Key::Preview, false);
    // Neither word is a known first name: the lookups ask, get no usable answer, then the
    // first-name field is split and asked about again, and that answer is skip.
    mQuestions = std::make_shared<ScriptedQuestions>(QStringList{QString(), u"skip"_s});
    setQuestionDialogs(mSession, mQuestions);
    auto contact = savedContact({{}, u"Xq Zv"_s, {}, u"Wk"_s, {}, {}, u"x"_s, {}, {}});

    EXPECT_TRUE(changeInRun(contact, u"Mailbox"_s));
    EXPECT_EQ(mQuestions->nameQuestions().size(), 2);
    const Fields after = stored(contact);
    // Skip leaves both name fields as typed, and the File as stage builds its value from those
    // unchanged names.
    EXPECT_EQ(after.first, u"Xq Zv"_s);
    EXPECT_EQ(after.last, u"Wk"_s);
    // The File as stage still ran and saved the contact.
    EXPECT_EQ(after.fileAs, u"Wk, Xq Zv"_s);
}

TEST_F(ChangeContactTest, CancelInANameQuestionEndsTheContactAndTheRun)
{
    startHost();
    onlyStages(true, false, false, true, false);
    set(Key::ComboBoxFirstNameEnglish, u"unknown"_s);
    set(Key::ComboBoxLastNameEnglish, u"unknown"_s);
    set(Key::Preview, false);
    // Cancel is the first name answer, so no further question follows.
    mQuestions = std::make_shared<ScriptedQuestions>(QStringList{u"cancel"_s});
    setQuestionDialogs(mSession, mQuestions);
    const Fields before{{}, u"Peter"_s, {}, u"Paul"_s, {}, {}, u"x"_s, {}, {}};
    auto contact = savedContact(before);

    // Nothing is saved even though File as would change, and the run is asked to stop.
    EXPECT_FALSE(changeInRun(contact, u"Mailbox"_s));
    EXPECT_TRUE(mRun->isStopRequested());
    EXPECT_TRUE(stored(contact) == before);
    ASSERT_EQ(mQuestions->nameQuestions().size(), 1);
    // The first question asks about the word in the last-name field.
    EXPECT_EQ(mQuestions->nameQuestions().first().info, u"Is \"Paul\" the last name of:"_s);
}

TEST_F(ChangeContactTest, Version11RemovesTheBirthdayEntryOfReassignedNames)
{
    const QDateTime birthday(QDate(1980, 6, 15), QTime(0, 0));
    // Version 11 removes the matching birthday entry and version 12 keeps it. That is why each
    // version is tested on its own empty profile.
    for (const QString &version : {u"11.0.8169"_s, u"12.0.6423"_s}) {
        SecureSessionHolder::release();
        mApplication.reset();
        mDir.remove();
        // The session holder and the application of the previous pass are released before the
        // directory is emptied and made again, so the second version starts with an empty
        // calendar.
        ASSERT_TRUE(QDir().mkpath(mDir.path()));
        startHost(u"German"_s, version);
        onlyStages(true, false, false, false, false);
        set(Key::ComboBoxFirstNameGerman, u"Nachname"_s);
        set(Key::ComboBoxLastNameGerman, u"Vorname"_s);
        set(Key::Preview, false);
        // The entry starts at the contact's birthday at midnight, and its subject is one of the
        // German birthday wordings for these two names.
        auto entry = std::dynamic_pointer_cast<host::AppointmentItem>(
            defaultFolder(host::DefaultFolder::Calendar)->Items().value()->Add().value());
        ASSERT_TRUE(entry->setSubject(u"Geburtstag von Hans Müller"_s).ok());
        ASSERT_TRUE(entry->setStart(birthday).ok());
        ASSERT_TRUE(entry->Save().ok());
        auto contact = savedContact({{}, u"Müller"_s, {}, u"Hans"_s, {}, {}, {}, {}, {}});
        ASSERT_TRUE(contact->setBirthday(birthday).ok());
        ASSERT_TRUE(contact->Save().ok());

        EXPECT_TRUE(changeInRun(contact, u"Postfach"_s));
        EXPECT_EQ(stored(contact).first, u"Hans"_s);
        // removed is true only when no item is left in the calendar.
        const bool removed = itemsOf(defaultFolder(host::DefaultFolder::Calendar)).isEmpty();
        EXPECT_EQ(removed, version.startsWith(u"11")) << qPrintable(version);
    }
}

TEST_F(ChangeContactTest, OverlongAndOddNamesGoThroughWhole)
{
    startHost();
    onlyStages(true, true, true, true, true);
    set(Key::ComboBoxFirstNameEnglish, u"Firstname Lastname"_s);
    set(Key::ComboBoxLastNameEnglish, QString());
    set(Key::Preview, false);

    // A first word of 100000 characters must still split into first and last names and be filed
    // last-comma-first.
    const QString longName(100'000, u'x');
    auto overlong =
        savedContact({{}, longName + u" Long"_s, {}, {}, {}, {}, {}, u"a@example.org"_s, {}});
    EXPECT_TRUE(changeInRun(overlong, u"Mailbox"_s));
    EXPECT_EQ(stored(overlong).first, longName);
    EXPECT_EQ(stored(overlong).last, u"Long"_s);
    EXPECT_EQ(stored(overlong).fileAs, u"Long, "_s + longName);

    // A lone surrogate is no text in any encoding, a tab no word separator.
    auto odd = savedContact(
        {{}, u"Ann"_s + QChar(0xd800) + u"a\t\u00a0Smith"_s, {}, {}, {}, {}, {}, {}, {}});
    EXPECT_TRUE(changeInRun(odd, u"Mailbox"_s));
    // Only the start of the first name is checked. The last name shows that the split still
    // happened across the tab and the no-break space.
    EXPECT_TRUE(stored(odd).first.startsWith(u"Ann"_s));
    EXPECT_EQ(stored(odd).last, u"Smith"_s);
}

TEST_F(ChangeContactTest, TheOutcomeNamesWhatBecameOfTheContact)
{
    const struct
    {
        const char *name;
        QString storedFileAs;
        bool preview;
        std::optional<MessageAnswer> confirmation;
        ChangeOutcome outcome;
        qint32 counted;
    } cases[] = {
        {"nothing to change", u"Müller, Hans"_s, false, {}, ChangeOutcome::Unchanged, 0},
        // The pipeline only hands the block back; the run counts it as a change.
        {"a preview", u"x"_s, true, {}, ChangeOutcome::ToPreview, 1},
        {"saved", u"x"_s, false, {}, ChangeOutcome::Saved, 1},
        {"confirmed", u"x"_s, false, MessageAnswer::Yes, ChangeOutcome::Saved, 1},
        {"answered no", u"x"_s, false, MessageAnswer::No, ChangeOutcome::NotSaved, 0},
        {"cancelled", u"x"_s, false, MessageAnswer::Cancel, ChangeOutcome::Cancelled, 0},
    };
    startHost();
    onlyStages(false, false, false, true, false);
    // Rows without a confirmation still get a Yes, but confirm is off for them, so it is never
    // asked.
    for (const auto &row : cases) {
        set(Key::Preview, row.preview);
        set(Key::CheckBoxConfirm, row.confirmation.has_value());
        mRun.emplace(row.preview);
        mSession.setDialogs(std::make_shared<ScriptedDialogService>(
            QList<MessageAnswer>{row.confirmation.value_or(MessageAnswer::Yes)}));
        auto contact =
            savedContact({{}, u"Hans"_s, {}, u"Müller"_s, {}, {}, row.storedFileAs, {}, {}});

        // The outcome names the path taken: Unchanged when nothing differs, ToPreview in a preview
        // run, and otherwise Saved, NotSaved or Cancelled depending on the answer.
        const ContactChange change = changeInRun(contact, u"Mailbox"_s);
        EXPECT_EQ(change.outcome(), row.outcome) << row.name;
        EXPECT_EQ(mRun->counters().contactsChanged, row.counted) << row.name;
        EXPECT_EQ(mRun->isStopRequested(), row.outcome == ChangeOutcome::Cancelled) << row.name;
        // Only a preview hands back a block. It carries the new File as and where the contact
        // lives, while the stored File as stays x.
        if (row.outcome == ChangeOutcome::ToPreview) {
            EXPECT_EQ(change.block().newFileAs, u"Müller, Hans"_s);
            EXPECT_EQ(change.block().storeName, u"Mailbox"_s);
            EXPECT_EQ(change.block().folderName, contact->Parent().value()->Name().value());
            EXPECT_EQ(stored(contact).fileAs, row.storedFileAs);
        }
    }
}
