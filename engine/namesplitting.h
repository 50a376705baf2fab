#pragma once

#include "core/host/hostfwd.h"

#include <QString>

namespace quillmend {

// The first word of a name: the text before its first space, else its first comma, else
// its first dot; the whole trimmed text when there is none.
[[nodiscard]] QString GetLeftName(const QString &text);
// The last word: the text after the last space, else the last comma, else the last dot.
[[nodiscard]] QString GetRightName(const QString &text);

// Capitalises the first character and every character after one that is not a letter
// (A-Z, a-z, Ä, Ö, Ü, ß, ä, ö, ü). Nothing is lowered: "MÜLLER" stays, "renée" becomes "RenéE".
[[nodiscard]] QString ProperCase(const QString &text);

// Decides with the first-name lookups which of the contact's two name fields holds the first
// name. "found" (then firstName and lastName are set), "skip", "cancel" or the empty text.
[[nodiscard]] QString GetName(const host::ContactItemPtr &contact, QString &firstName,
                              QString &lastName);

// Asks whether the contact's last-name field holds the last name: "yes", "no", "skip",
// "cancel" or the empty text. Asks nothing and answers "skip" when questions are off.
[[nodiscard]] QString ChooseName(const host::ContactItemPtr &contact);

// Reassigning first and last name of one contact, from what the user declared the two fields
// hold or, when undetermined, from the lookups.
struct NameAssignment
{
    enum class Outcome
    {
        GoOn,       // go on with the contact
        LeaveStep,  // leave the step; the rest of the pipeline goes on
        EndContact, // the user cancelled: end the contact without saving; blnStop is set
    };
    Outcome outcome = Outcome::GoOn;
    bool namesChanged = false;
    QString firstName; // N1, meaningful when namesChanged
    QString lastName;  // N2
};

// The declared contents of the two fields, as the field assignment dialog stores them; an
// empty text means "not declared".
struct FieldDeclarations
{
    QString firstNameField;
    QString lastNameField;

    // The pair stored for the language text.
    [[nodiscard]] static FieldDeclarations stored(const QString &language);
};

// One field-content value of either language.
enum class FieldContent
{
    FirstName,
    LastName,
    FirstThenLast,
    LastThenFirst,
    Unknown,
    NotSet
};
[[nodiscard]] FieldContent fieldContentFromText(const QString &text);

// The step itself, for the working title, first and last name of the contact.
[[nodiscard]] NameAssignment AssignNames(const host::ContactItemPtr &contact, const QString &title,
                                         const QString &firstName, const QString &lastName,
                                         const FieldDeclarations &declarations);

} // namespace quillmend
