#pragma once

#include "engine/nameorder.h"

#include <QString>

namespace quillmend {

// The working copies of one contact that File as and Display as are composed from:
// trimmed, no-break spaces made plain. `newTitle` is the salutation chosen in this run of
// the pipeline, empty when none was set.
struct NameParts
{
    QString firstName;
    QString middleName;
    QString lastName;
    QString suffix;
    QString company;
    QString oldTitle;
    QString newTitle;
};

// First and last name as File as and Display as use them.
struct ComposedNames
{
    QString first;
    QString last;

    friend bool operator==(const ComposedNames &, const ComposedNames &) = default;
};

// With `middleAndSuffix` the middle name joins the first name and the suffix the last
// name, each after one space, when both sides are there. The joined values serve the
// composition only; the name fields of the contact keep their own values.
[[nodiscard]] ComposedNames JoinMiddleAndSuffix(const NameParts &parts, bool middleAndSuffix);

// Both names joined by ", " in the order asked for, or the one that is there.
[[nodiscard]] QString TwoNames(const QString &first, const QString &last, bool firstNameFirst);

// The fallback of an order outside the table: the one part that is there, or nothing when
// none or more than one is.
[[nodiscard]] QString OnlyPart(const QString &first, const QString &last, const QString &company);

// The text of every order that does not combine names and company: the company, the two
// names, nothing for the user order (its text comes from the user template), and the
// fallback for an order outside the table. Company orders give the empty text here.
[[nodiscard]] QString ComposeSingleOrder(NameOrder order, const QString &first, const QString &last,
                                         const QString &company);

// How a company order joins its two parts (names and company, in the order's sequence)
// when both are there.
using JoinParts = QString (*)(const QString &firstPart, const QString &secondPart);

// The text of any order: the single orders as `ComposeSingleOrder` gives them; a company
// order gives the part that is there when the other is missing, and `join` of both
// otherwise.
[[nodiscard]] QString ComposeOrder(NameOrder order, const QString &first, const QString &last,
                                   const QString &company, JoinParts join);

// Puts the contact's salutation (or, when it has none, the one chosen in this run) in
// front of a text that is not blank and does not already begin with it.
[[nodiscard]] QString AddSalutationPrefix(const QString &text, const QString &oldTitle,
                                          const QString &newTitle);

// Removes every comma unless commas are wanted.
[[nodiscard]] QString ApplyCommaRule(const QString &text, bool keepCommas);

} // namespace quillmend
