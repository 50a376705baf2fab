/*
 * Checks that RestrictFilter::parse reads an equality filter on a property in square brackets,
 * with the date written in several forms, and that it refuses any other shape of filter.
 */
#include "core/host/contactproperties.h"
#include "store/restrictfilter.h"

#include <gtest/gtest.h>

using namespace quillmend;
using namespace quillmend::store;
using namespace Qt::StringLiterals;

TEST(RestrictFilterTest, ReadsTheFiltersTheAddInWrites)
{
    const QDateTime start(QDate(2026, 12, 24), QTime(9, 5));
    const struct
    {
        QString filter;
        QString property;
        std::optional<QDateTime> when;
    } cases[] = {
        {u"[Start] = \""_s + host::filterDateTimeText(start) + u'"', u"Start"_s, start},
        {u"[Start] = \"12/24/2026 9:05\""_s, u"Start"_s, start},
        {u"[Start] = \"24.12.2026 9:05\""_s, u"Start"_s, start},
        {u"  [Start]=\"2026-12-24 9:05\" "_s, u"Start"_s, start},
        {u"[Subject] = 'Birthday'"_s, u"Subject"_s, std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.filter.toStdString());
        const Result<RestrictFilter> filter = RestrictFilter::parse(row.filter);
        ASSERT_TRUE(filter.ok()) << filter.error().description.toStdString();
        EXPECT_EQ(filter->property, row.property);
        // Only rows with a date read the value back as a time; the Subject row checks just the
        // property.
        if (row.when) {
            EXPECT_EQ(RestrictFilter::parseDateTime(filter->value).value(), *row.when);
        }
    }
}

TEST(RestrictFilterTest, RefusesWhatItCannotRead)
{
    // No brackets, a date that cannot be read, an empty filter and a comparison other than = must
    // all fail.
    for (const QString &filter : {u"Start = 1"_s, u"[Start] = \"someday\""_s, QString(),
                                  u"[Start] > \"1/1/2026 0:00\""_s}) {
        const Result<RestrictFilter> parsed = RestrictFilter::parse(filter);
        EXPECT_FALSE(parsed.ok()) << filter.toStdString();
    }
}
