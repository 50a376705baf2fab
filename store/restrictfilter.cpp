/*
 * Parses a filter of one condition, a bracketed property name, = or <>, and a value in double or
 * single quotes, such as [CompanyName] <> 'x', and tests item values against it. Values of a Start
 * condition are read as times through the system's short date format and a fixed list of other
 * formats; the parse rejects a Start value that none of them reads. Matching compares date-time
 * values as times and every other value as case-insensitive text.
 */
#include "store/restrictfilter.h"

#include "core/host/hosterror.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace quillmend::store {

Result<RestrictFilter> RestrictFilter::parse(const QString &filter)
{
    static const QRegularExpression pattern(
        uR"re(^\s*\[([^\]]+)\]\s*(=|<>)\s*(?:"([^"]*)"|'([^']*)')\s*$)re"_s);
    const QRegularExpressionMatch match = pattern.match(filter);
    if (!match.hasMatch())
        return Error{ErrorKind::OperationFailed,
                     u"Cannot parse condition. Error at \"%1\"."_s.arg(filter)};
    RestrictFilter result;
    result.property = match.captured(1).trimmed();
    result.comparison = match.captured(2) == u"=" ? Comparison::Equal : Comparison::NotEqual;
    // The value comes from whichever quote style matched; an empty pair of quotes gives an empty
    // value.
    result.value = match.hasCaptured(3) ? match.captured(3) : match.captured(4);
    // A bad Start time fails here, when the filter is parsed, instead of silently matching nothing
    // later.
    if (result.isStart()) {
        if (Result<QDateTime> start = parseDateTime(result.value); !start)
            return start.error();
    }
    return result;
}

Result<QDateTime> RestrictFilter::parseDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QLocale system = QLocale::system();
    // Formats are tried in order and the first that reads the text wins, so the system's own short
    // format decides ambiguous numeric dates before the fixed fallbacks do.
    QStringList formats{system.dateFormat(QLocale::ShortFormat) + u" h:mm"_s,
                        system.dateFormat(QLocale::ShortFormat) + u" H:mm"_s,
                        system.dateFormat(QLocale::ShortFormat),
                        u"M/d/yyyy h:mm"_s,
                        u"M/d/yy h:mm"_s,
                        u"d.M.yyyy H:mm"_s,
                        u"d.M.yy H:mm"_s,
                        u"yyyy-MM-dd H:mm"_s,
                        u"yyyy-MM-ddTHH:mm:ss"_s,
                        u"yyyy-MM-dd"_s};
    for (const QString &format : formats) {
        QDateTime parsed = QDateTime::fromString(trimmed, format);
        if (!parsed.isValid())
            parsed = system.toDateTime(trimmed, format);
        if (parsed.isValid()) {
            // Two-digit years are read as this century, as the host reads them.
            if (parsed.date().year() < 1930 && format.contains(u"yy"_s) &&
                !format.contains(u"yyyy"_s))
                parsed = parsed.addYears(100);
            return parsed;
        }
    }
    return Error{ErrorKind::TypeMismatch,
                 u"The date \"%1\" in the filter cannot be read."_s.arg(text)};
}

bool RestrictFilter::isStart() const
{
    return property.compare(u"Start"_s, Qt::CaseInsensitive) == 0;
}

bool RestrictFilter::matches(const QVariant &itemValue) const
{
    bool equal = false;
    if (itemValue.typeId() == QMetaType::QDateTime) {
        const Result<QDateTime> wanted = parseDateTime(value);
        // A filter value that no longer parses counts as unequal, so an <> condition then matches
        // every date-time item.
        equal = wanted && *wanted == itemValue.toDateTime();
    } else {
        equal = itemValue.toString().compare(value, Qt::CaseInsensitive) == 0;
    }
    return comparison == Comparison::Equal ? equal : !equal;
}

} // namespace quillmend::store
