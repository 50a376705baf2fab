// What `preview --json` promises against what a real run stores, and a second run over the
// same contacts: over one generated book of varied cards, under several settings, through the
// real command line.

#include "../support/clienvironment.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using quillmend::testsupport::CliOutcome;

namespace {

// The one contacts folder that import, preview, run and list all address, so every command sees
// the same 305 contacts.
const QString Folder = u"Personal Folders/Contacts"_s;
// U+00A0, placed at the start, middle or end of names and companies so that trimming and space
// handling are exercised.
const QString NoBreak = u"\u00A0"_s;

// Escapes text for a vCard 3.0 value. Backslashes are doubled first; otherwise the backslashes
// added for commas and semicolons would be doubled again. For example, "ACME\nGmbH" becomes
// "ACME\\nGmbH" in the file.
QString vcardText(const QString &value)
{
    QString escaped = value;
    escaped.replace(u'\\', u"\\\\"_s).replace(u',', u"\\,"_s).replace(u';', u"\\;"_s);
    return escaped.replace(u"\n"_s, u"\\n"_s);
}

// One card to generate. An empty fullName writes no FN line. A null company or fileAs writes no
// ORG or X-EVOLUTION-FILE-AS line, but an empty-but-set or U+00A0-only value is still written.
struct Card
{
    QString last, first, middle, prefix, suffix;
    QString fullName; // none: no FN line
    QString company;  // none: no ORG line
    QString fileAs;   // none: no File as of its own
    // The number of EMAIL lines, from 0 to 2.
    int addresses = 0;
};

// The cards of the issues that found the run and its preview apart, or a change that never
// settled, and a few hundred more made from every combination of awkward parts.
QList<Card> generatedBook()
{
    // Five hand-made cards come first, then 300 generated ones, for 305 in all; the run test
    // checks that the imported count matches this size.
    QList<Card> cards;
    cards << Card{u"Smith"_s, u"Ann"_s, {}, {}, {}, u"Smith Ann"_s, {}, u"Smith, Ann  "_s, 1}
          << Card{u"A   B"_s, u"Hans"_s, {}, {}, {}, u"Hans A   B"_s, {}, {}, 1}
          << Card{u"Müller"_s, u"Hans"_s, {}, {}, {}, u"Hans Müller"_s, u"ACME\nGmbH"_s, {}, 1}
          << Card{u"Hans"_s, u"Müller"_s + NoBreak, {}, {}, {}, u"Müller Hans"_s, {}, {}, 1}
          << Card{u"Müller"_s, u"Hans"_s, {}, {}, {}, u"Hans Müller"_s, NoBreak, {}, 1};
    // The lists have 11, 9, 4, 5, 3 and 7 entries, and each is indexed by i divided by a different
    // step, so the combinations vary. For i = 13: "van der Berg", "Jean  Luc", no middle, prefix
    // or suffix, company "ACME", and FN "van der Berg Jean  Luc".
    const QStringList lasts{u"Müller"_s,
                            u"Schmidt"_s,
                            u"van der Berg"_s,
                            u"A   B"_s,
                            u"Weber"_s + NoBreak,
                            NoBreak + u"Meier"_s,
                            u"Meier-Schulz"_s,
                            u"smith"_s,
                            QString(),
                            u"Hans"_s,
                            u"Anna"_s};
    const QStringList firsts{u"Hans"_s,           u"Anna"_s,   u"Peter Paul"_s,
                             u"Hans"_s + NoBreak, u"erika"_s,  QString(),
                             u"Jean  Luc"_s,      u"Müller"_s, u"Ann"_s};
    const QStringList middles{QString(), u"Maria"_s, QString(), u"J."_s};
    const QStringList prefixes{QString(), u"Dr."_s, QString(), u"Herr"_s, QString()};
    const QStringList suffixes{QString(), QString(), u"Jr."_s};
    const QStringList companies{QString(),           u"ACME"_s,   u"ACME\nGmbH"_s, NoBreak,
                                u"ACME"_s + NoBreak, u" ACME "_s, u"(ACME)"_s};
    for (int i = 0; i < 300; ++i) {
        Card card;
        card.last = lasts.at(i % lasts.size());
        card.first = firsts.at((i / 2) % firsts.size());
        card.middle = middles.at((i / 3) % middles.size());
        card.prefix = prefixes.at((i / 5) % prefixes.size());
        card.suffix = suffixes.at((i / 7) % suffixes.size());
        card.company = companies.at((i / 11) % companies.size());
        const QStringList firstLast{card.first, card.last};
        const QStringList lastFirst{card.last, card.first};
        // Drops the empty parts before joining, so missing parts leave no doubled spaces at the
        // gaps. Spaces inside a part, as in "Jean  Luc", are kept.
        const auto joined = [](const QStringList &parts) {
            QStringList present = parts;
            present.removeAll(QString());
            return present.join(u' ');
        };
        // Every fourth card (i % 4 == 3) gets no FN line at all.
        switch (i % 4) {
        case 0:
            card.fullName = joined(firstLast);
            break;
        case 1:
            card.fullName = joined(lastFirst);
            break;
        case 2:
            card.fullName = joined({card.prefix, card.first, card.middle, card.last, card.suffix});
            break;
        default:
            break;
        }
        // Cards with i % 6 == 0 get a File as of "Last, First" with two trailing spaces; those
        // with i % 6 == 3 get "First Last". All others carry no File as line.
        switch (i % 6) {
        case 0:
            card.fileAs = card.last + u", "_s + card.first + u"  "_s;
            break;
        case 3:
            card.fileAs = joined(firstLast);
            break;
        default:
            break;
        }
        // For i % 5 of 0, 1 or 2 the card gets one address; 3 gives two and 4 gives none.
        card.addresses = i % 5 < 3 ? 1 : i % 5 == 3 ? 2 : 0;
        cards << card;
    }
    return cards;
}

// Writes the cards as one vCard 3.0 stream with CRLF line endings.
QByteArray vcardsOf(const QList<Card> &cards)
{
    QString text;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const Card &card = cards.at(i);
        // Both UID and NOTE carry the card's index, so every card is unique and can be traced back
        // to its place in the book.
        text += u"BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-%1\r\nNOTE:card-%1\r\n"_s.arg(i);
        // All five N components are always written. Empty ones stay empty, so a card with only a
        // last name gives "N:Smith;;;;".
        text += u"N:%1;%2;%3;%4;%5\r\n"_s.arg(vcardText(card.last), vcardText(card.first),
                                              vcardText(card.middle), vcardText(card.prefix),
                                              vcardText(card.suffix));
        if (!card.fullName.isEmpty())
            text += u"FN:"_s + vcardText(card.fullName) + u"\r\n"_s;
        if (!card.company.isNull())
            text += u"ORG:"_s + vcardText(card.company) + u"\r\n"_s;
        if (!card.fileAs.isNull())
            text += u"X-EVOLUTION-FILE-AS:"_s + vcardText(card.fileAs) + u"\r\n"_s;
        for (int n = 1; n <= card.addresses; ++n)
            text += u"EMAIL;TYPE=INTERNET:card%1.%2@example.org\r\n"_s.arg(i).arg(n);
        text += u"END:VCARD\r\n"_s;
    }
    // Encoded as UTF-8 so the umlauts and U+00A0 survive the import.
    return text.toUtf8();
}

// One set of the run's settings: "SECTION KEY VALUE" of Quillmend's own application.
struct SettingsCase
{
    // Used for the test name; the instantiation turns every non-alphanumeric character into '_'.
    const char *name;
    // Each entry holds SECTION, KEY and VALUE, appended to "settings set Orvel-Tools\Quillmend" in
    // SetUp.
    QList<QStringList> settings;
    // Names found from the stored ones keep their no-break spaces and runs of spaces for the
    // File as and Display as of the run that assigns them; the next run composes those from
    // the working copies. Such contacts settle in the second run, not the first.
    int runsToSettle = 1;
};

// The static local makes the returned reference stay valid for the whole test program.
const QList<SettingsCase> &settingsCases()
{
    // The two cases that assign names take two runs to settle; all others settle after one.
    static const QList<SettingsCase> cases{
        {"defaults", {}},
        {"full name only",
         {{u"Settings"_s, u"CheckBoxNameSequence"_s, u"True"_s},
          {u"Settings"_s, u"CheckBoxFileAs"_s, u"False"_s},
          {u"Settings"_s, u"CheckBoxDisplayAs"_s, u"False"_s}}},
        {"last first company, names assigned, salutations added",
         {{u"Processing"_s, u"ComboBoxSequenceEnglish"_s, u"Last, First (Company)"_s},
          {u"Settings"_s, u"CheckBoxAssignNames"_s, u"True"_s},
          {u"Settings"_s, u"CheckBoxAddTitle"_s, u"True"_s},
          {u"Settings"_s, u"CheckBoxAskTitle"_s, u"False"_s},
          {u"Settings"_s, u"CheckBoxNameSequence"_s, u"True"_s}},
         2},
        {"first last company without commas",
         {{u"Processing"_s, u"ComboBoxSequenceEnglish"_s, u"First, Last (Company)"_s},
          {u"Settings"_s, u"CheckBoxNameSequence"_s, u"True"_s},
          {u"Settings"_s, u"CheckBoxCommaFileAs"_s, u"False"_s},
          {u"Settings"_s, u"CheckBoxCompany"_s, u"True"_s}}},
        {"company first, titles in File as, every address",
         {{u"Processing"_s, u"ComboBoxSequenceEnglish"_s, u"Company (Last, First)"_s},
          {u"Settings"_s, u"CheckBoxTitleFileAs"_s, u"True"_s},
          {u"Settings"_s, u"CheckBoxMiddleAndSuffix"_s, u"False"_s},
          {u"Settings"_s, u"CheckBoxAllEMails"_s, u"True"_s},
          {u"Settings"_s, u"CheckBoxAssignNames"_s, u"True"_s}},
         2},
    };
    return cases;
}

// The fields a run may write; everything else of a contact must stay as it was.
const QStringList WrittenFields{
    u"Title"_s,  u"FirstName"_s,         u"LastName"_s,          u"FullName"_s,
    u"FileAs"_s, u"Email1DisplayName"_s, u"Email2DisplayName"_s, u"Email3DisplayName"_s};

// Each test gets a fresh temporary profile with the book imported and its case's settings applied.
// No preview or run has happened before the test body starts.
class PreviewRunTest : public ::testing::TestWithParam<SettingsCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        mEnvironment = quillmend::testsupport::cliEnvironment(mDir);
        // The profile lives inside the temporary directory, so no test shares or keeps state.
        mEnvironment.insert(u"QUILLMEND_PROFILE"_s, mDir.filePath(u"profile"_s));
        // Removed so that a value set in the outer environment cannot change how names are
        // handled.
        mEnvironment.remove(u"QUILLMEND_GERMAN_NAMES"_s);
        const QString book = mDir.filePath(u"book.vcf"_s);
        QFile file(book);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray cards = vcardsOf(generatedBook());
        // The write must take every byte; otherwise the import would see a cut-off book.
        ASSERT_EQ(file.write(cards), cards.size());
        ASSERT_TRUE(file.flush());
        file.close();
        // The profile must exist before import can write into its contacts folder.
        ASSERT_EQ(cli({u"init"_s}).exitCode, 0);
        const CliOutcome imported = cli({u"import"_s, u"--folder"_s, Folder, book});
        ASSERT_EQ(imported.exitCode, 0) << qPrintable(imported.err);
        // Settings are applied after the import and in the listed order, so only preview and run
        // are affected by them.
        for (const QStringList &setting : GetParam().settings) {
            const CliOutcome set =
                cli(QStringList{u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s} + setting);
            ASSERT_EQ(set.exitCode, 0) << qPrintable(set.err);
        }
    }

    CliOutcome cli(const QStringList &arguments)
    {
        return quillmend::testsupport::runToEnd(QStringLiteral(QUILLMEND_CLI), arguments,
                                                mEnvironment, {}, 120'000);
    }

    // Preview and run share these arguments, so both see the same folder, language and answers.
    // "yes,yes" answers the prompts without a terminal.
    QStringList scope(const QString &command) const
    {
        return {command,         u"--scope"_s, u"folder"_s,    u"--folder"_s, Folder,
                u"--language"_s, u"en"_s,      u"--answers"_s, u"yes,yes"_s};
    }

    // The contacts of the folder by EntryID, every property as `list --json` gives it.
    QHash<QString, QJsonObject> contacts()
    {
        // `list --json` prints one JSON object per line. Empty lines are skipped.
        const CliOutcome listed = cli({u"list"_s, u"--json"_s, u"--folder"_s, Folder});
        EXPECT_EQ(listed.exitCode, 0) << qPrintable(listed.err);
        QHash<QString, QJsonObject> byId;
        for (const QString &line : listed.out.split(u'\n', Qt::SkipEmptyParts)) {
            const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
            // Keyed by EntryID; a later object with the same ID replaces the earlier one.
            byId.insert(object.value(u"EntryID"_s).toString(), object);
        }
        return byId;
    }

    // The contacts the JSON preview lists, by EntryID, each with its changes by field.
    QHash<QString, QHash<QString, QString>> previewed()
    {
        // Lines whose kind is not "contact" are skipped; only contact lines carry changes.
        const CliOutcome json = cli(scope(u"preview"_s) << u"--json"_s);
        EXPECT_EQ(json.exitCode, 0) << qPrintable(json.err);
        QHash<QString, QHash<QString, QString>> changes;
        for (const QString &line : json.out.split(u'\n', Qt::SkipEmptyParts)) {
            const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
            if (object.value(u"kind"_s) != u"contact"_s)
                continue;
            // operator[] adds the contact even when its changes array is empty. Such a contact
            // then adds no failure in the repeated-run test, because it has no changes to report.
            QHash<QString, QString> &fields = changes[object.value(u"entryId"_s).toString()];
            for (const QJsonValue &change : object.value(u"changes"_s).toArray())
                fields.insert(change[u"field"_s].toString(), change[u"new"_s].toString());
        }
        return changes;
    }

    // Declared before mEnvironment; the directory and everything the tests wrote are removed with
    // the fixture.
    QTemporaryDir mDir;
    QProcessEnvironment mEnvironment;
};

// Shows a value with its line breaks and no-break spaces visible.
std::string shown(const QJsonValue &value)
{
    // An absent field shows as (none), so it never compares equal to an empty string.
    if (value.isUndefined())
        return "(none)";
    // Going through QVariant turns numbers and booleans into text as well, so stored and promised
    // values of any JSON type compare as strings.
    QString text = value.toVariant().toString();
    text.replace(u"\r"_s, u"\\r"_s).replace(u"\n"_s, u"\\n"_s).replace(NoBreak, u"<nbsp>"_s);
    return QString(u'"' + text + u'"').toStdString();
}

} // namespace

TEST_P(PreviewRunTest, TheJsonPreviewGivesEveryValueTheRunStores)
{
    const QHash<QString, QJsonObject> before = contacts();
    // Every card of the book, 305, must have become a contact before anything else is checked.
    ASSERT_EQ(before.size(), generatedBook().size());
    const QHash<QString, QHash<QString, QString>> promised = previewed();
    // A preview with no changes would make the comparison below pass without checking anything.
    ASSERT_FALSE(promised.isEmpty());
    const CliOutcome ran = cli(scope(u"run"_s));
    ASSERT_EQ(ran.exitCode, 0) << qPrintable(ran.err);
    const QHash<QString, QJsonObject> after = contacts();
    ASSERT_EQ(after.size(), before.size());

    for (auto contact = before.cbegin(); contact != before.cend(); ++contact) {
        const QJsonObject &old = contact.value();
        const QJsonObject &now = after.value(contact.key());
        const QHash<QString, QString> changes = promised.value(contact.key());
        // The union of both key sets, so a field the run adds or removes is checked as well.
        QStringList fields = old.keys() + now.keys();
        fields.removeDuplicates();
        for (const QString &field : fields) {
            // The subject follows the full name, and the run dates what it saved.
            if (field == u"Subject" || field == u"LastModificationTime")
                continue;
            // Each failure names the contact's Body and the field.
            SCOPED_TRACE(old.value(u"Body"_s).toString().toStdString() + ' ' + field.toStdString());
            if (changes.contains(field)) {
                // The preview must promise only fields a run may write.
                EXPECT_TRUE(WrittenFields.contains(field));
                EXPECT_EQ(shown(now.value(field)), shown(changes.value(field)));
            } else {
                // A field the preview did not mention must be stored exactly as before.
                EXPECT_EQ(shown(now.value(field)), shown(old.value(field)))
                    << "changed by the run, not in the preview";
            }
        }
    }
}

TEST_P(PreviewRunTest, ARepeatedRunFindsNothingLeftToChange)
{
    // Runs as often as the case needs to settle, then previews once more; any change still listed
    // is a failure.
    for (int run = 0; run < GetParam().runsToSettle; ++run) {
        const CliOutcome ran = cli(scope(u"run"_s));
        ASSERT_EQ(ran.exitCode, 0) << qPrintable(ran.err);
    }
    const QHash<QString, QJsonObject> afterFirst = contacts();
    const QHash<QString, QHash<QString, QString>> left = previewed();
    // Contacts listed without changes add nothing here; each remaining change is reported as
    // stored value -> promised value.
    for (auto contact = left.cbegin(); contact != left.cend(); ++contact) {
        const QJsonObject &stored = afterFirst.value(contact.key());
        for (auto change = contact->cbegin(); change != contact->cend(); ++change)
            ADD_FAILURE() << stored.value(u"Body"_s).toString().toStdString() << ' '
                          << change.key().toStdString() << ": " << shown(stored.value(change.key()))
                          << " -> " << shown(change.value());
    }
}

// For example, "last first company, names assigned, salutations added" becomes
// "last_first_company__names_assigned__salutations_added", since the comma and the space each turn
// into '_'.
INSTANTIATE_TEST_SUITE_P(Settings, PreviewRunTest, ::testing::ValuesIn(settingsCases()),
                         [](const ::testing::TestParamInfo<SettingsCase> &info) {
                             std::string name = info.param.name;
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
