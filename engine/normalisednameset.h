#pragma once

#include "core/host/contactitem.h"

#include <QString>

namespace quillmend {

// The working copies of a contact's name fields that the name rules work on. Each value is
// trimmed of spaces first; then, except in the title, each no-break space becomes a space;
// then each pair of spaces becomes one, in one pass from the left (three spaces leave two).
// Because trimming comes first, a no-break space at either end survives as a space.
struct NormalisedNameSet
{
    QString Title;
    QString FirstName;
    QString MiddleName;
    QString LastName;
    QString Suffix;
    QString CompanyName;

    // A property that cannot be read leaves its working copy empty.
    [[nodiscard]] static NormalisedNameSet read(const host::ContactItem &contact);
    [[nodiscard]] static NormalisedNameSet of(const host::ContactTexts &texts);

    [[nodiscard]] static QString normaliseTitle(const QString &value);
    [[nodiscard]] static QString normaliseName(const QString &value);

    friend bool operator==(const NormalisedNameSet &, const NormalisedNameSet &) = default;
};

} // namespace quillmend
