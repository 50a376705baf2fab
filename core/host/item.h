#pragma once

#include "core/error.h"
#include "core/host/hostfwd.h"
#include "core/host/itemclass.h"

#include <QString>
#include <QVariant>

namespace quillmend::host {

// Any item of the host: a contact, a mail, a distribution list or an appointment. Every
// property can also be reached by its host name (matched without regard to case); a name
// the item's kind does not have fails with the host error 438.
class Item
{
public:
    virtual ~Item() = default;

    [[nodiscard]] virtual ItemClass Class() const = 0;
    [[nodiscard]] virtual Result<QString> MessageClass() const = 0;
    [[nodiscard]] virtual Result<QString> Subject() const = 0;
    [[nodiscard]] virtual Status setSubject(const QString &subject) = 0;
    // Empty until the item was saved for the first time.
    [[nodiscard]] virtual Result<QString> EntryID() const = 0;
    [[nodiscard]] virtual Result<FolderPtr> Parent() const = 0;
    [[nodiscard]] virtual Result<QString> Categories() const = 0;
    [[nodiscard]] virtual Status setCategories(const QString &categories) = 0;
    // Fails with 438 on hosts that have no conflict items.
    [[nodiscard]] virtual Result<bool> IsConflict() const = 0;
    // Whether the item holds changes that `Save` has not stored yet.
    [[nodiscard]] virtual bool isDirty() const = 0;

    [[nodiscard]] virtual Status Save() = 0;
    [[nodiscard]] virtual Status Delete() = 0;
    // Opens the item in a form of the front end: an inspector.
    [[nodiscard]] virtual Result<InspectorPtr> Display() = 0;
    [[nodiscard]] virtual Result<ItemPtr> Move(const FolderPtr &destination) = 0;

    [[nodiscard]] virtual Result<QVariant> property(const QString &name) const = 0;
    [[nodiscard]] virtual Status setProperty(const QString &name, const QVariant &value) = 0;
    [[nodiscard]] virtual std::shared_ptr<ItemPropertyCollection> ItemProperties() = 0;
    [[nodiscard]] virtual std::shared_ptr<UserPropertyCollection> UserProperties() = 0;
};

} // namespace quillmend::host
