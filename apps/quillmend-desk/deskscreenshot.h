#pragma once

#include "core/error.h"

#include <QImage>
#include <QList>
#include <QStringList>

class QWidget;

namespace quillmend::desk {

class DeskShell;

// The windows side by side in one picture, on a light background, tops aligned.
[[nodiscard]] QImage composeWindows(const QList<QWidget *> &windows);

struct ScreenshotOptions
{
    // After the dialog opened, its preview button is clicked too, so that the picture shows
    // the report's window.
    bool preview = false;
};

// The shell as the user sees it after opening a dialog from the add-in's button: on the
// ribbon the first tab of an add-in is shown and its first button clicked, before the ribbon
// the first button of the host's tool bars; the active main window and every other window
// then shown go into the picture. Gives the titles of the windows drawn, in their order.
[[nodiscard]] Result<QStringList> writeScreenshot(DeskShell &shell, const QString &file,
                                                  const ScreenshotOptions &options = {});

} // namespace quillmend::desk
