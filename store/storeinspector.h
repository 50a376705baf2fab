/*
 * Declares the forms that show one item and the collection that opens them. `open` builds a
 * StoreInspector, adds it to the WindowList and raises `NewInspector`; `Close` on a form raises
 * its close event and then asks its owner to forget it. Forms hold their owner weakly.
 */
#pragma once

#include "core/host/inspector.h"
#include "store/windowlist.h"

#include <QList>

#include <memory>

namespace quillmend::store {

class StoreInspectorCollection;

// A form of the front end showing one item.
class StoreInspector final : public host::Inspector,
                             public std::enable_shared_from_this<StoreInspector>
{
public:
    // `Close` calls shared_from_this, so a form must be owned by a shared_ptr, as `open` does with
    // make_shared.
    StoreInspector(std::weak_ptr<StoreInspectorCollection> owner, host::ItemPtr item)
        : mOwner(std::move(owner))
        , mItem(std::move(item))
    {}

    [[nodiscard]] Result<host::ItemPtr> CurrentItem() const override;
    [[nodiscard]] Status Close() override;
    [[nodiscard]] host::HostEvent<> &CloseEvent() override { return mClose; }

private:
    std::weak_ptr<StoreInspectorCollection> mOwner;
    host::ItemPtr mItem;
    host::HostEvent<> mClose;
    // Set once by `Close` and never cleared.
    bool mClosed = false;
};

class StoreInspectorCollection final : public host::InspectorCollection,
                                       public std::enable_shared_from_this<StoreInspectorCollection>
{
public:
    [[nodiscard]] int Count() const override { return mOpen.count(); }
    [[nodiscard]] Result<host::InspectorPtr> Item(int index) const override
    {
        // The index goes to the WindowList unchanged.
        return mOpen.item(index);
    }
    [[nodiscard]] host::HostEvent<host::InspectorPtr> &NewInspector() override
    {
        return mNewInspector;
    }

    // Opens a form on the item and raises `NewInspector`.
    [[nodiscard]] Result<host::InspectorPtr> open(const host::ItemPtr &item);
    // Forms are forgotten by identity of their address.
    void forget(const host::Inspector *inspector) { mOpen.forget(inspector); }
    void closeAll() { mOpen.closeAll(); }

private:
    WindowList<host::Inspector> mOpen;
    host::HostEvent<host::InspectorPtr> mNewInspector;
};

} // namespace quillmend::store
