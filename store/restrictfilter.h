#pragma once

#include "core/error.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace quillmend::store {

// A filter of the host's `Restrict`: one comparison of a property with a quoted value,
// "[Start] = "12/24/2026 0:00"" or "[Categories] <> 'Family'". Dates are read in the short
// date form of this system's locale, as the add-in writes them, or in ISO form.
struct RestrictFilter
{
    enum class Comparison
    {
        Equal,
        NotEqual,
    };

    QString property;
    Comparison comparison = Comparison::Equal;
    QString value;

    [[nodiscard]] static Result<RestrictFilter> parse(const QString &filter);
    [[nodiscard]] static Result<QDateTime> parseDateTime(const QString &text);

    [[nodiscard]] bool isStart() const;
    // Compares an item's value, text without regard to case, dates by their time.
    [[nodiscard]] bool matches(const QVariant &itemValue) const;
};

} // namespace quillmend::store
