#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace quillmend::ui {

// The program icon and the button pictures, drawn as SVG and rendered at the sizes asked.
namespace Icons {
[[nodiscard]] QIcon program();
// A picture by its file name without ".svg": "preview", "run", "info", "help", "exit",
// "cover", "insert", "delete", "skip", "cancel", "save", "settings".
[[nodiscard]] QIcon button(const QString &name);
[[nodiscard]] QPixmap picture(const QString &name, int size);
} // namespace Icons

} // namespace quillmend::ui
