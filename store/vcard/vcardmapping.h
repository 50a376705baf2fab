#pragma once

#include "store/vcard/vcardreader.h"

#include <QList>
#include <QVariantMap>

namespace quillmend::store {

// How the properties of a card and the fields of a contact correspond. Each card property
// that has a home in the contact is bound to the fields it fills (N to the five name
// fields, the first ADR of each kind to that address, up to three EMAIL in order, TEL by
// type...); everything else stays with the card as it came.
class VCardMapping
{
public:
    enum class Kind
    {
        Text,
        Structured,
        Date,
        Categories,
        Gender,
    };

    // What one kind of property fills: the field of each component of its value.
    struct Template
    {
        QString name;
        QString parameters; // for a new property, e.g. "TYPE=WORK"
        Kind kind = Kind::Text;
        QList<std::pair<int, QString>> fields;
        int components = 1;
    };

    struct Binding
    {
        int property = -1; // index in the card; -1 for a property that is new
        int templateIndex = -1;
    };

    // `categorySeparator` joins categories as the host shows them (", " or "; ").
    explicit VCardMapping(QString categorySeparator)
        : mCategorySeparator(std::move(categorySeparator))
    {}

    [[nodiscard]] static const QList<Template> &templates();
    // Every field a card can fill, name fields first.
    [[nodiscard]] static const QStringList &contactFields();
    [[nodiscard]] static bool isGroup(const VCardCard &card);

    [[nodiscard]] QList<Binding> bind(const VCardCard &card) const;
    // The field values a card holds; fields without a value are left out.
    [[nodiscard]] QVariantMap values(const VCardCard &card) const;
    // The property lines of a card whose bound fields now hold `current` instead of
    // `before`: untouched lines keep their bytes; changed ones are written anew; fields
    // without a line get new ones before END.
    [[nodiscard]] QByteArray rewrite(const VCardCard &card, const QVariantMap &before,
                                     const QVariantMap &current) const;
    // A new card (version 3.0) for a contact that came from no card.
    [[nodiscard]] QByteArray create(const QVariantMap &current, const QString &uid,
                                    bool group) const;

private:
    [[nodiscard]] QVariantMap valuesOf(const Template &pattern,
                                       const VCardProperty &property) const;
    [[nodiscard]] QString valueText(const Template &pattern, const VCardProperty *original,
                                    const QVariantMap &current, const QString &version) const;
    // A property line folded at 75 octets (RFC 6350 3.2), never inside a UTF-8 sequence.
    [[nodiscard]] static QByteArray line(const QString &group, const QString &name,
                                         const QString &parameters, const QString &value,
                                         const QByteArray &lineEnd);
    // A quoted-printable property line of version 2.1, broken softly at 75 octets.
    [[nodiscard]] static QByteArray quotedPrintableLine(const QString &group, const QString &name,
                                                        const QString &parameters,
                                                        const QString &value,
                                                        const QByteArray &lineEnd);
    // A line written anew into `card`, in the form its version needs.
    [[nodiscard]] static QByteArray propertyLine(const VCardCard &card, const QString &group,
                                                 const QString &name, const QString &parameters,
                                                 const QString &value, bool quotedPrintable);

    QString mCategorySeparator;
};

} // namespace quillmend::store
