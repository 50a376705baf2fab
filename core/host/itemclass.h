#pragma once

namespace quillmend::host {

// The host's item kinds, as its `Class` property reports them.
enum class ItemClass
{
    Appointment = 26,
    Contact = 40,
    Mail = 43,
    DistributionList = 69,
};

// The kinds of item `CreateItem` makes, by the host's numbers.
enum class ItemType
{
    Mail = 0,
    Appointment = 1,
    Contact = 2,
    DistributionList = 7,
};

// The default folders of a profile, by the host's numbers for `GetDefaultFolder`.
enum class DefaultFolder
{
    DeletedItems = 3,
    Calendar = 9,
    Contacts = 10,
};

// The language kinds of `LanguageSettings.LanguageID`; the add-in asks for the user
// interface.
enum class LanguageKind
{
    Install = 1,
    UserInterface = 2,
    Help = 3,
};

inline constexpr int GermanLanguageId = 1031;
inline constexpr int EnglishLanguageId = 1033;

} // namespace quillmend::host
