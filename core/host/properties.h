#pragma once

#include "core/error.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace quillmend::host {

// One entry of an item's list of all its properties.
class ItemProperty
{
public:
    virtual ~ItemProperty() = default;
    [[nodiscard]] virtual QString Name() const = 0;
    [[nodiscard]] virtual Result<QVariant> Value() const = 0;
};

// Every property an item has, built-in ones first, then the user-defined ones, in a fixed
// order. `Item` counts from 1, as the host does.
class ItemPropertyCollection
{
public:
    virtual ~ItemPropertyCollection() = default;
    [[nodiscard]] virtual int Count() const = 0;
    [[nodiscard]] virtual Result<std::shared_ptr<ItemProperty>> Item(int index) const = 0;
    // By name, without regard to case.
    [[nodiscard]] virtual Result<std::shared_ptr<ItemProperty>> Item(const QString &name) const = 0;
};

// The host's types of user-defined fields.
enum class UserPropertyType
{
    Text = 1,
    Number = 3,
    DateTime = 5,
    YesNo = 6,
};

// A field that the user (or another add-in) defined on an item.
class UserProperty
{
public:
    virtual ~UserProperty() = default;
    [[nodiscard]] virtual QString Name() const = 0;
    [[nodiscard]] virtual UserPropertyType Type() const = 0;
    [[nodiscard]] virtual QVariant Value() const = 0;
    // Stored with the item at its next `Save`.
    [[nodiscard]] virtual Status setValue(const QVariant &value) = 0;
};

class UserPropertyCollection
{
public:
    virtual ~UserPropertyCollection() = default;
    [[nodiscard]] virtual int Count() const = 0;
    // From 1.
    [[nodiscard]] virtual Result<std::shared_ptr<UserProperty>> Item(int index) const = 0;
    // By name, without regard to case; fails when the item has no such field.
    [[nodiscard]] virtual Result<std::shared_ptr<UserProperty>> Item(const QString &name) const = 0;
    // Null when the item has no such field.
    [[nodiscard]] virtual std::shared_ptr<UserProperty> Find(const QString &name) const = 0;
    // The existing field of that name, or a new one.
    [[nodiscard]] virtual Result<std::shared_ptr<UserProperty>> Add(const QString &name,
                                                                    UserPropertyType type) = 0;
    [[nodiscard]] virtual Status Remove(int index) = 0;
};

} // namespace quillmend::host
