#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quillmend {

// The field catalogue of user templates and what each label stands for. Labels are matched
// exactly, in both languages whatever the current one. Some entries exist only with the
// Business Contact Manager and depend on the host version.
enum class FieldCondition
{
    Always,
    AboveEleven,   // Business Contact Manager on a host above version 11
    ElevenOrAbove, // Business Contact Manager on version 11 or above
    Eleven,        // Business Contact Manager on version 11 exactly
};

struct CatalogueEntry
{
    QStringView label;
    FieldCondition condition = FieldCondition::Always;
};

// The catalogue of the language text ("German", anything else is English), labels joined by
// ";". Entries that contain "---" head the three groups.
[[nodiscard]] QString GetFieldList(const QString &language, bool bcmInstalled, int hostVersion);

// Where a label's value comes from: a property of the contact, or a user-defined property.
struct FieldSource
{
    enum class Kind
    {
        Property,
        UserProperty
    };
    Kind kind = Kind::Property;
    QStringView name;

    friend bool operator==(const FieldSource &, const FieldSource &) = default;
};

// The fields that pick the address or e-mail address in use.
enum class SmartField
{
    EmailAddress,
    CompleteAddress,
    Street,
    PostOfficeBox,
    State,
    PostalCode,
    City,
    Country,
};

[[nodiscard]] std::optional<SmartField> smartFieldOf(const QString &label);

// The source of a label outside the smart fields; nothing for a label that names no field
// (it is then taken as the name of a user-defined property).
[[nodiscard]] std::optional<FieldSource> fieldSourceOf(const QString &label);

// The address a smart field reads: "Business", "Home" or "Other", by which whole address is
// filled first.
[[nodiscard]] QString chosenAddressKind(const QString &businessAddress, const QString &homeAddress);

// The property a smart field reads, for the address kind chosen and the three e-mail
// addresses (the first one filled).
[[nodiscard]] QString smartFieldProperty(SmartField field, const QString &addressKind,
                                         const QString &email1, const QString &email2);

} // namespace quillmend
