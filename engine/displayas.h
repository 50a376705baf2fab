#pragma once

#include "engine/compositionrules.h"
#include "engine/nameorder.h"

#include <QString>

#include <array>

namespace quillmend {

// How the display names of the e-mail addresses are made: name and address, the name
// alone ("NameOnly") or the address alone ("EmailAddressOnly").
enum class DisplayAsMode
{
    NameAndAddress,
    NameOnly,
    AddressOnly
};

// Settings that the Display as rules read ("Settings" section).
struct DisplayAsSettings
{
    bool middleAndSuffix = true;   // CheckBoxMiddleAndSuffix
    bool titleDisplayAs = false;   // CheckBoxTitleDisplayAs
    bool commaDisplayAs = false;   // CheckBoxCommaDisplayAs
    bool nameOnly = false;         // NameOnly
    bool emailAddressOnly = false; // EmailAddressOnly
    bool company = false;          // CheckBoxCompany
    bool allEMails = false;        // CheckBoxAllEMails

    [[nodiscard]] DisplayAsMode mode() const;
};

using DisplayNames = std::array<QString, 3>;
using EmailAddresses = std::array<QString, 3>;

// The Display as base of an order in the two name modes, before prefix and comma rule.
// `isCompany` is CheckBoxCompany: whether company orders show both name and company.
[[nodiscard]] QString GetDisplayAs(NameOrder order, const QString &first, const QString &last,
                                   const QString &company, bool isCompany);

// Tidies a display name: trimmed, double spaces halved, and a text that would begin with a
// parenthesis (the name part was empty) loses its parentheses.
[[nodiscard]] QString CleanDisplayAs(const QString &text);

// The new display names of the three addresses; an empty entry changes nothing. Addresses
// are those of the e-mail view (trimmed). Addresses 2 and 3 are only treated with
// CheckBoxAllEMails.
[[nodiscard]] DisplayNames ComposeDisplayNames(NameOrder order, const NameParts &parts,
                                               const EmailAddresses &addresses,
                                               const DisplayAsSettings &settings);

// Which display names change: a new text that is not empty and differs from the old one.
[[nodiscard]] std::array<bool, 3> ChangedDisplayNames(const DisplayNames &newNames,
                                                      const DisplayNames &oldNames, bool allEMails);

} // namespace quillmend
