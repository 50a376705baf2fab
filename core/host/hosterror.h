#pragma once

#include "core/error.h"

#include <QString>

namespace quillmend::host {

// The host's own error numbers, which the add-in branches on.
namespace HostErrorNumber {
inline constexpr long ObjectDoesNotSupportProperty = ErrorNumber::ObjectDoesNotSupportProperty;
inline constexpr long InvalidProcedureCall = 5;
inline constexpr long ObjectRequired = 424;
inline constexpr long TypeMismatch = 13;
inline constexpr long ObjectNotFound = -2147221233; // the item or folder is gone
inline constexpr long OperationFailed = -2147467259;
inline constexpr long ComponentMissing = 429;  // the component cannot be created
inline constexpr long Cancelled = -2147467260; // a handler cancelled the operation
// The item changed elsewhere (on its server) since it was read; the other change was kept.
inline constexpr long ChangedElsewhere = -2147221239;
// The item was deleted elsewhere (on its server) since it was read; nothing was written.
inline constexpr long DeletedElsewhere = -2147221238;
} // namespace HostErrorNumber

[[nodiscard]] inline Error notSupported(const QString &member)
{
    return Error{HostErrorNumber::ObjectDoesNotSupportProperty,
                 QStringLiteral("Object doesn't support this property or method: ") + member};
}

[[nodiscard]] inline Error notFound(const QString &what)
{
    return Error{HostErrorNumber::ObjectNotFound,
                 QStringLiteral("The operation failed. An object could not be found: ") + what};
}

[[nodiscard]] inline Error indexOutOfBounds(int index)
{
    return Error{HostErrorNumber::InvalidProcedureCall,
                 QStringLiteral("Array index out of bounds: ") + QString::number(index)};
}

[[nodiscard]] inline Error operationFailed(const QString &why)
{
    return Error{HostErrorNumber::OperationFailed, why};
}

} // namespace quillmend::host
