#pragma once

#include "engine/compositionrules.h"

namespace quillmend::testing {

// The contact most composition cases start from: Hans Müller of ACME.
inline NameParts hansMueller(const QString &company = QStringLiteral("ACME"))
{
    NameParts parts;
    parts.firstName = QStringLiteral("Hans");
    parts.lastName = QStringLiteral("Müller");
    parts.company = company;
    return parts;
}

} // namespace quillmend::testing
