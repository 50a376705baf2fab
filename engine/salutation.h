#pragma once

#include "core/host/hostfwd.h"

#include <QString>

namespace quillmend {

// The salutation decided for a lower-cased first name, English interface: the US tables
// first, then the German service. A salutation, "skip", "cancel" or the empty text
// (no source knows the name).
[[nodiscard]] QString GetTitleUS(const QString &name, const host::ContactItemPtr &contact);
// German interface: the German service first, then the US tables.
[[nodiscard]] QString GetTitleDE(const QString &name, const host::ContactItemPtr &contact);

// Asks the user for the contact's salutation under the given window title. A salutation,
// "skip", "cancel" or the empty text.
[[nodiscard]] QString ChooseTitle(const host::ContactItemPtr &contact, const QString &caption);

// Adding a missing salutation to one contact.
struct SalutationResult
{
    bool cancelled = false; // blnStop is set; the contact ends without saving
    bool added = false;
    QString title;
};

// The step for a contact whose working title is empty: the company rule, then the name
// lookups, then the question. Works with the names as the name assignment left them.
[[nodiscard]] SalutationResult AddSalutation(const host::ContactItemPtr &contact,
                                             const QString &firstName, const QString &middleName,
                                             const QString &lastName, const QString &companyName);

} // namespace quillmend
