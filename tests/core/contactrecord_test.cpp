/*
 * Checks the text rules for contact records: name and title normalisation, folding a stored
 * file-as value onto one line, trimming of plain spaces, and lookup of contact property names and
 * of the no-date marker. Most tests are tables whose rows each carry a name. SCOPED_TRACE prints
 * that name when a row fails, so one loop covers many cases and still shows which one broke.
 */
#include "core/host/contactproperties.h"
#include "engine/fileastext.h"
#include "engine/normalisednameset.h"
#include "engine/spacetrim.h"

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

// U+00A0, the no-break space, which the rules below treat apart from the plain space.
const QChar nbsp(0x00A0);

// One normalisation case: the same input is expected to give asName from normaliseName and asTitle
// from normaliseTitle. The two differ only in what becomes of no-break spaces.
struct NameCase
{
    const char *name;
    QString input;
    QString asName;
    QString asTitle;
};

} // namespace

TEST(NormalisedNameSetTest, TrimsThenReplacesNoBreakSpacesThenCollapsesPairs)
{
    // Order matters here. Plain spaces are trimmed before no-break spaces become plain in names,
    // so a leading no-break space ends as a leading space. Pairs of spaces collapse in one pass,
    // so four spaces give two and three also give two: one pair becomes one space and the odd one
    // stays.
    const NameCase cases[] = {
        {"plain", u"Hans"_s, u"Hans"_s, u"Hans"_s},
        {"spaces at both ends", u"  Hans "_s, u"Hans"_s, u"Hans"_s},
        {"leading no-break space survives trimming", nbsp + u"Hans"_s, u" Hans"_s,
         nbsp + u"Hans"_s},
        {"trailing no-break space after spaces", u"Hans"_s + nbsp + u"  "_s, u"Hans "_s,
         u"Hans"_s + nbsp},
        {"three spaces leave two", u"A   B"_s, u"A  B"_s, u"A  B"_s},
        {"four spaces leave two", u"A    B"_s, u"A  B"_s, u"A  B"_s},
        {"no-break space next to a space", u"A "_s + nbsp + u"B"_s, u"A B"_s,
         u"A "_s + nbsp + u"B"_s},
        {"tab is not trimmed", u"\tHans"_s, u"\tHans"_s, u"\tHans"_s},
        {"empty", QString(), QString(), QString()},
    };
    for (const NameCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NormalisedNameSet::normaliseName(row.input), row.asName);
        EXPECT_EQ(NormalisedNameSet::normaliseTitle(row.input), row.asTitle);
    }
}

TEST(OneLineFileAsTest, LineBreaksBecomeBracketedParts)
{
    // Each break, CRLF or bare LF, opens " (" while only one closing bracket is appended at the
    // end, so A, B and C on three lines give A (B (C).
    const struct
    {
        const char *name;
        QString stored;
        QString oneLine;
    } cases[] = {
        {"one line stays", u"Müller, Hans"_s, u"Müller, Hans"_s},
        {"company order", u"Müller, Hans\r\nACME"_s, u"Müller, Hans (ACME)"_s},
        {"bare line feed", u"ACME\nMüller"_s, u"ACME (Müller)"_s},
        {"two breaks, one closing bracket", u"A\r\nB\r\nC"_s, u"A (B (C)"_s},
        {"trailing break", u"A\r\n"_s, u"A ()"_s},
        {"empty", QString(), QString()},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(oneLineFileAs(row.stored), row.oneLine);
    }
}

TEST(TrimSpacesTest, OnlyPlainSpacesAreRemoved)
{
    EXPECT_EQ(trimSpaces(u"  a b  "_s), u"a b"_s);
    EXPECT_EQ(trimSpaces(u"   "_s), QString());
    // Only U+0020 is trimmed: an all-space string becomes empty, and a no-break space at the start
    // stays.
    EXPECT_EQ(trimSpaces(nbsp + u"a "_s), nbsp + u"a"_s);
}

TEST(ContactPropertiesTest, RecordAndTemplateFieldsAreKnownWithoutRegardToCase)
{
    const QStringList names = {u"Title"_s,
                               u"firstname"_s,
                               u"MiddleName"_s,
                               u"LastName"_s,
                               u"Suffix"_s,
                               u"FullName"_s,
                               u"CompanyName"_s,
                               u"FileAs"_s,
                               u"Email3DisplayName"_s,
                               u"Categories"_s,
                               u"Birthday"_s,
                               u"Anniversary"_s,
                               u"JobTitle"_s,
                               u"BusinessAddress"_s,
                               u"OtherAddressPostalCode"_s,
                               u"MailingAddressState"_s,
                               u"TTYTDDTelephoneNumber"_s,
                               u"Gender"_s,
                               u"Sensitivity"_s,
                               u"NetMeetingAlias"_s,
                               u"User4"_s,
                               u"Links"_s};
    for (const QString &name : names)
        EXPECT_TRUE(host::findProperty(host::contactProperties(), name)) << name.toStdString();
    // Start is not a contact property, and the lookup ignores case, as the lowercase birthday
    // shows.
    EXPECT_FALSE(host::findProperty(host::contactProperties(), u"Start"_s));
    EXPECT_EQ(host::findProperty(host::contactProperties(), u"birthday"_s)->type,
              host::PropertyType::DateTime);
}

TEST(ContactPropertiesTest, NoDateIsTheFarFutureDay)
{
    EXPECT_EQ(host::noDate().date(), QDate(4501, 1, 1));
    // An invalid QDateTime also counts as no date, while an ordinary past date does not.
    EXPECT_TRUE(host::isNoDate(QDateTime()));
    EXPECT_FALSE(host::isNoDate(QDateTime(QDate(1970, 5, 1), QTime(0, 0))));
}
