#pragma once

#include "core/error.h"
#include "core/host/contactitem.h"
#include "core/host/contactproperties.h"
#include "store/defaultfileas.h"
#include "store/namecomposer.h"
#include "store/sqlite/itemrecord.h"

#include <QVariant>

namespace quillmend::store {

// What the host does when an item's property is read or written by name: which names the
// item's kind has, the values that are composed (the whole addresses, the mailing address,
// the full name from its parts, a contact's subject), the "no date" of unset dates, and the
// conversion of written values to the property's type. A name the kind lacks fails with 438.
// The full name and the name parts stay in step as in the host: a full name that is set is
// split into the parts, a part that is set composes the full name again. A contact not yet
// saved files itself by its name until it is given a "File as" of its own.
class PropertyRules
{
public:
    PropertyRules(QString versionText, const QString &nameParserStyle,
                  FileAsOrder fileAsOrder = FileAsOrder::LastFirst)
        : mVersionText(std::move(versionText))
        , mComposer(nameParserStyle)
        , mDefaultFileAs(fileAsOrder)
    {}

    [[nodiscard]] static const QList<host::PropertyInfo> &propertiesOf(host::ItemClass kind);
    [[nodiscard]] static QString messageClassOf(host::ItemClass kind);

    [[nodiscard]] Result<QVariant> read(const ItemRecord &record, const QString &name) const;
    // Answers whether the stored value changed.
    [[nodiscard]] Result<bool> write(ItemRecord &record, const QString &name,
                                     const QVariant &value) const;
    [[nodiscard]] Result<bool> isConflict(const ItemRecord &record) const;
    // The "File as" the host gives a contact that has none of its own.
    [[nodiscard]] QString defaultFileAs(const ItemRecord &record) const;
    // A contact's texts of a run, each as `read` gives it, without a look-up by name.
    [[nodiscard]] host::ContactTexts contactTexts(const ItemRecord &record) const;
    // The full name a contact never saved before composes from these parts.
    [[nodiscard]] QString composedFullName(const PersonName &parts) const;

private:
    [[nodiscard]] Result<host::PropertyInfo> lookUp(const ItemRecord &record,
                                                    const QString &name) const;
    [[nodiscard]] QString mailingKind(const ItemRecord &record) const;
    [[nodiscard]] QString composedAddress(const ItemRecord &record, const QString &kind) const;
    [[nodiscard]] bool store(ItemRecord &record, const host::PropertyInfo &info,
                             const QVariant &value) const;
    [[nodiscard]] bool writeName(ItemRecord &record, const host::PropertyInfo &info,
                                 const QVariant &value) const;

    QString mVersionText;
    NameComposer mComposer;
    DefaultFileAs mDefaultFileAs;
};

} // namespace quillmend::store
