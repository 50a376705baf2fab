#include "engine/namesplitting.h"

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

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
        {u"renée"_s, u"RenéE"_s},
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
    };
    for (const auto &row : cases) {
        EXPECT_EQ(GetLeftName(row.in), row.left) << qPrintable(row.in);
        EXPECT_EQ(GetRightName(row.in), row.right) << qPrintable(row.in);
    }
}

TEST(NameCuttersTest, SeparatorsBeyondPosition255AreFound)
{
    const QString longFirst(300, u'a');
    EXPECT_EQ(GetLeftName(longFirst + u" Müller"_s), longFirst);
    EXPECT_EQ(GetRightName(longFirst + u" Müller"_s), u"Müller"_s);
}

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
