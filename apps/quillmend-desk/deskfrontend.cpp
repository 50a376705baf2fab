/*
 * Forwards the add-in's front-end calls to the desktop shell: form calls go to the DesktopForms it
 * holds, restoring looks a window up by its title, and the handle comes from the active main
 * window.
 */
#include "apps/quillmend-desk/deskfrontend.h"

#include "ui/views/desktopforms.h"
#include "ui/views/formwindow.h"

#include <QWidget>

namespace quillmend::desk {

void DeskFrontEnd::ShowFrmChange()
{
    mForms.ShowFrmChange();
}

bool DeskFrontEnd::restoreWindow(const QString &title)
{
    QWidget *window = ui::findWindowByTitle(title);
    if (!window)
        return false;
    ui::restoreWindow(*window);
    return true;
}

void DeskFrontEnd::CallSetLanguage(const QString &languageText)
{
    mForms.CallSetLanguage(languageText);
}

qint64 DeskFrontEnd::hostMainWindowHandle() const
{
    // The result is 0 when no callback was given or when there is no active main window.
    QWidget *window = mActiveMainWindow ? mActiveMainWindow() : nullptr;
    return window ? qint64(window->winId()) : 0;
}

} // namespace quillmend::desk
