/*
 * Describes the host properties of each item kind as tables of name, type and a flag. Each table
 * is built once, on its first call, and begins with the properties all kinds share, so later calls
 * return the same list. findProperty searches any of these tables by name. noDate and isNoDate
 * handle the host's no-date value, and filterDateTimeText writes a date and time as short locale
 * text.
 */
#include "core/host/contactproperties.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace quillmend::host {

namespace {

// Every name becomes a Text property with its flag clear; the name parts, e-mail fields, telephone
// numbers and most other contact texts are listed through it.
QList<PropertyInfo> texts(std::initializer_list<QString> names)
{
    QList<PropertyInfo> result;
    for (const QString &name : names)
        result.append(PropertyInfo{name, PropertyType::Text, false});
    return result;
}

// Properties every item kind has.
QList<PropertyInfo> commonProperties()
{
    // Every table starts with these twelve entries, so a name such as Subject is found for any
    // item kind.
    return {
        {u"Class"_s, PropertyType::Number, true},
        {u"MessageClass"_s, PropertyType::Text, false},
        {u"EntryID"_s, PropertyType::Text, true},
        {u"Subject"_s, PropertyType::Text, false},
        {u"Categories"_s, PropertyType::Text, false},
        {u"Body"_s, PropertyType::Text, false},
        {u"Sensitivity"_s, PropertyType::Number, false},
        {u"Importance"_s, PropertyType::Number, false},
        {u"CreationTime"_s, PropertyType::DateTime, true},
        {u"LastModificationTime"_s, PropertyType::DateTime, true},
        {u"Mileage"_s, PropertyType::Text, false},
        {u"BillingInformation"_s, PropertyType::Text, false},
    };
}

} // namespace

const QList<PropertyInfo> &contactProperties()
{
    // A function-local static is built once, on the first call, and C++ makes that start
    // thread-safe; every caller gets a reference to the same list.
    static const QList<PropertyInfo> properties = [] {
        QList<PropertyInfo> list = commonProperties();
        list += texts({
            u"Title"_s,
            u"FirstName"_s,
            u"MiddleName"_s,
            u"LastName"_s,
            u"Suffix"_s,
        });
        // FullName is appended on its own because, unlike the name parts before it, its flag is
        // set.
        list.append({u"FullName"_s, PropertyType::Text, true});
        list += texts({
            u"CompanyName"_s,
            u"FileAs"_s,
            u"Email1Address"_s,
            u"Email1DisplayName"_s,
            u"Email1AddressType"_s,
            u"Email2Address"_s,
            u"Email2DisplayName"_s,
            u"Email2AddressType"_s,
            u"Email3Address"_s,
            u"Email3DisplayName"_s,
            u"Email3AddressType"_s,
            u"JobTitle"_s,
            u"Department"_s,
            u"Profession"_s,
            u"OfficeLocation"_s,
            u"ManagerName"_s,
            u"AssistantName"_s,
            u"NickName"_s,
            u"Initials"_s,
            u"Spouse"_s,
            u"Children"_s,
            u"Hobby"_s,
            u"Language"_s,
            u"Account"_s,
            u"CustomerID"_s,
            u"GovernmentIDNumber"_s,
            u"OrganizationalIDNumber"_s,
            u"ComputerNetworkName"_s,
            u"ReferredBy"_s,
            u"NetMeetingAlias"_s,
            u"InternetFreeBusyAddress"_s,
            u"IMAddress"_s,
            u"FTPSite"_s,
            u"WebPage"_s,
            u"BusinessHomePage"_s,
            u"PersonalHomePage"_s,
            u"Links"_s,
            u"User1"_s,
            u"User2"_s,
            u"User3"_s,
            u"User4"_s,
        });
        list.append({u"Birthday"_s, PropertyType::DateTime, false});
        list.append({u"Anniversary"_s, PropertyType::DateTime, false});
        list.append({u"Gender"_s, PropertyType::Number, false});
        // Each of the four kinds adds its composite address with the flag set and six parts whose
        // flag is set only for Mailing, 28 entries in all: HomeAddressCity has it clear,
        // MailingAddressCity has it set.
        for (const QString &kind : {u"Business"_s, u"Home"_s, u"Other"_s, u"Mailing"_s}) {
            list.append({kind + u"Address"_s, PropertyType::Text, true});
            for (const QString &part : {u"Street"_s, u"City"_s, u"State"_s, u"PostalCode"_s,
                                        u"Country"_s, u"PostOfficeBox"_s})
                list.append({kind + u"Address"_s + part, PropertyType::Text, kind == u"Mailing"_s});
        }
        list += texts({
            u"BusinessTelephoneNumber"_s,
            u"Business2TelephoneNumber"_s,
            u"HomeTelephoneNumber"_s,
            u"Home2TelephoneNumber"_s,
            u"MobileTelephoneNumber"_s,
            u"PrimaryTelephoneNumber"_s,
            u"OtherTelephoneNumber"_s,
            u"CompanyMainTelephoneNumber"_s,
            u"CarTelephoneNumber"_s,
            u"RadioTelephoneNumber"_s,
            u"PagerNumber"_s,
            u"CallbackTelephoneNumber"_s,
            u"AssistantTelephoneNumber"_s,
            u"ISDNNumber"_s,
            u"TelexNumber"_s,
            u"TTYTDDTelephoneNumber"_s,
            u"BusinessFaxNumber"_s,
            u"HomeFaxNumber"_s,
            u"OtherFaxNumber"_s,
        });
        return list;
    }();
    return properties;
}

const QList<PropertyInfo> &appointmentProperties()
{
    static const QList<PropertyInfo> properties = [] {
        // Appointments add start, end, all-day flag and location to the shared entries; Start is
        // the one AppointmentItem reads and writes.
        QList<PropertyInfo> list = commonProperties();
        list.append({u"Start"_s, PropertyType::DateTime, false});
        list.append({u"End"_s, PropertyType::DateTime, false});
        list.append({u"AllDayEvent"_s, PropertyType::Boolean, false});
        list.append({u"Location"_s, PropertyType::Text, false});
        return list;
    }();
    return properties;
}

const QList<PropertyInfo> &mailProperties()
{
    static const QList<PropertyInfo> properties = [] {
        QList<PropertyInfo> list = commonProperties();
        list += texts({u"SenderName"_s, u"To"_s});
        return list;
    }();
    return properties;
}

const QList<PropertyInfo> &distributionListProperties()
{
    static const QList<PropertyInfo> properties = [] {
        QList<PropertyInfo> list = commonProperties();
        list += texts({u"DLName"_s, u"Members"_s});
        return list;
    }();
    return properties;
}

std::optional<PropertyInfo> findProperty(const QList<PropertyInfo> &properties, const QString &name)
{
    for (const PropertyInfo &info : properties) {
        // The match ignores case, so "fullname" finds FullName; the first match in list order wins
        // and is returned as a copy.
        if (info.name.compare(name, Qt::CaseInsensitive) == 0)
            return info;
    }
    // An unknown name gives nothing rather than a default entry.
    return std::nullopt;
}

QDateTime noDate()
{
    // Made once, when first asked for: a local time is converted through the C library's time
    // zone, which reads the zone file on every conversion.
    static const QDateTime value(QDate(4501, 1, 1), QTime(0, 0));
    return value;
}

bool isNoDate(const QDateTime &value)
{
    // A value counts as no date when it is invalid or falls on 1 January 4501 at any time of day,
    // not only at the midnight noDate gives it.
    return !value.isValid() || value.date() == QDate(4501, 1, 1);
}

QString filterDateTimeText(const QDateTime &value)
{
    // The date follows the system locale's short format, while the time is always hours without a
    // leading zero and two-digit minutes, such as 9:05 or 14:30, whatever the locale's own time
    // format.
    const QLocale locale = QLocale::system();
    return locale.toString(value.date(), QLocale::ShortFormat) + u' ' +
           value.time().toString(u"h:mm"_s);
}

} // namespace quillmend::host
