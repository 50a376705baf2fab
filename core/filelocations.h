#pragma once

#include <QString>

namespace quillmend {

// Where the add-in finds its own files. The program folder is the one the install step
// records as "InstallPath" among the machine-wide values (the install prefix's data
// folder): help pages, icons, and the component that carries the version. The data folder
// is "Orvel-Tools/Quillmend" below the user's application-data folder ($XDG_DATA_HOME) and
// holds the preview reports. Folder paths end with "/".

inline constexpr QStringView MachineSettingsKey = u"SOFTWARE\\Orvel-Tools\\Quillmend\\Settings";

// The program folder, or the empty text when the value is missing or the folder is not
// there.
[[nodiscard]] QString GetProgramFolder();

enum class SpecialFolder
{
    AppData, // $XDG_DATA_HOME, else ~/.local/share
    Home,
};

// The path of one of the platform's folders, or the empty text when it cannot be named.
[[nodiscard]] QString GetSpecialFolder(SpecialFolder folder);

// The data folder; created with its parent unless `dontCreate`. When the application-data
// folder cannot be named the user is told (in the language text given) and the result is
// empty.
[[nodiscard]] QString GetAppDataFolder(bool dontCreate, const QString &language);

// The part of a path after its last "/"; empty when there is none.
[[nodiscard]] QString GetFileName(const QString &path);

} // namespace quillmend
