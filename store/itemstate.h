#pragma once

#include "core/host/contactitem.h"
#include "core/host/hostfwd.h"
#include "store/sqlite/itemrecord.h"
#include "store/sqlite/storefile.h"

#include <memory>
#include <optional>

namespace quillmend::store {

class StoreFile;
class StoreSession;

// The state behind one item object and what is done with it: where it is stored, its
// record, and whether it holds unsaved changes. The item's properties and user fields share
// it, so that a change made through either is saved with the item.
struct ItemState
{
    std::shared_ptr<StoreSession> session;
    StoreFile *store = nullptr; // owned by the session
    ItemRecord record;
    // The folder as the walk that met the item found it, so that asking an item of a walk
    // for its folder costs no look-up; used while the item stays in that folder.
    std::optional<FolderRow> walkFolder;
    bool dirty = false;
    bool deleted = false;

    [[nodiscard]] Result<QVariant> read(const QString &name) const;
    // Everything empty once the item is gone, as each of its reads fails then.
    [[nodiscard]] host::ContactTexts contactTexts() const;
    [[nodiscard]] Status write(const QString &name, const QVariant &value);

    // Stores the item in one transaction; a new item is announced to its folder's watchers.
    [[nodiscard]] Status save();
    // Moves the item to Deleted Items; in Deleted Items (or unsaved) it is gone for good.
    [[nodiscard]] Status remove();
    [[nodiscard]] Result<host::ItemPtr> moveTo(const host::FolderPtr &destination);
    [[nodiscard]] Result<host::FolderPtr> parent() const;
    [[nodiscard]] Status removePermanently();

private:
    // After the server kept another change: the item shows the server's copy, and the save,
    // deletion or move answers that it was changed elsewhere, saying what became of it.
    [[nodiscard]] Status showServerCopy(const QString &outcome);
    // The item shows the store's copy (none when it was deleted meanwhile) and gives
    // ChangedElsewhere with the message.
    [[nodiscard]] Status showStoredCopy(const QString &message);
};

} // namespace quillmend::store
