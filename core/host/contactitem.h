#pragma once

#include "core/host/event.h"
#include "core/host/item.h"

#include <QDateTime>

namespace quillmend::host {

// What a run reads of every contact (its walk, the decision and the progress line), taken in
// one call: each text as the property of the same name reads now, empty where that property
// cannot be read.
struct ContactTexts
{
    QString Title;
    QString FirstName;
    QString MiddleName;
    QString LastName;
    QString Suffix;
    QString FullName;
    QString CompanyName;
    QString FileAs;
    QString Subject;
    QString Email1Address;
    QString Email2Address;
    QString Email3Address;
    QString Email1DisplayName;
    QString Email2DisplayName;
    QString Email3DisplayName;
    QString Categories;

    friend bool operator==(const ContactTexts &, const ContactTexts &) = default;
};

// A contact of the host's address book. The typed members read and write the host
// properties of the same name through `property` and `setProperty`, so an implementation
// provides the by-name access once. Setting a name part (title, first, middle and last name,
// suffix) makes the host compose `FullName` again in the profile's name order; a date that is
// not set reads as the host's "no date".
class ContactItem : public Item
{
public:
#define QUILLMEND_CONTACT_TEXT(Name)                                                               \
    [[nodiscard]] Result<QString> Name() const                                                     \
    {                                                                                              \
        return text(QStringLiteral(#Name));                                                        \
    }                                                                                              \
    [[nodiscard]] Status set##Name(const QString &value)                                           \
    {                                                                                              \
        return setProperty(QStringLiteral(#Name), value);                                          \
    }

    QUILLMEND_CONTACT_TEXT(Title)
    QUILLMEND_CONTACT_TEXT(FirstName)
    QUILLMEND_CONTACT_TEXT(MiddleName)
    QUILLMEND_CONTACT_TEXT(LastName)
    QUILLMEND_CONTACT_TEXT(Suffix)
    QUILLMEND_CONTACT_TEXT(FullName)
    QUILLMEND_CONTACT_TEXT(CompanyName)
    QUILLMEND_CONTACT_TEXT(FileAs)
    QUILLMEND_CONTACT_TEXT(Email1Address)
    QUILLMEND_CONTACT_TEXT(Email2Address)
    QUILLMEND_CONTACT_TEXT(Email3Address)
    QUILLMEND_CONTACT_TEXT(Email1DisplayName)
    QUILLMEND_CONTACT_TEXT(Email2DisplayName)
    QUILLMEND_CONTACT_TEXT(Email3DisplayName)
    QUILLMEND_CONTACT_TEXT(JobTitle)
    QUILLMEND_CONTACT_TEXT(BusinessAddress)
    QUILLMEND_CONTACT_TEXT(HomeAddress)
    QUILLMEND_CONTACT_TEXT(OtherAddress)
    QUILLMEND_CONTACT_TEXT(BusinessAddressCity)
    QUILLMEND_CONTACT_TEXT(BusinessAddressPostalCode)
    QUILLMEND_CONTACT_TEXT(HomeAddressCity)
    QUILLMEND_CONTACT_TEXT(HomeAddressPostalCode)
    QUILLMEND_CONTACT_TEXT(OtherAddressCity)
    QUILLMEND_CONTACT_TEXT(OtherAddressPostalCode)
#undef QUILLMEND_CONTACT_TEXT

    [[nodiscard]] Result<QDateTime> Birthday() const
    {
        return date(QStringLiteral("Birthday"));
    }
    [[nodiscard]] Status setBirthday(const QDateTime &value)
    {
        return setProperty(QStringLiteral("Birthday"), value);
    }
    [[nodiscard]] Result<QDateTime> Anniversary() const
    {
        return date(QStringLiteral("Anniversary"));
    }
    [[nodiscard]] Status setAnniversary(const QDateTime &value)
    {
        return setProperty(QStringLiteral("Anniversary"), value);
    }

    // The texts a run reads, property by property; a host that holds them together answers
    // in one read.
    [[nodiscard]] virtual ContactTexts texts() const
    {
        return {Title().valueOr({}),
                FirstName().valueOr({}),
                MiddleName().valueOr({}),
                LastName().valueOr({}),
                Suffix().valueOr({}),
                FullName().valueOr({}),
                CompanyName().valueOr({}),
                FileAs().valueOr({}),
                Subject().valueOr({}),
                Email1Address().valueOr({}),
                Email2Address().valueOr({}),
                Email3Address().valueOr({}),
                Email1DisplayName().valueOr({}),
                Email2DisplayName().valueOr({}),
                Email3DisplayName().valueOr({}),
                Categories().valueOr({})};
    }

    // The host's modal category choice; the choice is left in `Categories`.
    [[nodiscard]] virtual Status ShowCategoriesDialog() = 0;

    // Raised by `Save` before the contact is stored; a handler may set the flag to cancel.
    [[nodiscard]] virtual HostEvent<bool &> &Write() = 0;

protected:
    [[nodiscard]] Result<QString> text(const QString &name) const
    {
        Result<QVariant> value = property(name);
        if (!value)
            return value.error();
        return value->toString();
    }
    [[nodiscard]] Result<QDateTime> date(const QString &name) const
    {
        Result<QVariant> value = property(name);
        if (!value)
            return value.error();
        return value->toDateTime();
    }
};

} // namespace quillmend::host
