#pragma once

#include "core/error.h"
#include "core/host/hostfwd.h"

#include <QString>

#include <memory>

namespace quillmend::host {

inline constexpr QStringView SecureSessionComponentName = u"SafeOutlook.SecureRDOSession";

// A folder as the secure session sees it: it knows its whole path.
class SecureFolder
{
public:
    virtual ~SecureFolder() = default;
    // Two backslashes, the store's display name, then each folder name after a backslash.
    [[nodiscard]] virtual Result<QString> FolderPath() const = 0;
};

// An item as the secure session sees it.
class SecureMessage
{
public:
    virtual ~SecureMessage() = default;
    [[nodiscard]] virtual Status Delete() = 0;
};

// The secure session component: it reaches folders and items by their IDs without the
// host's own objects. It either logs on to the default profile itself or shares the host's
// session through `MAPIOBJECT`.
class SecureSession
{
public:
    virtual ~SecureSession() = default;

    [[nodiscard]] virtual Status Logon(const QString &profileName, const QString &password,
                                       bool showDialog, bool newSession, qint64 parentWindow) = 0;
    [[nodiscard]] virtual Status setMAPIOBJECT(const std::shared_ptr<MapiObject> &session) = 0;
    [[nodiscard]] virtual bool isLoggedOn() const = 0;

    // The store ID may be left empty.
    [[nodiscard]] virtual Result<std::shared_ptr<SecureFolder>>
    GetFolderFromID(const QString &entryId, const QString &storeId = {}) const = 0;
    [[nodiscard]] virtual Result<std::shared_ptr<SecureMessage>>
    GetMessageFromID(const QString &entryId, const QString &storeId = {}) const = 0;
};

} // namespace quillmend::host
