#pragma once

#include "core/componentregistry.h"
#include "core/host/hostfwd.h"

#include <QString>

namespace quillmend {

// A contact's three e-mail addresses (trimmed) and their display names (as they are), read
// through the secure contact component. Without the component everything reads empty.
struct EmailView
{
    QString Email1DisplayName;
    QString Email2DisplayName;
    QString Email3DisplayName;
    QString Email1Address;
    QString Email2Address;
    QString Email3Address;
    // The component could be created.
    bool available = false;

    // Without a registry the component cannot be created.
    [[nodiscard]] static EmailView read(const host::ContactItemPtr &contact,
                                        const ComponentRegistry *registry);

    friend bool operator==(const EmailView &, const EmailView &) = default;
};

} // namespace quillmend
