/*
 * Small rules that turn a contact's name parts and company into File as and Display as text. They
 * join the middle name and suffix, combine the names in an order, prefix a salutation and drop
 * commas. ComposeOrder() hands orders without a company to ComposeSingleOrder() and joins names
 * and company through the caller's function.
 */
#include "engine/compositionrules.h"

#include "engine/spacetrim.h"

using namespace Qt::StringLiterals;

namespace quillmend {

ComposedNames JoinMiddleAndSuffix(const NameParts &parts, bool middleAndSuffix)
{
    ComposedNames names{parts.firstName, parts.lastName};
    if (!middleAndSuffix)
        return names;
    // A part joins only a non-empty side. First "Anna", middle "B", last "", suffix "Jr" gives
    // first "Anna B" and last "", with the suffix dropped.
    if (!parts.suffix.isEmpty() && !names.last.isEmpty())
        names.last = names.last + u' ' + parts.suffix;
    if (!parts.middleName.isEmpty() && !names.first.isEmpty())
        names.first = names.first + u' ' + parts.middleName;
    return names;
}

QString TwoNames(const QString &first, const QString &last, bool firstNameFirst)
{
    if (first.isEmpty())
        return last;
    if (last.isEmpty())
        return first;
    // For example, "Anna" and "Lee" give "Anna, Lee" first-name-first and "Lee, Anna" otherwise.
    return firstNameFirst ? first + u", "_s + last : last + u", "_s + first;
}

QString OnlyPart(const QString &first, const QString &last, const QString &company)
{
    const int present = int(!first.isEmpty()) + int(!last.isEmpty()) + int(!company.isEmpty());
    if (present != 1)
        return {};
    return !first.isEmpty() ? first : !last.isEmpty() ? last : company;
}

QString ComposeSingleOrder(NameOrder order, const QString &first, const QString &last,
                           const QString &company)
{
    switch (order) {
    case NameOrder::Company:
        // A company of only spaces gives the empty text; otherwise the company is returned
        // untrimmed.
        return trimSpaces(company).isEmpty() ? QString() : company;
    case NameOrder::FirstLast:
    case NameOrder::LastFirst:
        return TwoNames(first, last, putsFirstNameFirst(order));
    case NameOrder::Other:
        return OnlyPart(first, last, company);
    default:
        return {};
    }
}

QString ComposeOrder(NameOrder order, const QString &first, const QString &last,
                     const QString &company, JoinParts join)
{
    if (!isCompanyOrder(order))
        return ComposeSingleOrder(order, first, last, company);
    const QString names = TwoNames(first, last, putsFirstNameFirst(order));
    // When the names are empty, the company is returned as it is, even when it is empty too.
    if (names.isEmpty())
        return company;
    if (company.isEmpty())
        return names;
    return isNamesFirstOrder(order) ? join(names, company) : join(company, names);
}

QString AddSalutationPrefix(const QString &text, const QString &oldTitle, const QString &newTitle)
{
    if (trimmedSpaces(text).isEmpty())
        return text;
    const QString &title = !oldTitle.isEmpty() ? oldTitle : newTitle;
    // The check is a plain case-sensitive prefix test: title "Dr" leaves "Dr. Lee" unchanged but
    // turns "dr Lee" into "Dr dr Lee".
    if (title.isEmpty() || text.startsWith(title))
        return text;
    return title + u' ' + text;
}

QString ApplyCommaRule(const QString &text, bool keepCommas)
{
    if (keepCommas)
        return text;
    QString result = text;
    return result.remove(u',');
}

} // namespace quillmend
