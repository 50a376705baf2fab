/*
 * Tests ComposeContactDetails, GetAge and DeferredText. The contact tests fill
 * ContactSummaryFields and compose them under the "German" and "English" labels. Each whole text
 * is compared, tabs and CRLF separators included, to show which lines appear and how breaks inside
 * field values are trimmed or shortened. The age test fixes both the birthday and the current day.
 * The deferred-text test counts how often its producer runs.
 */
#include "engine/contactsummary.h"
#include "engine/questions.h"

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

// Adds a store and a folder so the summary ends with those two lines. The fields arrive by value,
// so the caller's copy keeps no store or folder.
ContactSummaryFields inFolder(ContactSummaryFields fields)
{
    fields.storeName = u"Persönlich"_s;
    fields.folderName = u"Kontakte"_s;
    return fields;
}

} // namespace

TEST(ContactSummaryTest, LinesInBothLanguages)
{
    ContactSummaryFields lastOnly;
    lastOnly.lastName = u"Smith"_s;

    ContactSummaryFields full;
    full.firstName = u"Ann"_s;
    full.lastName = u"Smith"_s;
    full.jobTitle = u"Buyer"_s;
    full.companyName = u"ACME"_s;
    full.postalCodeAndCity = std::pair{u"53111"_s, u"Bonn"_s};
    full.email1Address = u"ann@acme.de"_s;
    full.age = 45;

    ContactSummaryFields cityOnly;
    cityOnly.firstName = u"Ann"_s;
    cityOnly.postalCodeAndCity = std::pair{u""_s, u"Bonn"_s};
    // An age of 0 produces no age line. An empty postal code leaves just the city, with no stray
    // space before it.
    cityOnly.age = 0;

    ContactSummaryFields noFolder;
    noFolder.firstName = u"Ann"_s;
    // Age 200 is out of range and produces no line. Store and folder are never set here, so the
    // summary is the name line alone.
    noFolder.age = 200;

    struct Row
    {
        const char *name;
        ContactSummaryFields fields;
        QString german;
        QString english;
    };
    // English reverses postal code and city ("Bonn 53111" against "53111 Bonn") and pads its
    // labels differently, so both texts are checked in full.
    const Row rows[] = {
        {"last name only", inFolder(lastOnly),
         u" Smith\r\n Speicher:  Persönlich\r\n Ordner:\t  Kontakte"_s,
         u" Smith\r\n Store:\t  Persönlich\r\n Folder:\t  Kontakte"_s},
        {"everything", inFolder(full),
         u" Name:\t  Ann Smith\r\n Position:\t  Buyer\r\n Firma:\t  ACME\r\n Ort:\t  53111 Bonn\r\n"
         u" E-Mail:\t  ann@acme.de\r\n Alter:\t  45 Jahre\r\n Speicher:  Persönlich\r\n"
         u" Ordner:\t  Kontakte"_s,
         u" Name:\t  Ann Smith\r\n Position:\t  Buyer\r\n Company: ACME\r\n City:\t  Bonn 53111\r\n"
         u" E-Mail:\t  ann@acme.de\r\n Age:\t  45 Years\r\n Store:\t  Persönlich\r\n"
         u" Folder:\t  Kontakte"_s},
        {"city without postal code, age 0", inFolder(cityOnly),
         u" Name:\t  Ann\r\n Ort:\t  Bonn\r\n Speicher:  Persönlich\r\n Ordner:\t  Kontakte"_s,
         u" Name:\t  Ann\r\n City:\t  Bonn\r\n Store:\t  Persönlich\r\n Folder:\t  Kontakte"_s},
        {"steps left out, age out of range", noFolder, u" Name:\t  Ann"_s, u" Name:\t  Ann"_s},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(ComposeContactDetails(row.fields, u"German"_s), row.german) << row.name;
        EXPECT_EQ(ComposeContactDetails(row.fields, u"English"_s), row.english) << row.name;
    }
}

TEST(ContactSummaryTest, NoBreaksAtTheEndsAndNoDoubledBreaks)
{
    ContactSummaryFields fields;
    // A CRLF at the end of a field is not doubled by the line break that follows it, and a CRLF at
    // the end of the whole text is dropped. A store that is set but empty still gets its label
    // line.
    fields.companyName = u"ACME\r\n"_s;
    fields.storeName = u""_s;
    fields.folderName = u"Kontakte\r\n"_s;
    const QString text = ComposeContactDetails(fields, u"German"_s);
    EXPECT_EQ(text, u" Firma:\t  ACME\r\n Speicher:  \r\n Ordner:\t  Kontakte"_s);

    ContactSummaryFields three;
    // Three breaks in a row shrink to two, not one.
    three.companyName = u"A\r\n\r\n\r\nB"_s;
    EXPECT_EQ(ComposeContactDetails(three, u"German"_s), u" Firma:\t  A\r\n\r\nB"_s);
}

TEST(ContactSummaryTest, EnglishLabelsReplaceOverTheWholeText)
{
    ContactSummaryFields fields;
    // The English labels are replaced across the finished text, so a German label inside a field
    // value is translated as well.
    fields.jobTitle = u"Ordner: Archiv"_s;
    EXPECT_EQ(ComposeContactDetails(fields, u"English"_s), u" Position:\t  Folder: Archiv"_s);
}

TEST(ContactSummaryTest, AgeCountsTheCurrentYearOfLife)
{
    struct Row
    {
        QDate birthday, today;
        int age;
    };
    // The count is the difference in years, plus one once this year's birthday is reached.
    // 2024−1980 = 44, so 2024-06-15 gives 45 and 2024-06-01 gives 44. Born earlier in the same
    // year gives 1, later in it gives 0, and a birthday far in the future gives a negative count.
    const Row rows[] = {
        {QDate(1980, 6, 15), QDate(2024, 6, 1), 44},   {QDate(1980, 6, 15), QDate(2024, 6, 15), 45},
        {QDate(1980, 6, 15), QDate(2024, 12, 31), 45}, {QDate(1980, 7, 1), QDate(2024, 6, 30), 44},
        {QDate(2024, 1, 3), QDate(2024, 6, 1), 1},     {QDate(2024, 8, 3), QDate(2024, 6, 1), 0},
        {QDate(4501, 1, 1), QDate(2024, 6, 1), -2476},
    };
    for (const Row &row : rows)
        EXPECT_EQ(GetAge(row.birthday, row.today), row.age)
            << qPrintable(row.birthday.toString(Qt::ISODate));
}

TEST(DeferredTextTest, MakesItsTextOnceAndOnlyWhenRead)
{
    int made = 0;
    // The producer counts its calls, so the test can see it runs only at the first read and not at
    // construction or copy.
    const DeferredText summary([&made] {
        ++made;
        return u"Ann Smith"_s;
    });
    const DeferredText copy = summary;
    EXPECT_EQ(made, 0);
    EXPECT_EQ(summary.text(), u"Ann Smith"_s);
    EXPECT_EQ(summary.text(), u"Ann Smith"_s);
    // A copy taken before the first read shares what was made.
    EXPECT_EQ(copy.text(), u"Ann Smith"_s);
    EXPECT_EQ(made, 1);
    // A DeferredText built from a ready string returns that string, and a default one reads as
    // empty.
    EXPECT_EQ(DeferredText(u"given"_s).text(), u"given"_s);
    EXPECT_TRUE(DeferredText().text().isEmpty());
}
