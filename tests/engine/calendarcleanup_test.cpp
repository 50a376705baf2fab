/*
 * Checks the subject lines a birthday or anniversary entry is matched against, which of those
 * subjects a given calendar subject equals, and the filter text that selects calendar entries by
 * their start. A local helper fixes the German and English wordings so each test passes only the
 * names. calendarEntrySubjects returns lowercase subjects: four name forms for the prefix wording,
 * then the same four for the suffix wording. The matching test lowercases each subject before
 * looking it up in that list.
 */
#include "core/host/contactproperties.h"
#include "engine/calendarcleanup.h"

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

// The first wording goes before the name and the second after it. The optional third name part is
// attached after the last name, as the jr. rows show.
QStringList birthdaySubjects(const QString &first, const QString &last, const QString &suffix = {})
{
    return calendarEntrySubjects(u"geburtstag von "_s, u"'s birthday"_s, first, last, suffix);
}

} // namespace

TEST(CalendarCleanupTest, SubjectsCoverBothNameOrdersAndWordings)
{
    // The order traced for Hans Müller is first-comma-last, first last, last-comma-first and last
    // first, for each wording in turn, so position 4 is "geburtstag von müller hans".
    EXPECT_EQ(birthdaySubjects(u"Hans"_s, u"Müller"_s),
              (QStringList{u"geburtstag von hans, müller"_s, u"geburtstag von hans müller"_s,
                           u"geburtstag von müller, hans"_s, u"geburtstag von müller hans"_s,
                           u"hans, müller's birthday"_s, u"hans müller's birthday"_s,
                           u"müller, hans's birthday"_s, u"müller hans's birthday"_s}));
}

TEST(CalendarCleanupTest, WhichSubjectMatchesWhichTest)
{
    struct Row
    {
        const char *name;
        QString first, last, suffix, subject;
        int test; // 1 to 8, 0 for none
    };
    // Each row's expected position also records behaviour: trimmed spaces still match position 3,
    // an empty last name gives "geburtstag von hans" at position 1, and a different first name or
    // trailing punctuation matches nothing.
    const Row rows[] = {
        {"german, last name first", u"Hans"_s, u"Müller"_s, u""_s, u"Geburtstag von Müller Hans"_s,
         4},
        {"english, letter case ignored", u"Hans"_s, u"Müller"_s, u""_s, u"Hans Müller's Birthday"_s,
         6},
        {"suffix joins the last name", u"Hans"_s, u"Müller"_s, u"jr."_s,
         u"Geburtstag von Hans Müller jr."_s, 2},
        {"first name only", u"Hans"_s, u""_s, u""_s, u"Geburtstag von Hans"_s, 1},
        {"last name only", u""_s, u"Müller"_s, u"jr."_s, u"Müller jr.'s Birthday"_s, 5},
        {"spaces around the first name", u"  Hans "_s, u"Müller"_s, u""_s,
         u"Geburtstag von Müller, Hans"_s, 3},
        {"another person", u"Hans"_s, u"Müller"_s, u""_s, u"Geburtstag von Eva Müller"_s, 0},
        {"extra text", u"Hans"_s, u"Müller"_s, u""_s, u"Geburtstag von Hans Müller!"_s, 0},
    };
    for (const Row &row : rows) {
        const QStringList subjects = birthdaySubjects(row.first, row.last, row.suffix);
        // indexOf gives -1 when nothing matches, so adding one maps a miss to 0 and the first
        // subject to 1, matching the row's 1-to-8 numbering.
        EXPECT_EQ(subjects.indexOf(row.subject.toLower()) + 1, row.test) << row.name;
    }
    const QStringList anniversary = calendarEntrySubjects(u"jahrestag von "_s, u"'s anniversary"_s,
                                                          u"Hans"_s, u"Müller"_s, u""_s);
    // These positions count from zero, so 5 is the second suffix-wording form and 2 is the third
    // prefix-wording form, the same places the birthday list uses.
    EXPECT_EQ(anniversary.indexOf(u"hans müller's anniversary"_s), 5);
    EXPECT_EQ(anniversary.indexOf(u"jahrestag von müller, hans"_s), 2);
}

TEST(CalendarCleanupTest, FilterSelectsTheStartOfTheDay)
{
    const QDateTime birthday(QDate(1980, 6, 15), QTime(0, 0));
    // The filter quotes the host's date-time text after [Start] =. A midnight start ends in "
    // 0:00", with no leading zero on the hour.
    EXPECT_EQ(calendarEntryFilter(birthday),
              u"[Start] = \""_s + host::filterDateTimeText(birthday) + u'"');
    EXPECT_TRUE(calendarEntryFilter(birthday).endsWith(u" 0:00\""_s));
}
