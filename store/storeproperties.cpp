/*
 * Implements the item property and user property collections over an ItemState. The item
 * collection lists the built-in properties of the item's class from PropertyRules, followed by the
 * user fields; the user collection lists only the user fields. Property objects hold the state and
 * a name, not a position, and look the field up by name on each call, so they follow a field that
 * moved after a removal and answer not found once it is gone. Changes to user fields edit the
 * record in memory and mark the state dirty.
 */
#include "store/storeproperties.h"

#include "core/host/hosterror.h"
#include "store/propertyrules.h"

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// Case-insensitive; the first match wins, and -1 means no field has the name.
int userFieldIndex(const ItemState &state, const QString &name)
{
    const QList<UserField> &fields = state.record.userFields;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A built-in property or a user field, read through the item when asked.
class StoreItemProperty final : public host::ItemProperty
{
public:
    StoreItemProperty(std::shared_ptr<ItemState> state, QString name, bool userField)
        : mState(std::move(state))
        , mName(std::move(name))
        , mUserField(userField)
    {}

    [[nodiscard]] QString Name() const override { return mName; }
    [[nodiscard]] Result<QVariant> Value() const override
    {
        // Built-in properties are read through the state; user fields come straight from the
        // record.
        if (!mUserField)
            return mState->read(mName);
        const int index = userFieldIndex(*mState, mName);
        if (index < 0)
            return host::notFound(mName);
        return mState->record.userFields.at(index).value;
    }

private:
    std::shared_ptr<ItemState> mState;
    QString mName;
    bool mUserField = false;
};

class StoreUserProperty final : public host::UserProperty
{
public:
    StoreUserProperty(std::shared_ptr<ItemState> state, QString name)
        : mState(std::move(state))
        , mName(std::move(name))
    {}

    [[nodiscard]] QString Name() const override { return mName; }
    [[nodiscard]] host::UserPropertyType Type() const override
    {
        const int index = userFieldIndex(*mState, mName);
        // A field that has been removed reports the Text type.
        return index < 0 ? host::UserPropertyType::Text : mState->record.userFields.at(index).type;
    }
    [[nodiscard]] QVariant Value() const override
    {
        const int index = userFieldIndex(*mState, mName);
        // A field that has been removed gives an invalid QVariant.
        return index < 0 ? QVariant() : mState->record.userFields.at(index).value;
    }
    [[nodiscard]] Status setValue(const QVariant &value) override
    {
        const int index = userFieldIndex(*mState, mName);
        if (index < 0)
            return host::notFound(mName);
        UserField &field = mState->record.userFields[index];
        // Setting an equal value leaves the state clean.
        if (field.value == value)
            return {};
        field.value = value;
        mState->dirty = true;
        return {};
    }

private:
    std::shared_ptr<ItemState> mState;
    QString mName;
};

// New fields start at 0, false, the host's no-date value, or an empty string for Text and any kind
// not listed.
QVariant initialValue(host::UserPropertyType type)
{
    switch (type) {
    case host::UserPropertyType::Number:
        return 0;
    case host::UserPropertyType::YesNo:
        return false;
    case host::UserPropertyType::DateTime:
        return host::noDate();
    case host::UserPropertyType::Text:
        break;
    }
    return QString();
}

} // namespace

int StoreItemPropertyCollection::Count() const
{
    // Built-in properties and user fields together.
    return int(PropertyRules::propertiesOf(mState->record.itemClass).size() +
               mState->record.userFields.size());
}

Result<std::shared_ptr<host::ItemProperty>> StoreItemPropertyCollection::Item(int index) const
{
    const QList<host::PropertyInfo> &builtIn =
        PropertyRules::propertiesOf(mState->record.itemClass);
    if (index >= 1 && index <= builtIn.size())
        return std::shared_ptr<host::ItemProperty>(
            std::make_shared<StoreItemProperty>(mState, builtIn.at(index - 1).name, false));
    // With 10 built-in properties and 2 user fields, index 11 gives user field 0 and 12 gives
    // field 1, while 13 is out of bounds.
    const int userIndex = index - int(builtIn.size()) - 1;
    if (userIndex >= 0 && userIndex < mState->record.userFields.size())
        return std::shared_ptr<host::ItemProperty>(std::make_shared<StoreItemProperty>(
            mState, mState->record.userFields.at(userIndex).name, true));
    return host::indexOutOfBounds(index);
}

Result<std::shared_ptr<host::ItemProperty>>
StoreItemPropertyCollection::Item(const QString &name) const
{
    // A built-in property wins over a user field of the same name, and the property takes the
    // spelling from the rules.
    if (auto info = host::findProperty(PropertyRules::propertiesOf(mState->record.itemClass), name))
        return std::shared_ptr<host::ItemProperty>(
            std::make_shared<StoreItemProperty>(mState, info->name, false));
    if (const int index = userFieldIndex(*mState, name); index >= 0)
        return std::shared_ptr<host::ItemProperty>(std::make_shared<StoreItemProperty>(
            mState, mState->record.userFields.at(index).name, true));
    return host::notFound(name);
}

int StoreUserPropertyCollection::Count() const
{
    return int(mState->record.userFields.size());
}

Result<std::shared_ptr<host::UserProperty>> StoreUserPropertyCollection::Item(int index) const
{
    // Indices are 1-based, as in Item(int) of the item collection.
    if (index < 1 || index > Count())
        return host::indexOutOfBounds(index);
    return std::shared_ptr<host::UserProperty>(
        std::make_shared<StoreUserProperty>(mState, mState->record.userFields.at(index - 1).name));
}

Result<std::shared_ptr<host::UserProperty>>
StoreUserPropertyCollection::Item(const QString &name) const
{
    if (auto found = Find(name))
        return found;
    return host::notFound(name);
}

std::shared_ptr<host::UserProperty> StoreUserPropertyCollection::Find(const QString &name) const
{
    const int index = userFieldIndex(*mState, name);
    if (index < 0)
        return nullptr;
    return std::make_shared<StoreUserProperty>(mState, mState->record.userFields.at(index).name);
}

Result<std::shared_ptr<host::UserProperty>>
StoreUserPropertyCollection::Add(const QString &name, host::UserPropertyType type)
{
    if (name.trimmed().isEmpty())
        return Error{ErrorKind::InvalidArgument, u"A user field needs a name."_s};
    // A name already used, in any case, returns the existing field with its type unchanged and the
    // state left clean.
    if (auto existing = Find(name))
        return existing;
    // The new field keeps the spelling it was given.
    mState->record.userFields.append(UserField{name, type, initialValue(type)});
    mState->dirty = true;
    return std::shared_ptr<host::UserProperty>(std::make_shared<StoreUserProperty>(mState, name));
}

Status StoreUserPropertyCollection::Remove(int index)
{
    if (index < 1 || index > Count())
        return host::indexOutOfBounds(index);
    // Removing a field moves each later field down one position.
    mState->record.userFields.removeAt(index - 1);
    mState->dirty = true;
    return {};
}

} // namespace quillmend::store
