/*
 * Describes every setting as a constant SettingKey built at compile time by small helper
 * functions, each giving the application path, section, name, kind and default. The kind decides
 * which default field counts: defaultText for Text, Integer and WindowState, defaultBool for
 * Boolean. SettingsStore::text falls back to defaultText when no value is stored, and
 * SettingsStore::flag falls back to defaultBool unless the reader passes its own default.
 * WindowStateKeys lists the window-state keys in a fixed order, and allSettingKeys exposes the
 * whole table as one span.
 */
#pragma once

#include <QStringView>

#include <array>
#include <span>

namespace quillmend {

// Every setting of the add-in and of the maker's shared application, with the form of its
// value and the default a reader uses when nothing is stored. Where readers disagree on a
// default, the table holds the usual one and the reader passes its own.
enum class SettingKind
{
    Text,
    // Integer settings keep their default as text, such as "0" or "-1", so one field serves Text,
    // Integer and WindowState.
    Integer,
    Boolean,
    // Window-state keys are made only by detail::windowState, which always puts them under Own and
    // General with an empty text default.
    WindowState
};

// The fields are views, so a key can be a constexpr constant only while the viewed strings live
// for the whole program. The u"" literals used here do; a key built from a temporary QString would
// dangle.
struct SettingKey
{
    // Own's value begins with Shared's value followed by a backslash, so both applications keep
    // their settings in the same shared file.
    QStringView application;
    QStringView section;
    QStringView name;
    SettingKind kind = SettingKind::Text;
    QStringView defaultText;  // Text, Integer, WindowState
    bool defaultBool = false; // Boolean
};

namespace App {
inline constexpr QStringView Own = u"Orvel-Tools\\Quillmend";
inline constexpr QStringView Shared = u"Orvel-Tools";
} // namespace App

namespace Section {
inline constexpr QStringView General = u"General";
inline constexpr QStringView Processing = u"Processing";
inline constexpr QStringView Settings = u"Settings";
inline constexpr QStringView Options = u"Options";
inline constexpr QStringView Temp = u"Temp";
} // namespace Section

namespace detail {
// Without a default, defaultText is an empty view, so SettingsStore::text returns an empty string
// for a missing value, as for Language, Categories and the two user-title combo boxes.
constexpr SettingKey text(QStringView app, QStringView section, QStringView name,
                          QStringView defaultText = {})
{
    return {app, section, name, SettingKind::Text, defaultText, false};
}
// Unlike text(), integer() takes no fallback default, so every Integer key states its default
// explicitly.
constexpr SettingKey integer(QStringView app, QStringView section, QStringView name,
                             QStringView defaultText)
{
    return {app, section, name, SettingKind::Integer, defaultText, false};
}
// defaultText stays empty here; SettingsStore::readsAsTrue maps an empty stored text to
// defaultBool or to the reader's own default.
constexpr SettingKey boolean(QStringView app, QStringView section, QStringView name,
                             bool defaultValue)
{
    return {app, section, name, SettingKind::Boolean, {}, defaultValue};
}
// The form name is also the key name, so two forms with the same name would share one stored
// value.
constexpr SettingKey windowState(QStringView formName)
{
    return {App::Own, Section::General, formName, SettingKind::WindowState, {}, false};
}
} // namespace detail

namespace Key {
using namespace detail;
using App::Own, App::Shared;

// Orvel-Tools\Quillmend, General. "Language" has no fixed default: the machine-wide value,
// then the host's interface language decide.
inline constexpr auto Language = text(Own, Section::General, u"Language");
inline constexpr auto AddInLoaded = boolean(Own, Section::General, u"AddInLoaded", false);
inline constexpr auto FirstRun = boolean(Own, Section::General, u"FirstRun", true);
inline constexpr auto ShowUpdateHint = boolean(Own, Section::General, u"ShowUpdateHint", true);
inline constexpr auto Runs = integer(Own, Section::General, u"Runs", u"0");
inline constexpr auto Preview = boolean(Own, Section::General, u"Preview", true);
inline constexpr auto HwndChange = integer(Own, Section::General, u"HwndChange", u"0");

// Processing
inline constexpr auto Selection = text(Own, Section::Processing, u"Selection", u"Selection");
inline constexpr auto CheckBoxCatFilter =
    boolean(Own, Section::Processing, u"CheckBoxCatFilter", false);
// The dialog reads a missing value as true, the report header as false.
inline constexpr auto OptionButtonAND = boolean(Own, Section::Processing, u"OptionButtonAND", true);
// With nothing stored, AND reads as true and OR as false, so the AND choice is the one that starts
// selected.
inline constexpr auto OptionButtonOR = boolean(Own, Section::Processing, u"OptionButtonOR", false);
inline constexpr auto Categories = text(Own, Section::Processing, u"Categories");
inline constexpr auto ComboBoxSequenceGerman =
    text(Own, Section::Processing, u"ComboBoxSequenceGerman", u"Nachname, Vorname");
inline constexpr auto ComboBoxSequenceEnglish =
    text(Own, Section::Processing, u"ComboBoxSequenceEnglish", u"Last, First");

// Settings
inline constexpr auto MultiPage = integer(Own, Section::Settings, u"MultiPage", u"0");
inline constexpr auto CheckBoxAddTitle =
    boolean(Own, Section::Settings, u"CheckBoxAddTitle", false);
inline constexpr auto CheckBoxAskTitle = boolean(Own, Section::Settings, u"CheckBoxAskTitle", true);
inline constexpr auto CheckBoxAssignNames =
    boolean(Own, Section::Settings, u"CheckBoxAssignNames", false);
inline constexpr auto CheckBoxNameSequence =
    boolean(Own, Section::Settings, u"CheckBoxNameSequence", false);
inline constexpr auto CheckBoxFileAs = boolean(Own, Section::Settings, u"CheckBoxFileAs", true);
inline constexpr auto CheckBoxCommaFileAs =
    boolean(Own, Section::Settings, u"CheckBoxCommaFileAs", true);
inline constexpr auto CheckBoxTitleFileAs =
    boolean(Own, Section::Settings, u"CheckBoxTitleFileAs", false);
inline constexpr auto CheckBoxDisplayAs =
    boolean(Own, Section::Settings, u"CheckBoxDisplayAs", true);
inline constexpr auto CheckBoxCommaDisplayAs =
    boolean(Own, Section::Settings, u"CheckBoxCommaDisplayAs", false);
inline constexpr auto CheckBoxTitleDisplayAs =
    boolean(Own, Section::Settings, u"CheckBoxTitleDisplayAs", false);
inline constexpr auto CheckBoxAllEMails =
    boolean(Own, Section::Settings, u"CheckBoxAllEMails", false);
inline constexpr auto CheckBoxMiddleAndSuffix =
    boolean(Own, Section::Settings, u"CheckBoxMiddleAndSuffix", true);
inline constexpr auto NameOnly = boolean(Own, Section::Settings, u"NameOnly", false);
inline constexpr auto EmailAddressOnly =
    boolean(Own, Section::Settings, u"EmailAddressOnly", false);
inline constexpr auto CheckBoxCompany = boolean(Own, Section::Settings, u"CheckBoxCompany", false);
inline constexpr auto CheckBoxIgnore = boolean(Own, Section::Settings, u"CheckBoxIgnore", true);
inline constexpr auto CheckBoxAskName = boolean(Own, Section::Settings, u"CheckBoxAskName", true);
inline constexpr auto ComboBoxFirstNameGerman =
    text(Own, Section::Settings, u"ComboBoxFirstNameGerman", u"unbekannt");
inline constexpr auto ComboBoxLastNameGerman =
    text(Own, Section::Settings, u"ComboBoxLastNameGerman", u"unbekannt");
inline constexpr auto ComboBoxFirstNameEnglish =
    text(Own, Section::Settings, u"ComboBoxFirstNameEnglish", u"unknown");
inline constexpr auto ComboBoxLastNameEnglish =
    text(Own, Section::Settings, u"ComboBoxLastNameEnglish", u"unknown");
inline constexpr auto TextBoxFormat =
    text(Own, Section::Settings, u"TextBoxFormat", u"%Vorname% %Nachname%");
inline constexpr auto ComBoxFieldsListIndex =
    integer(Own, Section::Settings, u"ComBoxFieldsListIndex", u"0");
// The default joins several titles with ';': "Dr.;Miss;Mrs.;Prof." holds four entries and the
// German default holds two.
inline constexpr auto UserTitlesGerman =
    text(Own, Section::Settings, u"UserTitlesGerman", u"Doktor;Professor");
inline constexpr auto UserTitlesEnglish =
    text(Own, Section::Settings, u"UserTitlesEnglish", u"Dr.;Miss;Mrs.;Prof.");
inline constexpr auto ComboBoxUserTitleGerman =
    text(Own, Section::Settings, u"ComboBoxUserTitleGerman");
inline constexpr auto ComboBoxUserTitleEnglish =
    text(Own, Section::Settings, u"ComboBoxUserTitleEnglish");
inline constexpr auto IconAndCaption = boolean(Own, Section::Settings, u"IconAndCaption", false);

// Options
inline constexpr auto CheckBoxWarnings = boolean(Own, Section::Options, u"CheckBoxWarnings", true);
inline constexpr auto CheckBoxConfirm = boolean(Own, Section::Options, u"CheckBoxConfirm", false);
inline constexpr auto CheckBoxAutoChange =
    boolean(Own, Section::Options, u"CheckBoxAutoChange", true);
inline constexpr auto CheckBoxMenuBar = boolean(Own, Section::Options, u"CheckBoxMenuBar", true);
inline constexpr auto CheckBoxDeletePreviewFiles =
    boolean(Own, Section::Options, u"CheckBoxDeletePreviewFiles", true);
inline constexpr auto ComboBoxPreview = text(Own, Section::Options, u"ComboBoxPreview", u"Notepad");
inline constexpr auto ShowBackupWarning =
    boolean(Own, Section::Options, u"ShowBackupWarning", true);
// How long the journals of real runs are kept for undo: a run is kept while it is one of the
// newest JournalKeepRuns runs and younger than JournalKeepDays days.
inline constexpr auto JournalKeepRuns = integer(Own, Section::Options, u"JournalKeepRuns", u"20");
// With the defaults 20 and 90, the 21st-newest run is dropped even if it is one day old, and a run
// 91 days old is dropped even if it is the newest one.
inline constexpr auto JournalKeepDays = integer(Own, Section::Options, u"JournalKeepDays", u"90");

// Orvel-Tools (shared with the maker's other add-ins)
inline constexpr auto HwndOutlook = integer(Shared, Section::General, u"hwndOutlook", u"0");
inline constexpr auto AutoUpdate = text(Shared, Section::Settings, u"AutoUpdate", u"On");
inline constexpr auto CheckBoxFirstTab =
    boolean(Shared, Section::Settings, u"CheckBoxFirstTab", false);
inline constexpr auto CommandBarLeftPosition =
    integer(Shared, Section::Settings, u"CommandBarLeftPosition", u"1");
inline constexpr auto CommandBarTopPosition =
    integer(Shared, Section::Settings, u"CommandBarTopPosition", u"1");
inline constexpr auto CommandBarPosition =
    integer(Shared, Section::Settings, u"CommandBarPosition", u"1");
inline constexpr auto CommandBarRowIndex =
    integer(Shared, Section::Settings, u"CommandBarRowIndex", u"-1");
inline constexpr auto LockEvents = boolean(Shared, Section::Temp, u"LockEvents", false);
inline constexpr auto LockedProgram = text(Shared, Section::Temp, u"LockedProgram", u"Quillmend");
// The template marks of other add-ins are Boolean keys named by a contact's EntryID in the
// same section, default false.

// The window-state keys, in the order in which the clean-up visits them.
inline constexpr auto frmAskName = windowState(u"frmAskName");
inline constexpr auto frmAskTitle = windowState(u"frmAskTitle");
inline constexpr auto frmAssignNames = windowState(u"frmAssignNames");
inline constexpr auto frmCategories = windowState(u"frmCategories");
inline constexpr auto frmChange = windowState(u"frmChange");
inline constexpr auto frmDisplayAs = windowState(u"frmDisplayAs");
inline constexpr auto frmStatus = windowState(u"frmStatus");
inline constexpr auto frmUser = windowState(u"frmUser");
} // namespace Key

// Class template argument deduction makes this std::array<SettingKey, 8>. A new window-state key
// must also be added here, or the clean-up never visits it.
inline constexpr std::array WindowStateKeys{
    Key::frmAskName, Key::frmAskTitle,  Key::frmAssignNames, Key::frmCategories,
    Key::frmChange,  Key::frmDisplayAs, Key::frmStatus,      Key::frmUser};

// Every key above, for listings and for tests of the defaults.
[[nodiscard]] std::span<const SettingKey> allSettingKeys();

} // namespace quillmend
