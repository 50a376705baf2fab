/*
 * Table-driven checks of the name helpers that need no host. ProperCase capitalises each word,
 * GetLeftName and GetRightName cut out the first and last word, and fieldContentFromText reads a
 * field setting in either language. Each table row pairs an input with its expected output, and
 * failures are labelled with the input or the row's name.
 */
#include "engine/namesplitting.h"

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

// Only each word's first letter is raised: capitals stay and nothing is lowered. A trailing space
// is kept, and an all-space or null input gives a null QString.
TEST(ProperCaseTest, CapitalisesAfterEverySeparatorAndLowersNothing)
{
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {u"hans"_s, u"Hans"_s},
        {u"hans-peter"_s, u"Hans-Peter"_s},
        {u"o'neil"_s, u"O'Neil"_s},
        {u"MÜLLER"_s, u"MÜLLER"_s},
        {u"renée"_s, u"Renée"_s},
        {u"müller"_s, u"Müller"_s},
        {u"van der berg"_s, u"Van Der Berg"_s},
        {u"st.john"_s, u"St.John"_s},
        {u"ßtraße"_s, u"ßtraße"_s},
        {u"hans "_s, u"Hans "_s},
        {u"   "_s, QString()},
        {QString(), QString()},
    };
    for (const auto &row : cases)
        EXPECT_EQ(ProperCase(row.in), row.out) << qPrintable(row.in);
}

// A word runs on over letters and combining marks in any script, so accents inside it start
// nothing new. A digit or an unpaired surrogate ends a word. A digraph takes its title-case form,
// and a surrogate pair counts as one letter.
TEST(ProperCaseTest, EveryUnicodeLetterBelongsToItsWord)
{
    const QString combiningDiaeresis(QChar(0x0308));
    const QString combiningAcute(QChar(0x0301));
    const struct
    {
        const char *name;
        QString in;
        QString out;
    } cases[] = {
        {"acute inside", u"garcía"_s, u"García"_s},
        {"accented initial", u"élodie"_s, u"Élodie"_s},
        {"tilde and acute", u"núñez"_s, u"Núñez"_s},
        {"accent at the end", u"josé-maría"_s, u"José-María"_s},
        {"stroke letter", u"łukasz ørsted"_s, u"Łukasz Ørsted"_s},
        {"combining diaeresis", u"jo"_s + combiningDiaeresis + u"rg"_s,
         u"Jo"_s + combiningDiaeresis + u"rg"_s},
        {"combining acute before a vowel", u"rene"_s + combiningAcute + u"e"_s,
         u"Rene"_s + combiningAcute + u"e"_s},
        {"Greek", u"σοφία"_s, u"Σοφία"_s},
        {"Cyrillic, hyphenated", u"анна-мария"_s, u"Анна-Мария"_s},
        {"modifier letter okina", u"kaʻiulani"_s, u"Kaʻiulani"_s},
        {"typographic apostrophe", u"d’angelo"_s, u"D’Angelo"_s},
        {"digraph letter in title case", u"ǆemal"_s, u"ǅemal"_s},
        {"letter beyond the first plane", u"\U00010428\U00010429"_s, u"\U00010400\U00010429"_s},
        {"stray surrogate kept, separates", u"a"_s + QChar(0xD800) + u"b"_s,
         u"A"_s + QChar(0xD800) + u"B"_s},
        {"digit separates", u"3m"_s, u"3M"_s},
    };
    for (const auto &row : cases)
        EXPECT_EQ(ProperCase(row.in), row.out) << row.name;
}

// Words are cut at spaces first, then at commas when there is no space, then at dots. A comma
// after a space-cut word stays with it, and a one-word name is both the left and the right name.
TEST(NameCuttersTest, FirstAndLastWordBySpaceThenCommaThenDot)
{
    const struct
    {
        QString in;
        QString left;
        QString right;
    } cases[] = {
        {u"Hans Peter Müller"_s, u"Hans"_s, u"Müller"_s},
        {u"Müller,Hans"_s, u"Müller"_s, u"Hans"_s},
        {u"Müller, Hans"_s, u"Müller,"_s, u"Hans"_s},
        {u"Dr. Hans Müller"_s, u"Dr."_s, u"Müller"_s},
        {u"J.R.R"_s, u"J"_s, u"R"_s},
        {u"  Hans  "_s, u"Hans"_s, u"Hans"_s},
        {u"Hans"_s, u"Hans"_s, u"Hans"_s},
        {QString(), QString(), QString()},
        // Only plain spaces are trimmed: a tab or a no-break space is part of the word.
        {u"Emilia\t"_s, u"Emilia\t"_s, u"Emilia\t"_s},
        {u"\tHans Müller "_s, u"\tHans"_s, u"Müller"_s},
        {u"Hans\u00A0Müller"_s, u"Hans\u00A0Müller"_s, u"Hans\u00A0Müller"_s},
        {u"Hans\nMüller, Peter"_s, u"Hans\nMüller,"_s, u"Peter"_s},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(GetLeftName(row.in), row.left) << qPrintable(row.in);
        EXPECT_EQ(GetRightName(row.in), row.right) << qPrintable(row.in);
    }
}

TEST(NameCuttersTest, SeparatorsBeyondPosition255AreFound)
{
    // A 300-letter first word checks that the separator search covers the whole string: the left
    // name is all 300 letters.
    const QString longFirst(300, u'a');
    EXPECT_EQ(GetLeftName(longFirst + u" Müller"_s), longFirst);
    EXPECT_EQ(GetRightName(longFirst + u" Müller"_s), u"Müller"_s);
}

// Only the exact spelling is recognised. Lower-case "vorname", like an empty text, gives NotSet,
// and either language's "unknown" gives Unknown.
TEST(FieldContentTest, BothLanguagesAreUnderstood)
{
    const struct
    {
        QString text;
        FieldContent content;
    } cases[] = {
        {u"Vorname"_s, FieldContent::FirstName},
        {u"Firstname"_s, FieldContent::FirstName},
        {u"Nachname"_s, FieldContent::LastName},
        {u"Lastname"_s, FieldContent::LastName},
        {u"Vorname Nachname"_s, FieldContent::FirstThenLast},
        {u"Firstname Lastname"_s, FieldContent::FirstThenLast},
        {u"Nachname Vorname"_s, FieldContent::LastThenFirst},
        {u"Lastname Firstname"_s, FieldContent::LastThenFirst},
        {u"unbekannt"_s, FieldContent::Unknown},
        {u"unknown"_s, FieldContent::Unknown},
        {QString(), FieldContent::NotSet},
        {u"vorname"_s, FieldContent::NotSet},
    };
    for (const auto &row : cases)
        EXPECT_EQ(fieldContentFromText(row.text), row.content) << qPrintable(row.text);
}
