/*
 * Builds the short text that tells the user which contact a question is about. GetContactDetails
 * reads each field from the host contact under one Procedure, so a failing step either ends the
 * summary with empty text or is skipped, as the reporter decides. The fields then go to
 * ComposeContactDetails, which writes German labels and swaps in English ones afterwards. GetAge
 * derives the age shown from the birthday.
 */
#include "engine/contactsummary.h"

#include "core/errorreporter.h"
#include "core/host/contactitem.h"
#include "core/host/folder.h"
#include "core/host/hosterror.h"
#include "core/host/securecontact.h"
#include "core/language.h"
#include "core/securesessionholder.h"
#include "engine/crlf.h"
#include "engine/spacetrim.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

// A tab and two spaces between a label and its value.
const QString Separator = u"\t  "_s;

} // namespace

QString ComposeContactDetails(const ContactSummaryFields &fields, const QString &language)
{
    const bool german = isGerman(language);
    QString text;
    const auto appendLine = [&text](const QString &labelAndSeparator, const QString &value) {
        // Every line is put in with a leading CR LF; the first one is cut off at the end.
        text += CrLf + labelAndSeparator + value;
    };

    if (!fields.firstName.isEmpty())
        appendLine(u" Name:"_s + Separator, fields.firstName);
    // The last name joins the Name line after one space instead of taking a line of its own.
    if (!fields.lastName.isEmpty())
        text += u' ' + fields.lastName;
    if (!fields.jobTitle.isEmpty())
        appendLine(u" Position:"_s + Separator, fields.jobTitle);
    if (!fields.companyName.isEmpty())
        appendLine(u" Firma:"_s + Separator, fields.companyName);
    if (fields.postalCodeAndCity) {
        const auto &[postalCode, city] = *fields.postalCodeAndCity;
        // With postal code "10115" and city "Berlin", German gives "10115 Berlin" and English
        // "Berlin 10115"; the trim drops the space when either part is empty.
        if (german)
            appendLine(u" Ort:"_s + Separator, trimSpaces(postalCode + u' ' + city));
        else
            appendLine(u" City:"_s + Separator, trimSpaces(city + u' ' + postalCode));
    }
    if (!fields.email1Address.isEmpty())
        appendLine(u" E-Mail:"_s + Separator, fields.email1Address);
    // A birthday after today gives 0 or less, so such ages are left out.
    if (fields.age && *fields.age >= 1 && *fields.age <= 199) {
        const QString number = QString::number(*fields.age);
        if (german)
            appendLine(u" Alter:"_s + Separator, number + u" Jahre"_s);
        else
            appendLine(u" Age:"_s + Separator, number + u" Years"_s);
    }
    // Two spaces instead of the Separator; in English "Speicher:" becomes "Store:\t", which leaves
    // "Store:\t  ".
    if (fields.storeName)
        appendLine(u" Speicher:  "_s, *fields.storeName);
    if (fields.folderName)
        appendLine(u" Ordner:"_s + Separator, *fields.folderName);

    // The English labels are put in over the whole text, so a value that holds a German label
    // is translated too; the host's own summaries behave the same.
    if (!german) {
        // The tab goes here, so the English company line reads "Company: " before its value.
        text.replace(u"Firma:"_s + Separator, u"Company: "_s);
        text.replace(u"Speicher:"_s, u"Store:\t"_s);
        text.replace(u"Ordner:"_s, u"Folder:"_s);
    }

    if (text.startsWith(CrLf))
        text.remove(0, CrLf.size());
    if (text.endsWith(CrLf))
        text.chop(CrLf.size());
    // One pass of the replace: two breaks in a row become one, but three leave two.
    text.replace(CrLf + CrLf, CrLf);
    return text;
}

// Born 3 March 2000, on 10 January 2024: 2024 - 2000 + 1 = 25, and March lies after January, so
// 24.
int GetAge(const QDate &birthday, const QDate &today)
{
    int age = today.year() - birthday.year() + 1;
    if (birthday.month() > today.month())
        --age;
    else if (birthday.month() == today.month() && birthday.day() > today.day())
        --age;
    return age;
}

QString GetContactDetails(const host::ContactItemPtr &contact, const host::Application &application,
                          const QString &language, const QDate &today, const HostAccess &access,
                          const std::optional<KnownFolder> &folder)
{
    Procedure proc(u"basChange4.GetContactDetails"_s, access.reporter);
    if (!contact) {
        std::ignore = proc.endsOn(Error{ErrorKind::ObjectRequired, u"Object required"_s});
        return {};
    }
    ContactSummaryFields fields;

    // Each step reads into its field, or leaves it when the reporter lets the summary go on.
    const auto readText = [&](const Result<QString> &value, QString &field) {
        if (value)
            field = trimSpaces(*value);
        return proc.failsAndEnds(value);
    };
    if (readText(contact->FirstName(), fields.firstName) ||
        readText(contact->LastName(), fields.lastName) ||
        readText(contact->JobTitle(), fields.jobTitle) ||
        readText(contact->CompanyName(), fields.companyName))
        return {};

    // All six values are read before any is checked; a failure is reported only when its pair is
    // reached.
    const std::pair<Result<QString>, Result<QString>> addresses[] = {
        {contact->BusinessAddressCity(), contact->BusinessAddressPostalCode()},
        {contact->HomeAddressCity(), contact->HomeAddressPostalCode()},
        {contact->OtherAddressCity(), contact->OtherAddressPostalCode()},
    };
    for (const auto &[city, postalCode] : addresses) {
        if (proc.failsAndEnds(city) || proc.failsAndEnds(postalCode))
            return {};
        // A failure the reporter lets pass ends the search without a city line.
        if (!city || !postalCode)
            break;
        // The first address with a city wins, even when its postal code is empty; an empty city
        // moves on to the next address.
        if (!city->isEmpty()) {
            fields.postalCodeAndCity = std::pair{*postalCode, *city};
            break;
        }
    }

    // The first e-mail address is read through the secure wrapper; without a registry or a
    // component, ComponentMissing is reported and, if the summary goes on, the E-Mail line is left
    // out.
    const std::shared_ptr<host::SecureContact> secure =
        access.components ? access.components->create<host::SecureContact>(
                                host::SecureContactComponentName.toString())
                          : nullptr;
    if (!secure) {
        if (proc.endsOn(
                Error{ErrorKind::ComponentMissing, u"ActiveX component can't create object"_s}))
            return {};
    } else {
        const Status attached = secure->setItem(contact);
        if (proc.failsAndEnds(attached))
            return {};
        if (attached.ok()) {
            const Result<QString> address = secure->Email1Address();
            if (proc.failsAndEnds(address))
                return {};
            if (address)
                fields.email1Address = trimSpaces(*address);
        }
        // The wrapper is detached whether or not the address was read.
        std::ignore = secure->setItem(nullptr);
    }

    const Result<QDateTime> birthday = contact->Birthday();
    if (proc.failsAndEnds(birthday))
        return {};
    // An invalid birthday, such as an unset one, gives no Age line.
    if (birthday && birthday->isValid())
        fields.age = GetAge(birthday->date(), today);

    // A known folder spares the parent lookup; its path gives the store name.
    if (folder) {
        fields.storeName = GetStoreName(folder->path);
        fields.folderName = folder->name;
        return ComposeContactDetails(fields, language);
    }
    const Result<host::FolderPtr> parent = contact->Parent();
    if (proc.failsAndEnds(parent))
        return {};
    if (parent && *parent) {
        fields.storeName =
            GetStoreName(GetFolderPath(*parent, application, access.secureSession.get()));
        const Result<QString> name = (*parent)->Name();
        if (proc.failsAndEnds(name))
            return {};
        if (name)
            fields.folderName = *name;
    }
    return ComposeContactDetails(fields, language);
}

} // namespace quillmend
