#pragma once

#include "core/error.h"
#include "core/host/contactproperties.h"
#include "store/itemrecord.h"

#include <QVariant>

namespace quillmend::store {

// What the host does when an item's property is read or written by name: which names the
// item's kind has, the values that are composed (the whole addresses, the mailing address,
// the full name from its parts, a contact's subject), the "no date" of unset dates, and the
// conversion of written values to the property's type. A name the kind lacks fails with 438.
class PropertyRules
{
public:
    PropertyRules(QString versionText, QString nameParserStyle)
        : mVersionText(std::move(versionText))
        , mNameParserStyle(std::move(nameParserStyle))
    {}

    [[nodiscard]] static const QList<host::PropertyInfo> &propertiesOf(host::ItemClass kind);
    [[nodiscard]] static QString messageClassOf(host::ItemClass kind);

    [[nodiscard]] Result<QVariant> read(const ItemRecord &record, const QString &name) const;
    // Answers whether the stored value changed.
    [[nodiscard]] Result<bool> write(ItemRecord &record, const QString &name,
                                     const QVariant &value) const;
    [[nodiscard]] Result<bool> isConflict(const ItemRecord &record) const;

private:
    [[nodiscard]] Result<host::PropertyInfo> lookUp(const ItemRecord &record,
                                                    const QString &name) const;
    [[nodiscard]] QString mailingKind(const ItemRecord &record) const;
    [[nodiscard]] QString composedAddress(const ItemRecord &record, const QString &kind) const;
    [[nodiscard]] bool store(ItemRecord &record, const host::PropertyInfo &info,
                             const QVariant &value) const;
    void composeFullName(ItemRecord &record) const;

    QString mVersionText;
    QString mNameParserStyle;
};

} // namespace quillmend::store
