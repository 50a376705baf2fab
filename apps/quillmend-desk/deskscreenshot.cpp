/*
 * Drives the shell into opening an add-in's dialog and saves the resulting screen as a PNG
 * picture. writeScreenshot takes the active main window and clicks the first add-in button: on the
 * ribbon when there is one, otherwise on the command bar tool bars. With the preview option set it
 * also clicks the dialog's preview button. It then gathers the visible top-level windows and hands
 * them to composeWindows, which lays their grabs out side by side under painted title bars.
 * Between steps, settle runs the queued events so that the windows the clicks open are shown
 * before they are grabbed.
 */
#include "apps/quillmend-desk/deskscreenshot.h"

#include "apps/quillmend-desk/deskshell.h"
#include "apps/quillmend-desk/explorerwindow.h"
#include "apps/quillmend-desk/ribbonbar.h"
#include "ui/views/changedialogview.h"
#include "ui/views/desktopforms.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace quillmend::desk {

namespace {

// Pixels around the picture and between its windows.
constexpr int Gap = 24;

void settle()
{
    // Five passes, so that events posted while other events are handled also run; nothing here
    // waits for timers.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Shows the first tab that an add-in brought and clicks its first button.
bool openFromRibbon(ExplorerWindow &window)
{
    auto *ribbon = window.findChild<RibbonBar *>();
    if (!ribbon)
        return false;
    for (int i = 0; i < ribbon->count(); ++i) {
        QWidget *page = ribbon->widget(i);
        const auto buttons = page->findChildren<QToolButton *>();
        // Pages named with "mso:" are built-in tabs and are skipped, as are pages with no tool
        // button. The first add-in page with a button is taken, and its first button in
        // findChildren order is clicked.
        if (page->objectName().startsWith(u"mso:"_s) || buttons.isEmpty())
            continue;
        ribbon->setCurrentIndex(i);
        settle();
        buttons.first()->click();
        settle();
        return true;
    }
    return false;
}

// Before the ribbon, the add-ins' buttons sit on the tool bars of the host's command bars:
// clicks the first button that runs something.
bool openFromCommandBars(ExplorerWindow &window)
{
    for (QToolBar *toolBar : window.commandBarToolBars()) {
        for (QToolButton *button : toolBar->findChildren<QToolButton *>()) {
            QAction *action = button->defaultAction();
            // Skipped are buttons without an action, buttons that open a menu, separators and
            // hidden buttons.
            if (!action || action->menu() || action->isSeparator() || !button->isVisible())
                continue;
            button->click();
            settle();
            return true;
        }
    }
    return false;
}

} // namespace

// Width is Gap plus each window's width plus Gap: two windows 800 and 400 wide give 24 + 824 + 424
// = 1272. Height is the tallest window plus the title bar and a Gap above and below, and shorter
// windows leave background showing beneath them. An empty list gives a bare background strip Gap
// wide.
QImage composeWindows(const QList<QWidget *> &windows)
{
    QList<QPixmap> pictures;
    int width = Gap;
    int height = 0;
    for (QWidget *window : windows) {
        pictures.append(window->grab());
        width += pictures.last().width() + Gap;
        height = std::max(height, pictures.last().height());
    }
    // A title bar of its own above each window, since a grab holds only the inside.
    const int titleHeight = QFontMetrics(QApplication::font()).height() + 8;
    QImage image(width, height + titleHeight + 2 * Gap, QImage::Format_RGB32);
    image.fill(QColor(0xe8, 0xec, 0xf0));
    QPainter painter(&image);
    int left = Gap;
    for (int i = 0; i < pictures.size(); ++i) {
        const QPixmap &picture = pictures.at(i);
        // Each title bar is exactly as wide as its window's picture and sits Gap pixels from the
        // top.
        const QRect title(left, Gap, picture.width(), titleHeight);
        painter.fillRect(title, QColor(0x3b, 0x4a, 0x5a));
        painter.setPen(Qt::white);
        painter.drawText(title.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         windows.at(i)->windowTitle());
        painter.drawPixmap(left, Gap + titleHeight, picture);
        left += picture.width() + Gap;
    }
    return image;
}

Result<QStringList> writeScreenshot(DeskShell &shell, const QString &file,
                                    const ScreenshotOptions &options)
{
    ExplorerWindow *window = shell.activeWindow();
    if (!window)
        return Error{ErrorKind::WriteFailed, u"There is no main window to show."_s};
    settle();
    // The opener is picked by hasRibbon, and the error message names the place that held no
    // button.
    if (shell.hasRibbon() ? !openFromRibbon(*window) : !openFromCommandBars(*window))
        return Error{ErrorKind::WriteFailed,
                     shell.hasRibbon()
                         ? u"No add-in brought a button to the ribbon; there is nothing to open."_s
                         : u"No add-in brought a button to the tool bars; there is nothing to "
                           u"open."_s};
    if (options.preview) {
        QWidget *dialog = shell.forms().changeDialogView();
        auto *preview =
            dialog ? dialog->findChild<QAbstractButton *>(u"CommandButtonPreview"_s) : nullptr;
        // A missing dialog, a missing preview button and a hidden preview button all give the same
        // error.
        if (!preview || !preview->isVisible())
            return Error{ErrorKind::WriteFailed,
                         u"The add-in's button opened no dialog with a preview button."_s};
        preview->click();
        settle();
    }
    // The main window comes first. Other visible top-level windows follow in topLevelWidgets
    // order, leaving out further main windows, popups and tool tips.
    QList<QWidget *> windows{window};
    for (QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && other->isWindow() &&
            !qobject_cast<ExplorerWindow *>(other) && !(other->windowType() == Qt::Popup) &&
            !(other->windowType() == Qt::ToolTip))
            windows.append(other);
    }
    // Always written as PNG, whatever suffix the file name has.
    if (!composeWindows(windows).save(file, "PNG"))
        return Error{ErrorKind::WriteFailed, u"Cannot write the picture %1."_s.arg(file)};
    // The titles are listed in drawing order, so the active main window's title is first.
    QStringList titles;
    for (const QWidget *drawn : std::as_const(windows))
        titles.append(drawn->windowTitle());
    return titles;
}

} // namespace quillmend::desk
