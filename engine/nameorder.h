#pragma once

#include <QString>
#include <QStringList>

namespace quillmend {

// The eight name orders ("sequences") that File as and Display as are built in. Stored
// settings hold the German or the English label; both are understood whatever the current
// language. A label outside the table is `Other`, which has fallbacks of its own.
enum class NameOrder
{
    Company,
    FirstLast,
    LastFirst,
    FirstLastCompany,
    LastFirstCompany,
    CompanyFirstLast,
    CompanyLastFirst,
    User,
    Other
};

[[nodiscard]] NameOrder nameOrderFromLabel(const QString &label);

// The label of an order in the language text ("German", anything else is English); empty
// for `Other`.
[[nodiscard]] QString nameOrderLabel(NameOrder order, const QString &language);

// The labels in the order the main dialog lists them.
[[nodiscard]] QStringList nameOrderLabels(const QString &language);

// The four orders whose labels carry parentheses: names and company together.
[[nodiscard]] bool isCompanyOrder(NameOrder order);
// Company orders that start with the names.
[[nodiscard]] bool isNamesFirstOrder(NameOrder order);
// Orders whose two names read first name, then last name.
[[nodiscard]] bool putsFirstNameFirst(NameOrder order);

} // namespace quillmend
