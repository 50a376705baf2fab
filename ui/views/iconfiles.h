#pragma once

#include <QString>
#include <QStringList>

namespace quillmend::ui {

// The picture files of the program folder's "Icons" folder, rendered from the drawings:
// "Quillmend.png" for the ribbon button, "Program.ico" for the windows, and the command-bar
// button's picture "picProgram.bmp" with its mask "mskProgram.bmp" (white where the bar
// shows through). Returns the files written; empty when one could not be written.
[[nodiscard]] QStringList writeIconFiles(const QString &folder);

// The desktop's icon of the program in the sizes of the icon theme's layout:
// "<size>x<size>/apps/<name>.png" below the folder. Returns the files written; empty when
// one could not be written.
[[nodiscard]] QStringList writeThemeIcons(const QString &folder, const QString &name);

} // namespace quillmend::ui
