/*
 * Builds errors for host failures, each pairing an ErrorKind with the host's message text and the
 * member, object, index or reason the caller passes.
 */
#pragma once

#include "core/error.h"

#include <QString>

namespace quillmend::host {

[[nodiscard]] inline Error notSupported(const QString &member)
{
    return Error{ErrorKind::NotSupported,
                 QStringLiteral("Object doesn't support this property or method: ") + member};
}

[[nodiscard]] inline Error notFound(const QString &what)
{
    return Error{ErrorKind::ObjectNotFound,
                 QStringLiteral("The operation failed. An object could not be found: ") + what};
}

// The index is written in decimal after the text, so index 0 reads "Array index out of bounds: 0".
[[nodiscard]] inline Error indexOutOfBounds(int index)
{
    return Error{ErrorKind::InvalidArgument,
                 QStringLiteral("Array index out of bounds: ") + QString::number(index)};
}

[[nodiscard]] inline Error operationFailed(const QString &why)
{
    return Error{ErrorKind::OperationFailed, why};
}

} // namespace quillmend::host
