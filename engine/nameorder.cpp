/*
 * Maps the name orders to and from their German and English labels through one fixed table, and
 * sorts orders into company, names-first and first-name-first groups. The table's rows give the
 * order of the labels list. Other has no row, so an unknown label maps to it and its label is
 * empty.
 */
#include "engine/nameorder.h"

#include "core/language.h"

#include <array>

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

struct OrderLabels
{
    NameOrder order;
    QStringView german;
    QStringView english;
};

// Rows run in enum order, one for each order except Other.
constexpr std::array<OrderLabels, 8> Orders = {{
    {NameOrder::Company, u"Firma", u"Company"},
    {NameOrder::FirstLast, u"Vorname, Nachname", u"First, Last"},
    {NameOrder::LastFirst, u"Nachname, Vorname", u"Last, First"},
    {NameOrder::FirstLastCompany, u"Vorname, Nachname (Firma)", u"First, Last (Company)"},
    {NameOrder::LastFirstCompany, u"Nachname, Vorname (Firma)", u"Last, First (Company)"},
    {NameOrder::CompanyFirstLast, u"Firma (Vorname, Nachname)", u"Company (First, Last)"},
    {NameOrder::CompanyLastFirst, u"Firma (Nachname, Vorname)", u"Company (Last, First)"},
    {NameOrder::User, u"Benutzerdefiniert", u"User"},
}};

} // namespace

NameOrder nameOrderFromLabel(const QString &label)
{
    for (const OrderLabels &entry : Orders) {
        // Comparison is exact, so a label that differs in case or spacing maps to Other.
        if (label == entry.german || label == entry.english)
            return entry.order;
    }
    return NameOrder::Other;
}

QString nameOrderLabel(NameOrder order, const QString &language)
{
    for (const OrderLabels &entry : Orders) {
        if (entry.order == order)
            return (isGerman(language) ? entry.german : entry.english).toString();
    }
    return {};
}

QStringList nameOrderLabels(const QString &language)
{
    QStringList labels;
    for (const OrderLabels &entry : Orders)
        labels.append(nameOrderLabel(entry.order, language));
    return labels;
}

bool isCompanyOrder(NameOrder order)
{
    return order == NameOrder::FirstLastCompany || order == NameOrder::LastFirstCompany ||
           order == NameOrder::CompanyFirstLast || order == NameOrder::CompanyLastFirst;
}

bool isNamesFirstOrder(NameOrder order)
{
    // CompanyFirstLast and CompanyLastFirst start with the company, so they are left out here.
    return order == NameOrder::FirstLastCompany || order == NameOrder::LastFirstCompany;
}

bool putsFirstNameFirst(NameOrder order)
{
    return order == NameOrder::FirstLast || order == NameOrder::FirstLastCompany ||
           order == NameOrder::CompanyFirstLast;
}

} // namespace quillmend
