#pragma once

#include "core/error.h"
#include "core/host/hostfwd.h"

#include <QString>

namespace quillmend::host {

inline constexpr QStringView SecureContactComponentName = u"SafeOutlook.SecureContact";

// The secure contact component: a view of one contact's e-mail addresses and their display
// names. The view reads the contact as it stands in memory, so its `Save` never stores a
// change that is pending on the contact.
class SecureContact
{
public:
    virtual ~SecureContact() = default;

    // Null lets go of the contact.
    [[nodiscard]] virtual Status setItem(const ContactItemPtr &contact) = 0;
    [[nodiscard]] virtual ContactItemPtr Item() const = 0;
    [[nodiscard]] virtual Status Save() = 0;

    [[nodiscard]] virtual Result<QString> Email1Address() const = 0;
    [[nodiscard]] virtual Result<QString> Email2Address() const = 0;
    [[nodiscard]] virtual Result<QString> Email3Address() const = 0;
    [[nodiscard]] virtual Result<QString> Email1DisplayName() const = 0;
    [[nodiscard]] virtual Result<QString> Email2DisplayName() const = 0;
    [[nodiscard]] virtual Result<QString> Email3DisplayName() const = 0;
};

} // namespace quillmend::host
