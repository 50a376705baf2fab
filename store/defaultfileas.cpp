/*
 * Turns a contact's name parts and company into the host's default "File as" text, in the order
 * the instance was built with, and maps each order to and from its profile name. nameOf holds the
 * names; orderNames and orderNamed both walk allOrders, so the list shown and the names accepted
 * follow one sequence.
 */
#include "store/defaultfileas.h"

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// The sequence orderNames lists and orderNamed searches; an order left out here could still be
// named by nameOf but never matched from a profile.
constexpr FileAsOrder allOrders[] = {FileAsOrder::LastFirst, FileAsOrder::FirstLast,
                                     FileAsOrder::Company, FileAsOrder::LastFirstCompany,
                                     FileAsOrder::CompanyLastFirst};

// Trims each part and drops the empty ones before joining, so {"", " Ann "} joined with ", " gives
// "Ann", with no stray separator.
QString joined(const QStringList &parts, const QString &separator)
{
    QStringList present;
    for (const QString &part : parts) {
        if (const QString trimmed = part.trimmed(); !trimmed.isEmpty())
            present.append(trimmed);
    }
    return present.join(separator);
}

} // namespace

QString DefaultFileAs::nameOf(FileAsOrder order)
{
    switch (order) {
    case FileAsOrder::LastFirst:
        break;
    case FileAsOrder::FirstLast:
        return u"First Last"_s;
    case FileAsOrder::Company:
        return u"Company"_s;
    case FileAsOrder::LastFirstCompany:
        return u"Last, First (Company)"_s;
    case FileAsOrder::CompanyLastFirst:
        return u"Company (Last, First)"_s;
    }
    // LastFirst breaks out of the switch to reach this name, as would any value outside the enum.
    return u"Last, First"_s;
}

QStringList DefaultFileAs::orderNames()
{
    QStringList names;
    for (const FileAsOrder order : allOrders)
        names.append(nameOf(order));
    return names;
}

std::optional<FileAsOrder> DefaultFileAs::orderNamed(const QString &name)
{
    for (const FileAsOrder order : allOrders) {
        if (nameOf(order).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return order;
    }
    return std::nullopt;
}

QString DefaultFileAs::compose(const PersonName &name, const QString &company,
                               const QString &fullName) const
{
    // Example: first "Ann", middle empty, last "Lee" gives given "Ann" and lastFirst "Lee, Ann";
    // under FirstLast names becomes "Ann Lee".
    const QString given = joined({name.first, name.middle}, u" "_s);
    const QString lastFirst = joined({name.last, given}, u", "_s);
    const QString names =
        mOrder == FileAsOrder::FirstLast ? joined({given, name.last}, u" "_s) : lastFirst;
    const QString firm = company.trimmed();
    QString result;
    switch (mOrder) {
    case FileAsOrder::LastFirst:
    case FileAsOrder::FirstLast:
        result = names.isEmpty() ? firm : names;
        break;
    case FileAsOrder::Company:
        result = firm.isEmpty() ? names : firm;
        break;
    case FileAsOrder::LastFirstCompany:
        // The two parts go on separate lines joined by CRLF; when either is empty, joined leaves
        // the other alone with no line break.
        result = joined({names, firm}, u"\r\n"_s);
        break;
    case FileAsOrder::CompanyLastFirst:
        result = joined({firm, names}, u"\r\n"_s);
        break;
    }
    // A contact with neither names nor company falls back to the trimmed full name, which may
    // itself be empty.
    return result.isEmpty() ? fullName.trimmed() : result;
}

} // namespace quillmend::store
