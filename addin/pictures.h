#pragma once

#include "core/error.h"
#include "core/host/hostfwd.h"

#include <QImage>
#include <QString>

#include <optional>

namespace quillmend::addin {

// A picture file (PNG or BMP) as an image; error 5 "Cannot load file" when it cannot be read.
[[nodiscard]] Result<QImage> LoadPicturePlus(const QString &filePath);

// The full path of a file in the program folder's "Icons" folder; empty when the program
// folder is unknown.
[[nodiscard]] QString iconPath(const QString &fileName);

// A picture from the program folder's "Icons" folder; nothing on any failure.
[[nodiscard]] std::optional<QImage> GetPicture(const QString &fileName);

// Gives a command-bar button the picture pair "pic<name>.bmp" and "msk<name>.bmp" of the
// program folder's icons; when either cannot be used the button shows the host's built-in
// face `faceId` instead.
void SetPicture(host::CommandBarControl &button, const QString &pictureName, int faceId);

// The host's built-in face of the add-in's command-bar button when its pictures are missing.
inline constexpr int ProgramFaceId = 3200;

} // namespace quillmend::addin
