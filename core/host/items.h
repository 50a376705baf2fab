#pragma once

#include "core/error.h"
#include "core/host/event.h"
#include "core/host/hostfwd.h"
#include "core/host/item.h"
#include "core/host/itemclass.h"

#include <QString>

#include <memory>
#include <optional>

namespace quillmend::host {

// Walks the items of a collection one at a time; only the current item is held, so a walk
// over a large folder does not grow with the folder.
class ItemCursor
{
public:
    virtual ~ItemCursor() = default;
    // The next item, or null after the last one.
    [[nodiscard]] virtual Result<ItemPtr> next() = 0;
};

// The items of a folder, or a restricted view of them, in the host's stable order (the
// order in which they arrived in the folder).
class ItemCollection
{
public:
    virtual ~ItemCollection() = default;

    [[nodiscard]] virtual Result<int> Count() const = 0;
    // From 1.
    [[nodiscard]] virtual Result<ItemPtr> Item(int index) const = 0;
    [[nodiscard]] virtual Result<std::unique_ptr<ItemCursor>> enumerate() const = 0;
    // The items that match a filter such as [Start] = "12/24/2026 0:00"; a filter the host
    // cannot read fails.
    [[nodiscard]] virtual Result<ItemsPtr> Restrict(const QString &filter) const = 0;
    // How many of the items are of one kind; a host that keeps the kinds apart answers
    // without making the items.
    [[nodiscard]] virtual Result<int> countOf(ItemClass kind) const;
    // Creates an unsaved item of the given kind, or of the folder's default kind.
    [[nodiscard]] virtual Result<ItemPtr> Add(std::optional<ItemType> kind = {}) = 0;

    // Raised when an item arrives in the folder: created there, moved there or imported.
    [[nodiscard]] virtual HostEvent<ItemPtr> &ItemAdd() = 0;
};

// Calls `visit` with each item in order until it answers false; the first failure of the
// walk ends it and is returned.
template<class Visit> Status forEachItem(const ItemCollection &items, Visit visit)
{
    Result<std::unique_ptr<ItemCursor>> cursor = items.enumerate();
    if (!cursor)
        return cursor.error();
    for (;;) {
        Result<ItemPtr> item = (*cursor)->next();
        if (!item)
            return item.error();
        if (!*item || !visit(*item))
            return {};
    }
}

inline Result<int> ItemCollection::countOf(ItemClass kind) const
{
    int count = 0;
    const Status walked = forEachItem(*this, [&](const ItemPtr &item) {
        if (item->Class() == kind)
            ++count;
        return true;
    });
    if (!walked)
        return walked.error();
    return count;
}

} // namespace quillmend::host
