#pragma once

#include "core/error.h"
#include "core/host/hostfwd.h"
#include "core/host/itemclass.h"

#include <QList>
#include <QString>

namespace quillmend::host {

// A folder of a store. The top folder of a store carries the store's display name.
class Folder
{
public:
    virtual ~Folder() = default;

    [[nodiscard]] virtual Result<QString> Name() const = 0;
    [[nodiscard]] virtual Status setName(const QString &name) = 0;
    [[nodiscard]] virtual Result<ItemsPtr> Items() const = 0;
    [[nodiscard]] virtual Result<std::shared_ptr<FolderCollection>> Folders() const = 0;
    // "IPM.Contact" for contact folders, "IPM.Appointment" for calendars, "IPM.Note" for mail.
    [[nodiscard]] virtual Result<QString> DefaultMessageClass() const = 0;
    [[nodiscard]] virtual Result<QString> EntryID() const = 0;
    [[nodiscard]] virtual Result<QString> StoreID() const = 0;
    // Null for the top folder of a store.
    [[nodiscard]] virtual Result<FolderPtr> Parent() const = 0;
    [[nodiscard]] virtual Status Delete() = 0;
};

// The child folders of a folder, or the top folders of a profile (one per store).
class FolderCollection
{
public:
    virtual ~FolderCollection() = default;

    [[nodiscard]] virtual Result<int> Count() const = 0;
    // From 1, in the host's order.
    [[nodiscard]] virtual Result<FolderPtr> Item(int index) const = 0;
    // By name, without regard to case.
    [[nodiscard]] virtual Result<FolderPtr> Item(const QString &name) const = 0;
    // A new child folder holding items of the given kind.
    [[nodiscard]] virtual Result<FolderPtr> Add(const QString &name, ItemType kind) = 0;

    // Every folder of the collection in the host's order. A host that can read them at once
    // does so; otherwise they are asked for one by one.
    [[nodiscard]] virtual Result<QList<FolderPtr>> all() const
    {
        const Result<int> count = Count();
        if (!count)
            return count.error();
        QList<FolderPtr> folders;
        for (int index = 1; index <= *count; ++index) {
            Result<FolderPtr> folder = Item(index);
            if (!folder)
                return folder.error();
            folders.append(*folder);
        }
        return folders;
    }
};

} // namespace quillmend::host
