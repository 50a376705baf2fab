/*
 * Declares the item classes of this store. StoreItemBase implements the host item interface for
 * any item kind by forwarding to a shared ItemState: named reads and writes, save, delete, move,
 * parent and display. Contacts derive from it to add a `Write` event that can cancel a save, while
 * appointments and other items use the template as it is. The property collections it hands out
 * share the same ItemState, so a change through them is seen by the item and the other way round.
 */
#pragma once

#include "core/host/appointmentitem.h"
#include "core/host/contactitem.h"
#include "core/host/hosterror.h"
#include "store/itemstate.h"
#include "store/storeproperties.h"

namespace quillmend::store {

// Opens an item in a form of the front end.
[[nodiscard]] Result<host::InspectorPtr> displayItem(const host::ItemPtr &item,
                                                     const ItemState &state);

// The members every kind of item shares, over its state.
template<class Base>
class StoreItemBase : public Base, public std::enable_shared_from_this<StoreItemBase<Base>>
{
public:
    explicit StoreItemBase(std::shared_ptr<ItemState> state)
        : mState(std::move(state))
    {}

    // The class comes from the loaded record, not from a property read.
    [[nodiscard]] host::ItemClass Class() const override { return mState->record.itemClass; }
    [[nodiscard]] Result<QString> MessageClass() const override
    {
        return textOf(QStringLiteral("MessageClass"));
    }
    [[nodiscard]] Result<QString> Subject() const override
    {
        return textOf(QStringLiteral("Subject"));
    }
    [[nodiscard]] Status setSubject(const QString &subject) override
    {
        return mState->write(QStringLiteral("Subject"), subject);
    }
    [[nodiscard]] Result<QString> EntryID() const override { return mState->record.entryId; }
    [[nodiscard]] Result<host::FolderPtr> Parent() const override { return mState->parent(); }
    [[nodiscard]] Result<QString> Categories() const override
    {
        return textOf(QStringLiteral("Categories"));
    }
    [[nodiscard]] Status setCategories(const QString &categories) override
    {
        return mState->write(QStringLiteral("Categories"), categories);
    }
    [[nodiscard]] Result<bool> IsConflict() const override
    {
        Result<QVariant> value = mState->read(QStringLiteral("IsConflict"));
        if (!value)
            return value.error();
        return value->toBool();
    }
    // An item counts as dirty when flagged or when it has no row yet, which a row id of 0 marks.
    [[nodiscard]] bool isDirty() const override
    {
        return mState->dirty || mState->record.rowId == 0;
    }

    [[nodiscard]] Status Save() override
    {
        // `beforeSave` runs first; when it returns false the save fails with Cancelled and the
        // state is not saved.
        if (!beforeSave())
            return Error{ErrorKind::Cancelled, QStringLiteral("The save was cancelled.")};
        return mState->save();
    }
    [[nodiscard]] Status Delete() override { return mState->remove(); }
    [[nodiscard]] Result<host::InspectorPtr> Display() override
    {
        // Uses shared_from_this, so the item must be owned by a shared_ptr when it is displayed.
        return displayItem(this->shared_from_this(), *mState);
    }
    [[nodiscard]] Result<host::ItemPtr> Move(const host::FolderPtr &destination) override
    {
        return mState->moveTo(destination);
    }

    [[nodiscard]] Result<QVariant> property(const QString &name) const override
    {
        return mState->read(name);
    }
    [[nodiscard]] Status setProperty(const QString &name, const QVariant &value) override
    {
        return mState->write(name, value);
    }
    // Each call builds a new collection over the same state.
    [[nodiscard]] std::shared_ptr<host::ItemPropertyCollection> ItemProperties() override
    {
        return std::make_shared<StoreItemPropertyCollection>(mState);
    }
    [[nodiscard]] std::shared_ptr<host::UserPropertyCollection> UserProperties() override
    {
        return std::make_shared<StoreUserPropertyCollection>(mState);
    }

    [[nodiscard]] const std::shared_ptr<ItemState> &state() const { return mState; }

protected:
    // Runs before each save; false cancels it.
    virtual bool beforeSave() { return true; }

    // A read error is passed on; otherwise the value becomes text through QVariant::toString, so
    // an invalid value gives an empty string.
    [[nodiscard]] Result<QString> textOf(const QString &name) const
    {
        Result<QVariant> value = mState->read(name);
        if (!value)
            return value.error();
        return value->toString();
    }

    std::shared_ptr<ItemState> mState;
};

class StoreContactItem final : public StoreItemBase<host::ContactItem>
{
public:
    using StoreItemBase::StoreItemBase;

    [[nodiscard]] host::ContactTexts texts() const override { return mState->contactTexts(); }
    [[nodiscard]] Status ShowCategoriesDialog() override;
    // Handlers get a bool by reference and cancel the save by setting it true.
    [[nodiscard]] host::HostEvent<bool &> &Write() override { return mWrite; }

protected:
    bool beforeSave() override;

private:
    host::HostEvent<bool &> mWrite;
};

using StoreAppointmentItem = StoreItemBase<host::AppointmentItem>;
// Mails and distribution lists.
using StoreGenericItem = StoreItemBase<host::Item>;

// The state behind an item of this store; null for an item of another host.
[[nodiscard]] ItemState *itemStateOf(const host::ItemPtr &item);

} // namespace quillmend::store
