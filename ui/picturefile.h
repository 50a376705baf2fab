#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace quillmend {

// A picture from the program folder's "Icons" folder; nothing on any failure. Apart from the
// other file locations, so that a program that only looks for files does not load Qt Gui.
[[nodiscard]] std::optional<QImage> GetPicture(const QString &fileName);

} // namespace quillmend
