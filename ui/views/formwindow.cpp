/*
 * Ties each form's dialog window to its FormModel. The constructor installs the model's onChanged
 * and onCloseRequested callbacks, and the destructor removes them. Every way of closing funnels
 * into finish, and the window itself terminates the model at most once. Closing asks the model's
 * queryClose with a flag that separates the user's close box or Escape from a close the program
 * starts. Free helpers find, restore and reparent top-level windows.
 */
#include "ui/views/formwindow.h"

#include "core/settings.h"
#include "ui/models/formmodel.h"
#include "ui/views/icons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>

namespace quillmend::ui {

FormWindow::FormWindow(FormModel &model, QWidget *owner)
    : QDialog(owner, FormFlags)
    , mModel(model)
    , mBinder(model, *this)
{
    setObjectName(model.formName());
    setWindowIcon(Icons::program());
    // Both callbacks capture this, which is why the destructor clears them before the window is
    // gone.
    mModel.onChanged = [this] { refresh(); };
    mModel.onCloseRequested = [this] { closeByProgram(); };
}

FormWindow::~FormWindow()
{
    mModel.onChanged = nullptr;
    mModel.onCloseRequested = nullptr;
    if (!mTerminated)
        mModel.terminate();
}

void FormWindow::bindModel()
{
    // SetFixedSize makes the window take its layout's size hint and stay at that size, matching
    // the fixed frame of FormFlags.
    if (layout())
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    mBinder.bind();
    refreshed();
}

void FormWindow::refresh()
{
    mBinder.refresh();
    refreshed();
}

void FormWindow::closeByProgram()
{
    // The flag is true only during the synchronous close(), so closeEvent can tell this close from
    // the user's; it is reset right afterwards.
    mClosingByProgram = true;
    close();
    mClosingByProgram = false;
}

void FormWindow::closeEvent(QCloseEvent *event)
{
    // Whatever does not come from the program itself is the user's close box.
    if (!mModel.queryClose(!mClosingByProgram)) {
        event->ignore();
        return;
    }
    event->accept();
    // A close accepted by the model ends as Rejected, whether it came from the user or from the
    // program.
    finish(QDialog::Rejected);
}

void FormWindow::done(int result)
{
    // The accept and reject paths of a dialog close through here: ask the model as well.
    if (isVisible() && !mModel.queryClose(false))
        return;
    finish(result);
}

void FormWindow::finish(int result)
{
    // QDialog::done runs first and records the result. The mTerminated flag keeps finish and the
    // destructor from terminating the model a second time.
    QDialog::done(result);
    if (!mTerminated) {
        mTerminated = true;
        mModel.terminate();
    }
}

void FormWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape is the keyboard's close box: the form answers it as it answers the user's close,
    // never as the program's own Exit.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

ModalFormRegistration::ModalFormRegistration(FormWindow &window)
    : mFormName(window.model().formName())
{
    // The lambda holds the window by reference, so the registration must not outlive the window.
    OpenForms::registerForm(mFormName, [&window] { window.closeByProgram(); });
}

ModalFormRegistration::~ModalFormRegistration()
{
    OpenForms::unregisterForm(mFormName);
}

void restoreWindow(QWidget &window)
{
    // Only the minimized bit is cleared and the active bit added, so a maximized or full-screen
    // state is kept.
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.showNormal();
    window.raise();
    window.activateWindow();
}

QWidget *findWindowByTitle(const QString &title)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->windowTitle() == title && window->isWindow() && !window->isHidden())
            return window;
    }
    return nullptr;
}

QWidget *findWindowById(qint64 id)
{
    // An id of 0 means no window is stored. Windows that have no native id (internalWinId of 0)
    // are never matched.
    if (id == 0)
        return nullptr;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->internalWinId() != 0 && qint64(window->internalWinId()) == id)
            return window;
    }
    return nullptr;
}

qint64 setOwnerWindow(QWidget &window, QWidget *owner)
{
    QWidget *previous = window.parentWidget();
    // winId() gives the previous owner a native window if it has none, so a nonzero id can be
    // returned for it.
    const qint64 previousId = previous ? qint64(previous->winId()) : 0;
    const Qt::WindowFlags flags = window.windowFlags();
    const bool shown = window.isVisible();
    // setParent hides the widget, so a window that was visible is shown again afterwards.
    window.setParent(owner, flags);
    if (shown)
        window.show();
    return previousId;
}

} // namespace quillmend::ui
