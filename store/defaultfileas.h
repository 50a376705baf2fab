#pragma once

#include "store/namecomposer.h"

#include <QStringList>

#include <optional>

namespace quillmend::store {

// The orders in which the host files a contact that was created or imported without a
// "File as" of its own; the profile chooses one ("Last, First" unless it says otherwise).
enum class FileAsOrder
{
    LastFirst,
    FirstLast,
    Company,
    LastFirstCompany,
    CompanyLastFirst,
};

// The host's own "File as" for a contact: its names in the profile's order, the company when
// it has no name (or first, in the company orders, with the names on a second line as the
// host stores two-part values), and the full name when there is neither.
class DefaultFileAs
{
public:
    explicit DefaultFileAs(FileAsOrder order = FileAsOrder::LastFirst)
        : mOrder(order)
    {}

    // The order by its name in the profile ("Last, First", "First Last", "Company",
    // "Last, First (Company)", "Company (Last, First)"), matched without regard to case.
    [[nodiscard]] static std::optional<FileAsOrder> orderNamed(const QString &name);
    [[nodiscard]] static QString nameOf(FileAsOrder order);
    [[nodiscard]] static QStringList orderNames();

    [[nodiscard]] QString compose(const PersonName &name, const QString &company,
                                  const QString &fullName) const;

private:
    FileAsOrder mOrder;
};

} // namespace quillmend::store
