#pragma once

#include "core/error.h"
#include "core/host/hostfwd.h"
#include "core/host/itemclass.h"

#include <QString>

#include <memory>

namespace quillmend::host {

// The host's logged-on session, handed to the secure session so that both share it. Only
// the host that made it knows what is inside.
class MapiObject
{
public:
    virtual ~MapiObject() = default;
};

// The host's namespace: the stores of the profile and its default folders.
class Namespace
{
public:
    virtual ~Namespace() = default;

    // One top folder per store.
    [[nodiscard]] virtual Result<std::shared_ptr<FolderCollection>> Folders() const = 0;
    [[nodiscard]] virtual Result<FolderPtr> GetDefaultFolder(DefaultFolder kind) const = 0;
    [[nodiscard]] virtual Result<std::shared_ptr<MapiObject>> MAPIOBJECT() const = 0;
    // The folder or item with that entry ID; the store ID narrows the search.
    [[nodiscard]] virtual Result<FolderPtr> GetFolderFromID(const QString &entryId,
                                                            const QString &storeId = {}) const = 0;
    [[nodiscard]] virtual Result<ItemPtr> GetItemFromID(const QString &entryId,
                                                        const QString &storeId = {}) const = 0;
};

} // namespace quillmend::host
