#pragma once

#include "core/host/hostfwd.h"
#include "engine/hostaccess.h"

#include <QDate>
#include <QString>

#include <optional>

namespace quillmend {

namespace host {
class Application;
}

// The few lines that tell the user which contact a question is about: name, position,
// company, city, first e-mail address, age, and the store and folder it lives in. Lines are
// " Label:" with a tab and two spaces before the value, joined by CR LF.
struct ContactSummaryFields
{
    QString firstName;
    QString lastName;
    QString jobTitle;
    QString companyName;
    // Postal code and city of the first address (business, home, other) with a city; nothing
    // when none has one.
    std::optional<std::pair<QString, QString>> postalCodeAndCity;
    QString email1Address;
    std::optional<int> age;
    // Nothing when the step could not be carried out; the line is then left out.
    std::optional<QString> storeName;
    std::optional<QString> folderName;
};

// The folder a contact lies in, as a caller that walks folders knows it: its path as the
// questions show it and its name.
struct KnownFolder
{
    QString path;
    QString name;
};

// The summary text of the fields in the language text given ("German", else English).
[[nodiscard]] QString ComposeContactDetails(const ContactSummaryFields &fields,
                                            const QString &language);

// One more than the completed years on every day of the year: born 15 June 1980, the age is
// 44 on 1 June 2024 and 45 from 15 June 2024 on.
[[nodiscard]] int GetAge(const QDate &birthday, const QDate &today = QDate::currentDate());

// The summary of a contact of the host. A step that fails is reported as
// "basChange4.GetContactDetails"; when the reporter ends the procedure the text is empty,
// otherwise the step is left out. The store and folder lines come from `folder` when the
// caller knows it, else from the contact's parent.
[[nodiscard]] QString GetContactDetails(const host::ContactItemPtr &contact,
                                        const host::Application &application,
                                        const QString &language, const QDate &today,
                                        const HostAccess &access,
                                        const std::optional<KnownFolder> &folder = std::nullopt);

} // namespace quillmend
