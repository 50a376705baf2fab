/*
 * Gives the host's default way to compose a full name, by filling a contact that is never saved,
 * and reads the host version number from its version text.
 */
#include "core/host/application.h"

#include "core/host/contactitem.h"

#include <tuple>

namespace quillmend::host {

QString Application::composeFullName(const FullNameParts &parts)
{
    const Result<ItemPtr> created = CreateItem(ItemType::Contact);
    // A failed creation, or an item that is not a contact, gives the empty text.
    if (!created)
        return {};
    const auto temporary = std::dynamic_pointer_cast<ContactItem>(created.value());
    if (!temporary)
        return {};
    std::ignore = temporary->setTitle(parts.title);
    std::ignore = temporary->setFirstName(parts.first);
    std::ignore = temporary->setMiddleName(parts.middle);
    std::ignore = temporary->setLastName(parts.last);
    std::ignore = temporary->setSuffix(parts.suffix);
    return temporary->FullName().valueOr({});
}

int hostVersionNumber(const QString &versionText)
{
    bool ok = false;
    const int number = versionText.left(2).trimmed().toInt(&ok);
    if (ok)
        return number;
    // "9." and similar: a single digit followed by a dot.
    const int single = versionText.left(1).toInt(&ok);
    return ok ? single : 0;
}

} // namespace quillmend::host
