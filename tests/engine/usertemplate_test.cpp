/*
 * Tests the user template engine: ExpandUserFormat fills %Label% placeholders through a FieldValue
 * callback, then tidies what empty fields leave behind. The tidying relies on LTrimString and
 * RTrimString, which cut non-letters from the ends of a line. The catalogue tests take every label
 * that GetFieldList offers, for each language, flag and version, and pass it back through
 * fieldSourceOf and smartFieldOf. A label listed without a matching contact property therefore
 * fails here. Most tests are tables of rows run in one loop, and each failure message names its
 * row.
 */
#include "core/host/contactproperties.h"
#include "engine/templatefields.h"
#include "engine/usertemplate.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

// Wraps a label-to-text table as a FieldValue callback. The lambda captures the hash by value, so
// the callback stays valid after the argument is gone. A label missing from the table gives an
// empty string, which is how these rows model empty fields.
FieldValue valuesOf(const QHash<QString, QString> &values)
{
    return [values](const QString &label) { return values.value(label); };
}

// The two languages whose catalogues are checked label by label below.
const QStringList Languages = {u"German"_s, u"English"_s};

} // namespace

TEST(UserTemplateTest, ExpandsAndTidiesWhatEmptyFieldsLeave)
{
    // A contact with all three fields set, so nothing is left empty for the tidying to remove.
    const QHash<QString, QString> hans = {
        {u"Vorname"_s, u"Hans"_s}, {u"Nachname"_s, u"Müller"_s}, {u"Firma"_s, u"Acme"_s}};
    // Only the last name is set, so rows using this table show the tidying around a missing first
    // name.
    const QHash<QString, QString> lastOnly = {{u"Nachname"_s, u"Müller"_s}};
    // No company, for the rows where a bracketed or line-leading company placeholder must vanish
    // along with its punctuation or line break.
    const QHash<QString, QString> noCompany = {{u"Vorname"_s, u"Hans"_s},
                                               {u"Nachname"_s, u"Müller"_s}};
    // A named table row: the template, the field values it is given and the exact text expected
    // back.
    struct Row
    {
        const char *name;
        QString format;
        QHash<QString, QString> values;
        QString expected;
    };
    // Traced example: '%Nachname%, %Vorname%' with only the last name set expands to the last name
    // plus ', ', and the right trim then cuts the comma and the space. The same trim cuts a final
    // ')', '.', digits or '100%', which is why a full bracketed company keeps only its opening
    // bracket. Labels are case-sensitive, so '%vorname%' is another, empty field. '%%' is an empty
    // label and gives nothing.
    const Row rows[] = {
        {"default", u"%Vorname% %Nachname%"_s, hans, u"Hans Müller"_s},
        {"default without first name", u"%Vorname% %Nachname%"_s, lastOnly, u"Müller"_s},
        {"trailing comma", u"%Nachname%, %Vorname%"_s, lastOnly, u"Müller"_s},
        {"empty brackets vanish", u"%Vorname% %Nachname% (%Firma%)"_s, noCompany, u"Hans Müller"_s},
        {"closing bracket at the end is trimmed", u"%Vorname% %Nachname% (%Firma%)"_s, hans,
         u"Hans Müller (Acme"_s},
        {"bracketed field alone", u"(%Firma%)"_s, hans, u"Acme"_s},
        {"square bracket line", u"[%Firma%] %Nachname%"_s, hans, u"Acme Müller"_s},
        {"two lines", u"%Firma%\r\n%Vorname% %Nachname%"_s, hans, u"Acme\r\nHans Müller"_s},
        {"leading line break removed", u"%Firma%\r\n%Vorname% %Nachname%"_s, noCompany,
         u"Hans Müller"_s},
        {"dot at the end", u"%Firma%"_s, {{u"Firma"_s, u"Acme Inc."_s}}, u"Acme Inc"_s},
        {"digits at the end", u"%Firma%"_s, {{u"Firma"_s, u"Studio 54"_s}}, u"Studio"_s},
        {"wrong case is another field", u"%vorname%"_s, hans, u""_s},
        {"adjacent placeholders", u"%Vorname%%Nachname%"_s, hans, u"HansMüller"_s},
        {"empty label", u"%%%Nachname%"_s, hans, u"Müller"_s},
        {"placeholder twice", u"%Vorname% %Vorname%"_s, hans, u"Hans Hans"_s},
        {"lone percent sign is text", u"%Nachname% 100%"_s, hans, u"Müller"_s},
        {"accented letter ends a line",
         u"%Nachname%, %Vorname%"_s,
         {{u"Vorname"_s, u"René"_s}, {u"Nachname"_s, u"Müller"_s}},
         u"Müller, René"_s},
        {"double spaces halved", u"%Vorname%  %Nachname%"_s, hans, u"Hans Müller"_s},
    };
    // Each row is expanded on its own, and the row name is streamed so that a failure names its
    // case.
    for (const Row &row : rows)
        EXPECT_EQ(ExpandUserFormat(row.format, valuesOf(row.values)), row.expected) << row.name;
}

// Pins the letter test that both trims share. A trim stops at the first letter seen from its side,
// and that includes accented, Greek and supplementary-plane letters and a combining mark that
// follows a letter. Digits and punctuation are cut. A line without any letter becomes empty, but a
// whitespace-only or empty line comes back unchanged.
TEST(UserTemplateTest, LineTrimmingStopsAtLetters)
{
    struct Row
    {
        // Each row gives a line and what the left trim and the right trim must each leave of it.
        QString line, left, right;
    };
    const Row rows[] = {
        {u", Hans"_s, u"Hans"_s, u", Hans"_s},
        {u"(Acme)"_s, u"Acme)"_s, u"(Acme"_s},
        {u"54 Studio 54"_s, u"Studio 54"_s, u"54 Studio"_s},
        {u"Ärger."_s, u"Ärger."_s, u"Ärger"_s},
        {u"(Élodie Núñez)"_s, u"Élodie Núñez)"_s, u"(Élodie Núñez"_s},
        {u"1. Łódź, "_s, u"Łódź, "_s, u"1. Łódź"_s},
        {u"- Rene\u0301."_s, u"Rene\u0301."_s, u"- Rene\u0301"_s},
        {u"«Σοφία»"_s, u"Σοφία»"_s, u"«Σοφία"_s},
        {u"(\U00010400)"_s, u"\U00010400)"_s, u"(\U00010400"_s},
        {u"12345"_s, u""_s, u""_s},
        {u"   "_s, u"   "_s, u"   "_s},
        {u""_s, u""_s, u""_s},
    };
    // Both trims work in place, so each gets its own copy of the row's line.
    for (const Row &row : rows) {
        QString left = row.line;
        LTrimString(left);
        EXPECT_EQ(left, row.left) << qPrintable(row.line);
        QString right = row.line;
        RTrimString(right);
        EXPECT_EQ(right, row.right) << qPrintable(row.line);
    }
}

// Pins how many entries each catalogue has for a language, the flag and a version. The flagged
// lists grow with the version, and the unflagged lists, the version 9 list and the French list all
// have 110 entries.
TEST(TemplateFieldsTest, CatalogueSizesFollowTheBusinessContactManager)
{
    struct Row
    {
        QString language;
        bool bcm;
        int version;
        qsizetype entries;
    };
    const Row rows[] = {
        {u"German"_s, false, 15, 110}, {u"English"_s, false, 15, 110},
        {u"German"_s, true, 12, 123},  {u"English"_s, true, 14, 122},
        {u"German"_s, true, 11, 117},  {u"English"_s, true, 11, 118},
        {u"German"_s, true, 9, 110},   {u"French"_s, false, 15, 110},
    };
    for (const Row &row : rows) {
        // The catalogue comes back as one string with the entries separated by ';'.
        const QString list = GetFieldList(row.language, row.bcm, row.version);
        // A trailing ';' would make split yield an empty last entry and inflate the count checked
        // next.
        EXPECT_FALSE(list.endsWith(u';'));
        EXPECT_EQ(list.split(u';').size(), row.entries)
            << qPrintable(row.language) << ' ' << row.bcm << ' ' << row.version;
    }
    // Heading entries sit inside the list itself: the German list opens with one and only then
    // comes the first field.
    const QStringList german = GetFieldList(u"German"_s, false, 15).split(u';');
    EXPECT_EQ(german.first(), u"------ Standard Felder: -------"_s);
    EXPECT_EQ(german.at(1), u"Vorname"_s);
    EXPECT_EQ(german.last(), u"Weiteres Telefon"_s);
    const QStringList english = GetFieldList(u"English"_s, false, 15).split(u';');
    EXPECT_EQ(english.at(4), u"------- Smart Fields: --------"_s);
    EXPECT_TRUE(english.contains(u"Assistant\u0060s Name"_s));
    // Exactly three entries of the English list are headings, the only ones containing '---'.
    EXPECT_EQ(english.filter(u"---"_s).size(), 3);
}

// Every label of the flagged lists of both languages, at versions 12 and 11, plus extra labels,
// must resolve. Headings and smart fields are skipped. A property source must exist in the host's
// contact property table. Any other kind of source is accepted only for labels marked '(BCM)' or
// starting with 'Bewertung'.
TEST(TemplateFieldsTest, EveryLabelResolvesToAFieldTheContactHas)
{
    QStringList labels;
    for (const QString &language : Languages)
        labels += GetFieldList(language, true, 12).split(u';') +
                  GetFieldList(language, true, 11).split(u';');
    // Further labels, not taken from the version 12 or 11 lists, that must resolve the same way.
    labels += {u"Bewertung (Finanzielle Information)"_s,
               u"Bewertung (Finanzielle Information) (BCM)"_s,
               u"E-Mail-Alias (Net-Meeting)"_s,
               u"E-mail alias (NetMeeting)"_s,
               u"Firmenbewertung (BCM)"_s,
               u"Firmenname (BCM)"_s,
               u"Speichern unter"_s,
               u"Telexnummer"_s,
               u"Zip"_s};
    // The four lists overlap heavily, so duplicates are dropped and each label is checked and
    // reported only once.
    labels.removeDuplicates();
    for (const QString &label : std::as_const(labels)) {
        if (label.contains(u"---"_s))
            continue;
        // Smart fields choose their property per contact, so they have no fixed source to check
        // here; the next test covers them.
        if (smartFieldOf(label))
            continue;
        const std::optional<FieldSource> source = fieldSourceOf(label);
        // ASSERT stops the test at the first unresolved label, because the source is dereferenced
        // right after.
        ASSERT_TRUE(source.has_value()) << qPrintable(label);
        if (source->kind == FieldSource::Kind::Property) {
            EXPECT_TRUE(host::findProperty(host::contactProperties(), source->name.toString()))
                << qPrintable(label) << " -> " << qPrintable(source->name.toString());
        } else {
            EXPECT_TRUE(label.contains(u"(BCM)"_s) || label.startsWith(u"Bewertung"_s))
                << qPrintable(label);
        }
    }
    // Spot checks: one label maps to a property of another name, one flagged label maps to a user
    // property, and a wrongly cased label has no source at all.
    EXPECT_EQ(fieldSourceOf(u"Telex"_s),
              (FieldSource{FieldSource::Kind::Property, u"TelexNumber"}));
    EXPECT_EQ(fieldSourceOf(u"Kinder (BCM)"_s),
              (FieldSource{FieldSource::Kind::UserProperty, u"Kindes des Kontakts"}));
    EXPECT_FALSE(fieldSourceOf(u"vorname"_s).has_value());
}

TEST(TemplateFieldsTest, SmartFieldsPickTheAddressInUse)
{
    // The address kind follows the first non-empty street: business before home, and 'Other' when
    // both are empty.
    EXPECT_EQ(chosenAddressKind(u"Hauptstr. 1"_s, u"Gartenweg 2"_s), u"Business"_s);
    EXPECT_EQ(chosenAddressKind(u""_s, u"Gartenweg 2"_s), u"Home"_s);
    EXPECT_EQ(chosenAddressKind(u""_s, u""_s), u"Other"_s);
    EXPECT_EQ(smartFieldOf(u"Ort"_s), SmartField::City);
    EXPECT_EQ(smartFieldOf(u"Postal Code"_s), SmartField::PostalCode);
    EXPECT_EQ(smartFieldOf(u"Zip"_s), SmartField::PostalCode);
    // The combined label is not a smart field, although both of its parts on their own are.
    EXPECT_FALSE(smartFieldOf(u"ZIP/Postal Code"_s).has_value());
    EXPECT_EQ(smartFieldProperty(SmartField::City, u"Home"_s, {}, {}), u"HomeAddressCity"_s);
    EXPECT_EQ(smartFieldProperty(SmartField::CompleteAddress, u"Business"_s, {}, {}),
              u"BusinessAddress"_s);
    // For the e-mail smart field the first non-empty address wins, address 1 before address 2.
    // When both are empty the third address property is named.
    EXPECT_EQ(smartFieldProperty(SmartField::EmailAddress, {}, u""_s, u"b@x.de"_s),
              u"Email2Address"_s);
    EXPECT_EQ(smartFieldProperty(SmartField::EmailAddress, {}, u"a@x.de"_s, u"b@x.de"_s),
              u"Email1Address"_s);
    EXPECT_EQ(smartFieldProperty(SmartField::EmailAddress, {}, u""_s, u""_s), u"Email3Address"_s);
    // Every address smart field with every address kind must name a property that the contact
    // table has, 21 combinations in all.
    for (const SmartField field :
         {SmartField::CompleteAddress, SmartField::Street, SmartField::PostOfficeBox,
          SmartField::State, SmartField::PostalCode, SmartField::City, SmartField::Country}) {
        for (const QString &kind : {u"Business"_s, u"Home"_s, u"Other"_s}) {
            const QString property = smartFieldProperty(field, kind, {}, {});
            EXPECT_TRUE(host::findProperty(host::contactProperties(), property))
                << qPrintable(property);
        }
    }
}

// templateValueText turns stored values into words per language. Gender and Sensitivity codes
// become language-specific words, and the 'gender' row shows that the property name is matched
// regardless of case. A date becomes the short date of the locale, text is trimmed, and other
// numbers are written as digits.
TEST(TemplateFieldsTest, ValuesBecomeTheirWords)
{
    struct Row
    {
        QVariant value;
        QString property, german, english;
    };
    const QDateTime birthday(QDate(1980, 6, 15), QTime(0, 0));
    // The expected date uses the default locale, so the row holds in whatever locale the test
    // runs.
    const QString shortDate = QLocale().toString(QDate(1980, 6, 15), QLocale::ShortFormat);
    const Row rows[] = {
        {0, u"Gender"_s, u"(?)"_s, u"(?)"_s},
        {1, u"Gender"_s, u"(w)"_s, u"(f)"_s},
        {2, u"gender"_s, u"(m)"_s, u"(m)"_s},
        {0, u"Sensitivity"_s, u"Normal"_s, u"Normal"_s},
        {1, u"Sensitivity"_s, u"Persönlich"_s, u"Personal"_s},
        {2, u"Sensitivity"_s, u"Privat"_s, u"Private"_s},
        {3, u"Sensitivity"_s, u"Vertraulich"_s, u"Confidential"_s},
        {birthday, u"Birthday"_s, shortDate, shortDate},
        {u"  Acme  "_s, u"CompanyName"_s, u"Acme"_s, u"Acme"_s},
        {7, u"Mileage"_s, u"7"_s, u"7"_s},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(templateValueText(row.value, row.property, u"German"_s), row.german)
            << qPrintable(row.property);
        EXPECT_EQ(templateValueText(row.value, row.property, u"English"_s), row.english)
            << qPrintable(row.property);
    }
}

TEST(ExpandUserFormatTest, ValuesAreNeverExpandedAgain)
{
    // A value holding its own placeholder stays as it is, however often the template
    // repeats it.
    QString format;
    // Forty copies of one placeholder, each answered with a value that holds the same placeholder
    // and a lone percent sign.
    for (int i = 0; i < 40; ++i)
        format += QStringLiteral("%Notizen% ");
    const QString expanded = quillmend::ExpandUserFormat(
        format, [](const QString &) { return QStringLiteral("50% %Notizen%"); });
    // Forty values, of which the tidying of the line's ends cuts the first and the last
    // placeholder text.
    EXPECT_EQ(expanded.count(QStringLiteral("%Notizen%")), 38);
    // One substitution gives forty values of 14 characters including their spaces, about 560 in
    // all. Expanding the embedded placeholder again would pass this bound.
    EXPECT_LT(expanded.size(), 1000);
}
