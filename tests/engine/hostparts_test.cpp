/*
 * Runs the engine's host-facing rules against a freshly created profile. The rules covered are
 * birthday and anniversary removal from the calendar, contact summaries, template field values,
 * the field catalogue, the stored text box format and detection of an extra contact store. SetUp
 * starts the host, and each test fills the default folders through addEntry or the fixture's
 * newContact. It then calls one rule and checks either the returned text or what the folders hold
 * afterwards. TearDown calls ErrorReporting::release before the fixture's own teardown closes the
 * run's report.
 */
#include "pipelinefixture.h"

#include "core/errorreporter.h"
#include "core/host/contactproperties.h"
#include "core/host/properties.h"
#include "core/securesessionholder.h"
#include "engine/calendarcleanup.h"
#include "engine/contactsummary.h"
#include "engine/templatefields.h"
#include "engine/usertemplate.h"

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

// Midnight on a fixed date serves both as the entries' start and as the birthday the removal rules
// match. An entry dated a year later therefore differs only in its year.
const QDateTime Birthday(QDate(1980, 6, 15), QTime(0, 0));

} // namespace

// The rules that read or change the host, run against a real profile.
class HostPartsTest : public PipelineFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp must come first: it sets the locale, the session scope, the scripted
        // dialogs and the secure components that startHost wires into the host and the secure
        // session.
        PipelineFixture::SetUp();
        startHost();
    }
    void TearDown() override
    {
        // Runs before the base teardown, which closes the current run's report and drops the
        // session scope.
        ErrorReporting::release();
        PipelineFixture::TearDown();
    }

    // Creates an appointment in the default calendar with only a subject and a start, and saves it
    // so that the rules and later listings see it.
    host::AppointmentItemPtr addEntry(const QString &subject, const QDateTime &start)
    {
        auto item = defaultFolder(host::DefaultFolder::Calendar)->Items().value()->Add().value();
        auto entry = std::dynamic_pointer_cast<host::AppointmentItem>(item);
        EXPECT_TRUE(entry);
        EXPECT_TRUE(entry->setSubject(subject).ok());
        EXPECT_TRUE(entry->setStart(start).ok());
        EXPECT_TRUE(entry->Save().ok());
        return entry;
    }

    // Subjects come in the order itemsOf yields the calendar's items, and the removal tests
    // compare against the order the entries were added.
    QStringList calendarSubjects()
    {
        QStringList subjects;
        for (const host::ItemPtr &item : itemsOf(defaultFolder(host::DefaultFolder::Calendar)))
            subjects.append(item->Subject().value());
        return subjects;
    }

    QString contactsStoreName()
    {
        // Takes the name of the store at index 1 of the session's folders, which the summary tests
        // expect on the contact's store line.
        return session()->Folders().value()->Item(1).value()->Name().value();
    }
};

// Three entries share the birthday and one is a year later, and each call removes at most one
// match. The first call takes the German entry written last name first, and the second takes the
// English "Birthday" entry. The entry with another first name and the comma entry on the later
// date are never taken. The third call finds nothing left to match and still returns success.
TEST_F(HostPartsTest, RemovesTheFirstMatchingBirthdayEntryOnly)
{
    addEntry(u"Geburtstag von Eva Müller"_s, Birthday);
    addEntry(u"Geburtstag von Müller Hans"_s, Birthday);
    addEntry(u"Hans Müller's Birthday"_s, Birthday);
    addEntry(u"Geburtstag von Müller, Hans"_s, Birthday.addYears(1));

    EXPECT_TRUE(RemoveBirthDay(*mApplication, Birthday, u"Hans"_s, u"Müller"_s, u""_s).ok());
    EXPECT_EQ(calendarSubjects(),
              (QStringList{u"Geburtstag von Eva Müller"_s, u"Hans Müller's Birthday"_s,
                           u"Geburtstag von Müller, Hans"_s}));

    EXPECT_TRUE(RemoveBirthDay(*mApplication, Birthday, u"Hans"_s, u"Müller"_s, u""_s).ok());
    EXPECT_EQ(calendarSubjects(),
              (QStringList{u"Geburtstag von Eva Müller"_s, u"Geburtstag von Müller, Hans"_s}));

    EXPECT_TRUE(RemoveBirthDay(*mApplication, Birthday, u"Hans"_s, u"Müller"_s, u""_s).ok());
    EXPECT_EQ(calendarSubjects().size(), 2);
}

TEST_F(HostPartsTest, RemovesTheAnniversaryEntryWithTheSuffix)
{
    // With a suffix, only the subject in the anniversary wording is removed, and the birthday
    // entry with the same name and date stays.
    addEntry(u"Hans Müller jr.'s Anniversary"_s, Birthday);
    addEntry(u"Geburtstag von Hans Müller jr."_s, Birthday);

    EXPECT_TRUE(RemoveAnniversary(*mApplication, Birthday, u"Hans"_s, u"Müller"_s, u"jr."_s).ok());
    EXPECT_EQ(calendarSubjects(), QStringList{u"Geburtstag von Hans Müller jr."_s});
}

TEST_F(HostPartsTest, NoBirthdayDeletesNothing)
{
    addEntry(u"Geburtstag von Hans"_s, Birthday);
    // host::noDate() as the birthday leaves nothing to match, so the call succeeds without
    // touching the calendar.
    EXPECT_TRUE(RemoveBirthDay(*mApplication, host::noDate(), u"Hans"_s, u""_s, u""_s).ok());
    EXPECT_EQ(calendarSubjects().size(), 1);
}

TEST_F(HostPartsTest, ADeletionTheStoreRefusesIsAFailureAndKeepsTheEntry)
{
    addEntry(u"Geburtstag von Müller Hans"_s, Birthday);
    ASSERT_TRUE(mApplication->session()
                    ->defaultStore()
                    .database()
                    .execute(u"PRAGMA query_only = 1"_s)
                    .ok());

    const Status removed = RemoveBirthDay(*mApplication, Birthday, u"Hans"_s, u"Müller"_s, u""_s);
    ASSERT_FALSE(removed.ok());
    // The database's read-only message must reach the returned Status's description, and the
    // stream prints it when the check fails.
    EXPECT_TRUE(removed.error().description.contains(u"readonly"_s))
        << qPrintable(removed.error().description);
    // The calendar is read again after reopen(), so the listing shows the entry as it was kept.
    reopen();
    EXPECT_EQ(calendarSubjects(), QStringList{u"Geburtstag von Müller Hans"_s});
}

TEST_F(HostPartsTest, SummaryOfAStoredContactInBothLanguages)
{
    auto contact = newContact();
    // The padded first name comes out trimmed on the Name line of both summaries.
    ASSERT_TRUE(contact->setFirstName(u" Ann "_s).ok());
    ASSERT_TRUE(contact->setLastName(u"Smith"_s).ok());
    ASSERT_TRUE(contact->setJobTitle(u"Buyer"_s).ok());
    ASSERT_TRUE(contact->setCompanyName(u"ACME"_s).ok());
    ASSERT_TRUE(contact->setHomeAddressCity(u"Bonn"_s).ok());
    ASSERT_TRUE(contact->setHomeAddressPostalCode(u"53111"_s).ok());
    ASSERT_TRUE(contact->setEmail1Address(u"ann@acme.example"_s).ok());
    ASSERT_TRUE(contact->setBirthday(Birthday).ok());
    ASSERT_TRUE(contact->Save().ok());
    const QString store = contactsStoreName();
    const QString folder = defaultFolder(host::DefaultFolder::Contacts)->Name().value();
    const QDate today(2024, 6, 15);

    // German writes the postal code before the city, and English writes the city first. Every line
    // ends in CRLF except the folder line, which comes last.
    EXPECT_EQ(GetContactDetails(contact, *mApplication, u"German"_s, today, hostAccessOf(mSession)),
              u" Name:\t  Ann Smith\r\n Position:\t  Buyer\r\n Firma:\t  ACME\r\n"
              u" Ort:\t  53111 Bonn\r\n E-Mail:\t  ann@acme.example\r\n Alter:\t  45 Jahre\r\n"
              u" Speicher:  "_s +
                  store + u"\r\n Ordner:\t  "_s + folder);
    EXPECT_EQ(
        GetContactDetails(contact, *mApplication, u"English"_s, today, hostAccessOf(mSession)),
        u" Name:\t  Ann Smith\r\n Position:\t  Buyer\r\n Company: ACME\r\n"
        u" City:\t  Bonn 53111\r\n E-Mail:\t  ann@acme.example\r\n Age:\t  45 Years\r\n"
        u" Store:\t  "_s +
            store + u"\r\n Folder:\t  "_s + folder);

    // A walk hands down the folder it knows: the same summary without looking it up.
    const KnownFolder known{
        GetFolderPath(contact->Parent().value(), *mApplication, mSession.secureSession().get()),
        folder};
    // The summary built from a handed-down KnownFolder must equal the one that looks the folder up
    // itself.
    EXPECT_EQ(
        GetContactDetails(contact, *mApplication, u"German"_s, today, hostAccessOf(mSession),
                          known),
        GetContactDetails(contact, *mApplication, u"German"_s, today, hostAccessOf(mSession)));
}

TEST_F(HostPartsTest, SummaryWithoutTheSecureContactFollowsTheReporter)
{
    auto contact = newContact();
    ASSERT_TRUE(contact->setLastName(u"Smith"_s).ok());
    ASSERT_TRUE(contact->setEmail1Address(u"smith@acme.example"_s).ok());
    ASSERT_TRUE(contact->Save().ok());
    // An empty registry has no secure components, so the summary cannot use the secure contact and
    // must go through the reporter.
    ComponentRegistry withoutComponents;
    const QString folder = defaultFolder(host::DefaultFolder::Contacts)->Name().value();

    // With a single false answer scripted, the reporter lets the summary go on. The result is the
    // plain last name plus the store and folder lines, after exactly one report with the expected
    // source and number.
    auto goOn = std::make_shared<ScriptedErrorReporter>(QList<bool>{false});
    EXPECT_EQ(
        GetContactDetails(contact, *mApplication, u"German"_s, QDate(2024, 1, 1),
                          HostAccess{goOn.get(), &withoutComponents, mSession.secureSession()}),
        u" Smith\r\n Speicher:  "_s + contactsStoreName() + u"\r\n Ordner:\t  "_s + folder);
    ASSERT_EQ(goOn->reports().size(), 1);
    EXPECT_EQ(goOn->reports().first().source, u"basChange4.GetContactDetails"_s);
    EXPECT_EQ(goOn->reports().first().number, 429);

    // Scripted to answer true, the reporter ends the summary: the result is empty, yet the single
    // report is still made.
    auto end = std::make_shared<ScriptedErrorReporter>(QList<bool>{true});
    EXPECT_EQ(
        GetContactDetails(contact, *mApplication, u"German"_s, QDate(2024, 1, 1),
                          HostAccess{end.get(), &withoutComponents, mSession.secureSession()}),
        u""_s);
    EXPECT_EQ(end->reports().size(), 1);
}

TEST_F(HostPartsTest, TemplateValuesOfAStoredContact)
{
    // The default locale is process-wide, so the birthday row's expected text is formatted here in
    // German, the way the rule formats it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto contact = newContact();
    ASSERT_TRUE(contact->setFirstName(u"Hans"_s).ok());
    ASSERT_TRUE(contact->setLastName(u"Müller"_s).ok());
    ASSERT_TRUE(contact->setHomeAddressCity(u"Bonn"_s).ok());
    ASSERT_TRUE(contact->setHomeAddressPostalCode(u"53111"_s).ok());
    ASSERT_TRUE(contact->setEmail2Address(u"hans@web.example"_s).ok());
    // Raw property values are used here: gender 2 reads back as "(m)" and sensitivity 2 as the
    // private label in each language.
    ASSERT_TRUE(contact->setProperty(u"Gender"_s, 2).ok());
    ASSERT_TRUE(contact->setProperty(u"Sensitivity"_s, 2).ok());
    ASSERT_TRUE(contact->setProperty(u"TelexNumber"_s, u"841234"_s).ok());
    // A user property is found both by its plain label and by the same label with the " (BCM)"
    // marker.
    auto status = contact->UserProperties()->Add(u"Gebiet"_s, host::UserPropertyType::Text);
    ASSERT_TRUE(status.ok());
    ASSERT_TRUE((*status)->setValue(u"Nord"_s).ok());
    ASSERT_TRUE(contact->Save().ok());

    struct Row
    {
        QString label, language, expected;
    };
    // Each row holds a template label, that label's language and the expected text. A label in the
    // wrong case or an empty label yields an empty string, and an unset birthday shows as the
    // host's no-date value in short format.
    const Row rows[] = {
        {u"Ort"_s, u"German"_s, u"Bonn"_s},
        {u"Postal Code"_s, u"English"_s, u"53111"_s},
        {u"E-Mail-Adresse"_s, u"German"_s, u"hans@web.example"_s},
        {u"Geschlecht"_s, u"German"_s, u"(m)"_s},
        {u"Gender"_s, u"English"_s, u"(m)"_s},
        {u"Privat (Kästchen)"_s, u"German"_s, u"Privat"_s},
        {u"Private (CheckBox)"_s, u"English"_s, u"Private"_s},
        {u"Geburtstag"_s, u"German"_s,
         QLocale().toString(host::noDate().date(), QLocale::ShortFormat)},
        {u"Telex"_s, u"English"_s, u"841234"_s},
        {u"Gebiet (BCM)"_s, u"German"_s, u"Nord"_s},
        {u"Gebiet"_s, u"German"_s, u"Nord"_s},
        {u"vorname"_s, u"German"_s, u""_s},
        {u""_s, u"German"_s, u""_s},
    };
    for (const Row &row : rows)
        EXPECT_EQ(GetContactValue(contact, row.label, row.language), row.expected)
            << qPrintable(row.label);

    // A business address, even one without a city, is the address in use.
    ASSERT_TRUE(contact->setProperty(u"BusinessAddressStreet"_s, u"Hauptstr. 1"_s).ok());
    // The city is now read from the business address, which has none, so it is empty even though
    // the home city is still stored.
    EXPECT_EQ(GetContactValue(contact, u"Ort"_s, u"German"_s), u""_s);
    EXPECT_EQ(GetContactValue(contact, u"Street"_s, u"English"_s), u"Hauptstr. 1"_s);
    // Puts back the English locale that the fixture's SetUp sets.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(HostPartsTest, EveryCatalogueFieldIsAPropertyOfAContact)
{
    auto contact = newContact();
    ASSERT_TRUE(contact->Save().ok());
    for (const QString &language : {u"German"_s, u"English"_s}) {
        // Each semicolon-separated catalogue label that maps to a host property must name one a
        // contact has. Labels of other kinds are skipped.
        for (const QString &label : GetFieldList(language, true, 12).split(u';')) {
            const std::optional<FieldSource> source = fieldSourceOf(label);
            if (!source || source->kind != FieldSource::Kind::Property)
                continue;
            EXPECT_TRUE(GetContactField(contact, source->name.toString()))
                << qPrintable(label) << " -> " << qPrintable(source->name.toString());
        }
    }
    // An unknown name is rejected, while the lower-case name is still found, so the lookup ignores
    // case.
    EXPECT_FALSE(GetContactField(contact, u"NoSuchProperty"_s));
    EXPECT_TRUE(GetContactField(contact, u"firstname"_s));
}

TEST_F(HostPartsTest, UserFormatFromTheStoredTemplate)
{
    auto contact = newContact();
    ASSERT_TRUE(contact->setFirstName(u"Hans"_s).ok());
    ASSERT_TRUE(contact->setLastName(u"Müller"_s).ok());
    ASSERT_TRUE(contact->Save().ok());

    // With no stored format, the default gives the first name then the last name.
    EXPECT_EQ(GetUserFormat(contact, mSession.settings(), u"German"_s), u"Hans Müller"_s);
    set(Key::TextBoxFormat, u"%Firma%\r\n%Nachname%, %Vorname%"_s);
    // The stored template fills its placeholders, and the empty company line is dropped together
    // with its line break.
    EXPECT_EQ(GetUserFormat(contact, mSession.settings(), u"German"_s), u"Müller, Hans"_s);
    ASSERT_TRUE(contact->setCompanyName(u"ACME Inc."_s).ok());
    // The English call still fills the German placeholders, and the company's trailing dot is
    // dropped.
    EXPECT_EQ(GetUserFormat(contact, mSession.settings(), u"English"_s),
              u"ACME Inc\r\nMüller, Hans"_s);
}

TEST_F(HostPartsTest, BusinessContactManagerIsFoundByItsFolders)
{
    EXPECT_FALSE(IsInstalledBCM(*mApplication));
    EXPECT_EQ(GetFieldList(*mApplication, u"German"_s).split(u';').size(), 110);

    // The extra store alone does not count: it is detected only once it holds an "Accounts"
    // contact folder.
    auto bcm = mApplication->session()->addStore(u"Business Contact Manager"_s);
    ASSERT_TRUE(bcm.ok());
    EXPECT_FALSE(IsInstalledBCM(*mApplication));
    ASSERT_TRUE((*bcm)->Folders().value()->Add(u"Accounts"_s, host::ItemType::Contact).ok());
    EXPECT_TRUE(IsInstalledBCM(*mApplication));
    // Detection adds entries to the catalogue: the German list grows from 110 to 123, 13 more, and
    // the English list has 122.
    EXPECT_EQ(GetFieldList(*mApplication, u"German"_s).split(u';').size(), 123);
    EXPECT_EQ(GetFieldList(*mApplication, u"English"_s).split(u';').size(), 122);
}
