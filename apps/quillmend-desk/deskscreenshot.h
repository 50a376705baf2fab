#pragma once

#include "core/error.h"

#include <QImage>
#include <QList>

class QWidget;

namespace quillmend::desk {

class DeskShell;

// The windows side by side in one picture, on a light background, tops aligned.
[[nodiscard]] QImage composeWindows(const QList<QWidget *> &windows);

// The shell as the user sees it after opening a dialog from the ribbon: the first tab of an
// add-in is shown and its first button clicked; the active main window and every other
// window then shown go into the picture.
[[nodiscard]] Status writeScreenshot(DeskShell &shell, const QString &file);

} // namespace quillmend::desk
