#pragma once

#include "core/host/hostfwd.h"

#include <QString>

namespace quillmend {

struct Asking;

// The first word of a name: the text before its first space, else its first comma, else
// its first dot; the whole trimmed text when there is none.
[[nodiscard]] QString GetLeftName(QStringView text);
// The last word: the text after the last space, else the last comma, else the last dot.
[[nodiscard]] QString GetRightName(QStringView text);
// Texts built on the spot (a + b) become a QString first; a QString is viewed as it is.
[[nodiscard]] inline QString GetLeftName(const QString &text)
{
    return GetLeftName(QStringView(text));
}
[[nodiscard]] inline QString GetRightName(const QString &text)
{
    return GetRightName(QStringView(text));
}

// Capitalises the first character and every character after one that is not a letter
// (A-Z, a-z, Ä, Ö, Ü, ß, ä, ö, ü). Nothing is lowered: "MÜLLER" stays, "renée" becomes "RenéE".
[[nodiscard]] QString ProperCase(QStringView text);

// The user's answer to the name question. The dialogs answer in text ("yes", "no", "skip",
// "cancel"); it is read once, where it comes in.
enum class NameAnswer
{
    Yes,    // the last-name field holds the last name
    No,     // it holds the first name
    Skip,   // leave this contact's names as they are
    Cancel, // stop the run
    None    // no answer (the dialog failed or gave something else)
};
[[nodiscard]] NameAnswer nameAnswerFromText(const QString &answer);

// What the first-name lookups (and, when they cannot tell, the user) decided about which of
// the two name fields holds the first name.
enum class NameLookup
{
    Found, // firstName and lastName are set
    Skip,
    Cancel,
    Undecided
};

// Decides with the first-name lookups which of the contact's two name fields holds the first
// name; asks the user when they cannot tell and `askName` is on.
[[nodiscard]] NameLookup GetName(const host::ContactItemPtr &contact, bool askName,
                                 QString &firstName, QString &lastName, const Asking &asking);

// Asks whether the contact's last-name field holds the last name. Asks nothing and answers
// Skip when questions are off.
[[nodiscard]] NameAnswer ChooseName(const host::ContactItemPtr &contact, bool askName,
                                    const Asking &asking);

// Reassigning first and last name of one contact, from what the user declared the two fields
// hold or, when undetermined, from the lookups.
struct NameAssignment
{
    enum class Outcome
    {
        GoOn,       // go on with the contact
        LeaveStep,  // leave the step; the rest of the pipeline goes on
        EndContact, // the user cancelled: end the contact without saving and stop the run
    };
    Outcome outcome = Outcome::GoOn;
    bool namesChanged = false;
    QString firstName; // N1, meaningful when namesChanged
    QString lastName;  // N2
};

// What the step reads of the settings: the declared contents of the two fields, as the field
// assignment dialog stores them (an empty text means "not declared"), and its switches.
struct FieldDeclarations
{
    QString firstNameField;
    QString lastNameField;
    bool assignNames = false;    // CheckBoxAssignNames
    bool ignoreWithTitle = true; // CheckBoxIgnore
    bool askName = true;         // CheckBoxAskName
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
                                         const FieldDeclarations &declarations,
                                         const Asking &asking);

} // namespace quillmend
