#pragma once

#include "core/host/hostfwd.h"

#include <QString>

namespace quillmend {

struct Asking;

// A salutation decided for a contact, or why there is none.
struct TitleChoice
{
    enum class Kind
    {
        Title,  // `title` holds it
        Skip,   // the user chose to leave the contact without one
        Cancel, // the user stopped the run
        None    // no source knows the name, or the question got no answer
    };
    Kind kind = Kind::None;
    QString title;

    [[nodiscard]] static TitleChoice of(QString title) { return {Kind::Title, std::move(title)}; }
    friend bool operator==(const TitleChoice &, const TitleChoice &) = default;
};

// The salutation decided for a lower-cased first name, English interface: the US tables
// first, then the German service. A name of both sexes is asked about when `askTitle` is on.
[[nodiscard]] TitleChoice GetTitleUS(const QString &name, const host::ContactItemPtr &contact,
                                     bool askTitle, const Asking &asking);
// German interface: the German service first, then the US tables.
[[nodiscard]] TitleChoice GetTitleDE(const QString &name, const host::ContactItemPtr &contact,
                                     bool askTitle, const Asking &asking);

// Asks the user for the contact's salutation under the given window title. The dialogs answer
// in text ("Man", "Woman", "Family", "Company", "skip", "cancel" or the user's own); it is
// read once, here.
[[nodiscard]] TitleChoice ChooseTitle(const host::ContactItemPtr &contact, const QString &caption,
                                      const Asking &asking);

// Adding a missing salutation to one contact.
struct SalutationResult
{
    bool cancelled = false; // the contact ends without saving and the run stops
    bool added = false;
    QString title;
};

// The step for a contact whose working title is empty: the company rule, then the name
// lookups, then the question. Works with the names as the name assignment left them.
[[nodiscard]] SalutationResult AddSalutation(const host::ContactItemPtr &contact,
                                             const QString &firstName, const QString &middleName,
                                             const QString &lastName, const QString &companyName,
                                             bool askTitle, const Asking &asking);

} // namespace quillmend
