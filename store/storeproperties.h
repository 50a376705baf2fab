/*
 * Declares the two collections through which the host reads an item's properties. Both hold the
 * same ItemState, shared by pointer, so they work on the same record as the item that made them.
 * StoreItemPropertyCollection only counts and looks up properties by index or name.
 * StoreUserPropertyCollection also finds, adds and removes user fields, and its Find answers with
 * a bare pointer rather than a Result.
 */
#pragma once

#include "core/host/properties.h"
#include "store/itemstate.h"

#include <memory>

namespace quillmend::store {

// The list of an item's properties: its kind's built-in ones, then its user fields.
class StoreItemPropertyCollection final : public host::ItemPropertyCollection
{
public:
    // Takes the state by value and moves it in, so the collection keeps its own share of it for as
    // long as the collection lives.
    explicit StoreItemPropertyCollection(std::shared_ptr<ItemState> state)
        : mState(std::move(state))
    {}

    [[nodiscard]] int Count() const override;
    [[nodiscard]] Result<std::shared_ptr<host::ItemProperty>> Item(int index) const override;
    [[nodiscard]] Result<std::shared_ptr<host::ItemProperty>>
    Item(const QString &name) const override;

private:
    std::shared_ptr<ItemState> mState;
};

// An item's user fields; changes are stored with the item's next save.
class StoreUserPropertyCollection final : public host::UserPropertyCollection
{
public:
    explicit StoreUserPropertyCollection(std::shared_ptr<ItemState> state)
        : mState(std::move(state))
    {}

    [[nodiscard]] int Count() const override;
    [[nodiscard]] Result<std::shared_ptr<host::UserProperty>> Item(int index) const override;
    [[nodiscard]] Result<std::shared_ptr<host::UserProperty>>
    Item(const QString &name) const override;
    [[nodiscard]] std::shared_ptr<host::UserProperty> Find(const QString &name) const override;
    [[nodiscard]] Result<std::shared_ptr<host::UserProperty>>
    Add(const QString &name, host::UserPropertyType type) override;
    [[nodiscard]] Status Remove(int index) override;

private:
    std::shared_ptr<ItemState> mState;
};

} // namespace quillmend::store
