/*
 * Opens a run's report file in a window of its own and keeps that window above the others while a
 * run holds it. start reads the whole file as UTF-8 and puts it, with CR LF turned into LF, in a
 * read-only plain-text view or a browser view inside a window that is deleted when closed. The
 * guarded pointer mWindow then empties itself, so raiseViewerWindow answers 0 once the user has
 * closed the window. Otherwise raiseViewerWindow marks the window topmost and hands back its
 * native id, which releaseViewerWindow later takes to drop that flag again.
 */
#include "ui/views/desktopreportviewer.h"

#include "ui/views/formwindow.h"
#include "ui/views/icons.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {

void setTopmost(QWidget &window, bool topmost)
{
    // Changing a window flag hides a visible widget in Qt, so the earlier visibility is kept here
    // and the window is shown again only if it was shown before.
    const bool shown = window.isVisible();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (shown)
        window.show();
}

} // namespace

ViewerStart DesktopReportViewer::start(ViewerKind kind, const QString &reportPath)
{
    QFile file(reportPath);
    if (!file.exists())
        return ViewerStart::NotFound;
    if (!file.open(QIODevice::ReadOnly))
        return ViewerStart::AccessDenied;
    const QString text = QString::fromUtf8(file.readAll());

    auto *window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(u"ReportViewer"_s);
    window->setWindowTitle(QFileInfo(reportPath).fileName() + u" - Quillmend"_s);
    window->setWindowIcon(Icons::program());
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    if (kind == ViewerKind::TextViewer) {
        auto *view = new QPlainTextEdit(window);
        view->setObjectName(u"ReportText"_s);
        view->setReadOnly(true);
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        view->setPlainText(QString(text).replace(u"\r\n"_s, u"\n"_s));
        layout->addWidget(view);
    } else {
        auto *view = new QTextBrowser(window);
        view->setObjectName(u"ReportBrowser"_s);
        view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        view->setLineWrapMode(QTextEdit::NoWrap);
        view->setPlainText(QString(text).replace(u"\r\n"_s, u"\n"_s));
        layout->addWidget(view);
    }
    window->resize(760, 560);
    window->show();
    // Each start replaces the window remembered here; an earlier report window stays open but is
    // no longer raised or released through this viewer.
    mWindow = window;
    return ViewerStart::Started;
}

qint64 DesktopReportViewer::raiseViewerWindow()
{
    if (!mWindow)
        return 0;
    setTopmost(*mWindow, true);
    restoreWindow(*mWindow);
    // This native id is the value that releaseViewerWindow receives back later.
    return qint64(mWindow->winId());
}

void releaseViewerWindow(qint64 windowId)
{
    if (QWidget *window = findWindowById(windowId))
        setTopmost(*window, false);
}

} // namespace quillmend::ui

namespace quillmend::ui {

void DesktopReportViewer::releaseViewerWindow(qint64 window)
{
    ui::releaseViewerWindow(window);
}

} // namespace quillmend::ui
