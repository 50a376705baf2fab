/*
 * Tests the file-as side. It covers the eight order labels of each language and their round trip
 * through nameOrderFromLabel, GetFileAs for each order, the one-pass replacements of CleanFileAs,
 * and ComposeFileAs. ComposeFileAs builds the text to store and a one-line form from NameParts and
 * FileAsSettings, and compares them with the old value. GetFileAs writes a two-part order as two
 * CRLF-separated lines and wraps the second in double braces. FileAsOneLine turns those braces
 * into parentheses, and FileAsWrittenForm drops them in a two-line text.
 */
#include "engine/fileas.h"
#include "engine/fileastext.h"

#include "tests/engine/namepartsfixture.h"

#include <gtest/gtest.h>

using namespace quillmend;
using quillmend::testing::hansMueller;
using namespace Qt::StringLiterals;

namespace {

const QString Languages[] = {u"German"_s, u"English"_s};

} // namespace

TEST(NameOrderTest, BothLabelsOfEveryOrderAreUnderstood)
{
    // This list follows the label list index by index, with User in the last slot.
    const NameOrder orders[] = {NameOrder::Company,          NameOrder::FirstLast,
                                NameOrder::LastFirst,        NameOrder::FirstLastCompany,
                                NameOrder::LastFirstCompany, NameOrder::CompanyFirstLast,
                                NameOrder::CompanyLastFirst, NameOrder::User};
    for (const QString &language : Languages) {
        const QStringList labels = nameOrderLabels(language);
        // Each language yields exactly eight labels, so the index loop below stays in range.
        ASSERT_EQ(labels.size(), 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(nameOrderFromLabel(labels.at(i)), orders[i]) << qPrintable(labels.at(i));
    }
    EXPECT_EQ(nameOrderLabels(u"German"_s).at(2), u"Nachname, Vorname"_s);
    EXPECT_EQ(nameOrderLabels(u"English"_s).at(6), u"Company (Last, First)"_s);
    // Label matching is case-sensitive: the lowercase German label and the empty string both map
    // to Other.
    EXPECT_EQ(nameOrderFromLabel(u"nachname, vorname"_s), NameOrder::Other);
    EXPECT_EQ(nameOrderFromLabel(u""_s), NameOrder::Other);
}

TEST(FileAsTest, ComposesEveryOrderUnderBothLabels)
{
    struct Row
    {
        const char *name;
        NameOrder order;
        QString first, last, company, expected;
    };
    // A one-part order joins first and last with ", " and drops the separator when one name is
    // missing. A two-part order puts its second part in {{ }} on a second line after CRLF, and
    // falls back to the part that is present when the other is empty. User order returns empty,
    // since its text comes from a template.
    const Row rows[] = {
        {"company", NameOrder::Company, u"Hans"_s, u"Müller"_s, u"ACME"_s, u"ACME"_s},
        {"company, none", NameOrder::Company, u"Hans"_s, u"Müller"_s, u""_s, u""_s},
        {"first last", NameOrder::FirstLast, u"Hans"_s, u"Müller"_s, u"ACME"_s, u"Hans, Müller"_s},
        {"first last, first only", NameOrder::FirstLast, u"Hans"_s, u""_s, u""_s, u"Hans"_s},
        {"last first", NameOrder::LastFirst, u"Hans"_s, u"Müller"_s, u""_s, u"Müller, Hans"_s},
        {"last first, last only", NameOrder::LastFirst, u""_s, u"Müller"_s, u"ACME"_s, u"Müller"_s},
        {"names first", NameOrder::FirstLastCompany, u"Hans"_s, u"Müller"_s, u"ACME"_s,
         u"Hans, Müller\r\n{{ACME}}"_s},
        {"names first, first name and company", NameOrder::FirstLastCompany, u"Hans"_s, u""_s,
         u"ACME"_s, u"Hans\r\n{{ACME}}"_s},
        {"last names first", NameOrder::LastFirstCompany, u"Hans"_s, u"Müller"_s, u"ACME"_s,
         u"Müller, Hans\r\n{{ACME}}"_s},
        {"company first", NameOrder::CompanyFirstLast, u"Hans"_s, u"Müller"_s, u"ACME"_s,
         u"ACME\r\n{{Hans, Müller}}"_s},
        {"company first, last first", NameOrder::CompanyLastFirst, u"Hans"_s, u"Müller"_s,
         u"ACME"_s, u"ACME\r\n{{Müller, Hans}}"_s},
        {"company order without company", NameOrder::CompanyLastFirst, u"Hans"_s, u"Müller"_s,
         u""_s, u"Müller, Hans"_s},
        {"company order with company only", NameOrder::FirstLastCompany, u""_s, u""_s, u"ACME"_s,
         u"ACME"_s},
        {"company order with nothing", NameOrder::CompanyFirstLast, u""_s, u""_s, u""_s, u""_s},
        {"user order is the template's", NameOrder::User, u"Hans"_s, u"Müller"_s, u"ACME"_s, u""_s},
    };
    for (const Row &row : rows) {
        for (const QString &language : Languages) {
            const NameOrder order = nameOrderFromLabel(nameOrderLabel(row.order, language));
            EXPECT_EQ(GetFileAs(order, row.first, row.last, row.company), row.expected)
                << row.name << ", " << qPrintable(language);
        }
    }
}

TEST(FileAsTest, UnknownOrderTakesTheOnlyPartThatIsThere)
{
    const NameOrder other = nameOrderFromLabel(u"Irgendwie"_s);
    EXPECT_EQ(GetFileAs(other, u""_s, u"Müller"_s, u""_s), u"Müller"_s);
    EXPECT_EQ(GetFileAs(other, u""_s, u""_s, u"ACME"_s), u"ACME"_s);
    // When both first and last name are present, an unknown order yields empty. Only a part
    // standing alone is taken.
    EXPECT_EQ(GetFileAs(other, u"Hans"_s, u"Müller"_s, u""_s), u""_s);
    EXPECT_EQ(GetFileAs(other, u""_s, u""_s, u""_s), u""_s);
}

TEST(FileAsTest, CleanUpRunsEachReplacementOnce)
{
    struct Row
    {
        QString text, expected;
    };
    // Each replacement runs once over the text, so leftovers remain: "((x))" loses one pair of
    // parentheses, and four spaces become two. " ," becomes ",", outer spaces are trimmed, a
    // no-break space becomes a plain space, and an empty "()" is removed, keeping the space before
    // it.
    const Row rows[] = {
        {u"Müller ,Hans((x))()"_s, u"Müller,Hans(x)"_s},
        {u"  Müller, Hans  "_s, u"Müller, Hans"_s},
        {u"Müller\u00A0 Hans"_s, u"Müller Hans"_s},
        {u"Müller    Hans"_s, u"Müller  Hans"_s},
        {u"ACME\r\n{{Müller, Hans}}"_s, u"ACME\r\n{{Müller, Hans}}"_s},
        {u"((()))"_s, u"()"_s},
        // Each pattern alone, and a text that holds none.
        {u"Müller ,Hans"_s, u"Müller,Hans"_s},
        {u"Müller  Hans"_s, u"Müller Hans"_s},
        {u"Müller Hans"_s, u"Müller Hans"_s},
        {u"Müller (Hans"_s, u"Müller (Hans"_s},
        {u"Hans Müller ()"_s, u"Hans Müller "_s},
        {u"Müller, Hans"_s, u"Müller, Hans"_s},
    };
    for (const Row &row : rows)
        EXPECT_EQ(CleanFileAs(row.text), row.expected) << qPrintable(row.text);
}

TEST(FileAsTest, ComposesCleansPrefixesAndTestsForChange)
{
    struct Row
    {
        const char *name;
        NameOrder order;
        NameParts parts;
        FileAsSettings settings;
        QString oldFileAs;
        QString written;
        QString oneLine;
        bool changed;
    };
    NameParts withMiddle = hansMueller();
    withMiddle.middleName = u"Peter"_s;
    withMiddle.suffix = u"jr."_s;
    NameParts withTitle = hansMueller();
    withTitle.oldTitle = u"Herr"_s;
    withTitle.newTitle = u"Frau"_s;
    NameParts withNewTitle = hansMueller();
    withNewTitle.newTitle = u"Frau"_s;
    NameParts titledAlready = hansMueller();
    titledAlready.lastName = u"Herrmann"_s;
    titledAlready.oldTitle = u"Herr"_s;
    NameParts titleWithoutCompany = withTitle;
    titleWithoutCompany.company.clear();
    // The rows show each settings set. noComma joins names with a space, the defaults join middle
    // name and suffix while noJoin leaves them out, and title adds a salutation.
    const FileAsSettings defaults;
    const FileAsSettings noComma{true, false, false};
    const FileAsSettings noJoin{false, false, true};
    const FileAsSettings title{true, true, true};

    // written is the text to store, with CRLF between lines and the braces gone. oneLine puts the
    // second line in parentheses. changed is case-sensitive and stays false when the old value
    // equals either form, as the "stored on one line" row shows.
    const Row rows[] = {
        {"last first", NameOrder::LastFirst, hansMueller(), defaults, u""_s, u"Müller, Hans"_s,
         u"Müller, Hans"_s, true},
        {"without comma", NameOrder::LastFirst, hansMueller(), noComma, u""_s, u"Müller Hans"_s,
         u"Müller Hans"_s, true},
        {"same as stored", NameOrder::LastFirst, hansMueller(), defaults, u"Müller, Hans"_s,
         u"Müller, Hans"_s, u"Müller, Hans"_s, false},
        {"case differs", NameOrder::LastFirst, hansMueller(), defaults, u"müller, hans"_s,
         u"Müller, Hans"_s, u"Müller, Hans"_s, true},
        {"company first", NameOrder::CompanyLastFirst, hansMueller(), defaults, u""_s,
         u"ACME\r\nMüller, Hans"_s, u"ACME (Müller, Hans)"_s, true},
        {"stored in written form", NameOrder::CompanyLastFirst, hansMueller(), defaults,
         u"ACME\r\nMüller, Hans"_s, u"ACME\r\nMüller, Hans"_s, u"ACME (Müller, Hans)"_s, false},
        {"stored on one line", NameOrder::CompanyLastFirst, hansMueller(), defaults,
         u"ACME (Müller, Hans)"_s, u"ACME\r\nMüller, Hans"_s, u"ACME (Müller, Hans)"_s, false},
        {"company order, no company", NameOrder::CompanyLastFirst, hansMueller(u""_s), defaults,
         u""_s, u"Müller, Hans"_s, u"Müller, Hans"_s, true},
        {"company order without comma", NameOrder::FirstLastCompany, hansMueller(), noComma, u""_s,
         u"Hans Müller\r\nACME"_s, u"Hans Müller (ACME)"_s, true},
        {"middle name and suffix joined", NameOrder::LastFirst, withMiddle, defaults, u""_s,
         u"Müller jr., Hans Peter"_s, u"Müller jr., Hans Peter"_s, true},
        {"middle name and suffix kept apart", NameOrder::LastFirst, withMiddle, noJoin, u""_s,
         u"Müller, Hans"_s, u"Müller, Hans"_s, true},
        {"old salutation wins", NameOrder::LastFirst, withTitle, title, u""_s,
         u"Herr Müller, Hans"_s, u"Herr Müller, Hans"_s, true},
        {"new salutation when none stored", NameOrder::LastFirst, withNewTitle, title, u""_s,
         u"Frau Müller, Hans"_s, u"Frau Müller, Hans"_s, true},
        {"salutation only with its setting", NameOrder::LastFirst, withTitle, defaults, u""_s,
         u"Müller, Hans"_s, u"Müller, Hans"_s, true},
        {"text already begins with it", NameOrder::LastFirst, titledAlready, title, u""_s,
         u"Herrmann, Hans"_s, u"Herrmann, Hans"_s, true},
        {"nothing to compose", NameOrder::Company, titleWithoutCompany, title, u"ACME"_s, u""_s,
         u""_s, false},
    };
    // The old title wins over the new one and needs the title setting. It is not added when the
    // text already starts with it, since "Herrmann" begins with "Herr". An empty result counts as
    // no change even when a value is stored.
    for (const Row &row : rows) {
        const FileAsComposition result =
            ComposeFileAs(row.order, row.parts, {}, row.oldFileAs, row.settings);
        EXPECT_EQ(result.written, row.written) << row.name;
        EXPECT_EQ(result.oneLine, row.oneLine) << row.name;
        EXPECT_EQ(result.changed, row.changed) << row.name;
    }
}

TEST(FileAsTest, UserOrderTakesTheTemplateText)
{
    struct Row
    {
        const char *name;
        QString userFormat, oldFileAs, written;
        bool changed;
    };
    // User order runs the template's text through the same cleanup. A two-line result is compared
    // to the stored text as written, and an empty result counts as no change.
    const Row rows[] = {
        {"one line, new", u"Hans Müller"_s, u"Müller, Hans"_s, u"Hans Müller"_s, true},
        {"one line, same", u"Hans Müller"_s, u"Hans Müller"_s, u"Hans Müller"_s, false},
        {"cleaned like the others", u" Hans  Müller((ACME))"_s, u""_s, u"Hans Müller(ACME)"_s,
         true},
        {"two lines, same as stored", u"ACME\r\nHans Müller"_s, u"ACME\r\nHans Müller"_s,
         u"ACME\r\nHans Müller"_s, false},
        {"two lines, stored differently", u"ACME\r\nHans Müller"_s, u"ACME\r\nMüller, Hans"_s,
         u"ACME\r\nHans Müller"_s, true},
        {"empty template result", u""_s, u"Hans Müller"_s, u""_s, false},
    };
    for (const Row &row : rows) {
        const FileAsComposition result =
            ComposeFileAs(NameOrder::User, hansMueller(), row.userFormat, row.oldFileAs, {});
        EXPECT_EQ(result.written, row.written) << row.name;
        EXPECT_EQ(result.changed, row.changed) << row.name;
    }
}

TEST(FileAsTest, OneLineFormsOfNewAndStoredText)
{
    // CRLF becomes a space, and each brace pair becomes a parenthesis on its own, so an unmatched
    // "{{" or "}}" still turns into one. A lone CR is kept.
    EXPECT_EQ(FileAsOneLine(u"ACME\r\n{{Müller, Hans}}"_s), u"ACME (Müller, Hans)"_s);
    EXPECT_EQ(FileAsOneLine(u"ACME\r\nMüller"_s), u"ACME Müller"_s);
    EXPECT_EQ(FileAsOneLine(u"ACME}}"_s), u"ACME)"_s);
    EXPECT_EQ(FileAsOneLine(u"{{ACME"_s), u"(ACME"_s);
    EXPECT_EQ(FileAsOneLine(u"ACME\rMüller"_s), u"ACME\rMüller"_s);
    EXPECT_EQ(FileAsOneLine(u"Müller, Hans"_s), u"Müller, Hans"_s);
    // oneLineFileAs puts a second line without braces in parentheses, where FileAsOneLine would
    // only join it with a space.
    EXPECT_EQ(oneLineFileAs(u"Müller, Hans\r\nACME"_s), u"Müller, Hans (ACME)"_s);
    EXPECT_EQ(oneLineFileAs(u"Müller, Hans"_s), u"Müller, Hans"_s);
    // Braces in a one-line text stay, while in the two-line text they are removed.
    EXPECT_EQ(FileAsWrittenForm(u"Müller {{x}}"_s), u"Müller {{x}}"_s);
    EXPECT_EQ(FileAsWrittenForm(u"ACME\r\n{{Müller, Hans}}"_s), u"ACME\r\nMüller, Hans"_s);
}
