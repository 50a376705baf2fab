/*
 * Starts an external viewer on a finished preview report and, when the start fails, shows an error
 * message in the report's language naming the report and the reason. ShowPreview() asks a
 * ReportViewer to start the report, and only a successful start leads to keepViewerWindowOnTop().
 * ProcessReportViewer takes its program from an environment variable or a desktop fallback and
 * starts it detached, with the report path as its only argument.
 */
#include "batch/previewviewer.h"

#include "core/dialogservice.h"
#include "core/language.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

QString failureReason(ViewerStart start, const QString &language)
{
    // Started has no reason text and gives an empty string; ShowPreview never asks for it.
    switch (start) {
    case ViewerStart::NotFound:
        return byLanguage(language, u"Anzeigeprogramm wurde nicht gefunden"_s,
                          u"Display program was not found"_s);
    case ViewerStart::AccessDenied:
        return byLanguage(language, u"Der Zugriff wurde verweigert"_s, u"Access denied"_s);
    case ViewerStart::OutOfMemory:
        return byLanguage(language, u"Nicht genügend Speicher vorhanden"_s, u"Not enough memory"_s);
    case ViewerStart::Started:
        break;
    }
    return {};
}

MessageRequest startFailureMessage(const QString &reportPath, const QString &reason,
                                   const QString &language)
{
    MessageRequest request;
    request.icon = MessageIcon::Error;
    // The quoted path stands on its own line, and all lines are joined with CRLF.
    const QString quoted = u'"' + reportPath + u'"';
    if (isGerman(language)) {
        request.title = u"Vorschaudatei kann nicht geöffnet werden"_s;
        request.text =
            QStringList{
                u"Beim Öffnen der Vorschaudatei:"_s,
                quoted,
                u"ist ein Fehler aufgetreten ("_s + reason + u')',
                QString(),
                u"Bitte schließen Sie Outlook und versuchen Sie es noch einmal. Sollte der Fehler "
                "weiter bestehen,"_s,
                u"starten Sie bitte den Computer neu. Ist der Fehler auch nach einem Neustart "
                u"nicht "
                "behoben,"_s,
                u"informieren Sie bitte den Entwickler."_s,
            }
                .join(u"\r\n"_s);
    } else {
        request.title = u"Previewfile could not be opened"_s;
        request.text =
            QStringList{
                u"An error occured ("_s + reason + u") when opening the preview file:"_s,
                quoted,
                QString(),
                u"Please close Outlook and try it again. Should the error further exists,"_s
                u" please restart your computer."_s,
                u"Even if the error is not eliminated after"_s
                u" a restart, please contact the developer."_s,
            }
                .join(u"\r\n"_s);
    }
    return request;
}

QString programFor(ViewerKind kind)
{
    const QString configured = qEnvironmentVariable(
        kind == ViewerKind::TextViewer ? "QUILLMEND_TEXT_VIEWER" : "QUILLMEND_WEB_BROWSER");
    // A set environment variable wins even when it names a program that cannot be found; start()
    // then returns NotFound.
    if (!configured.isEmpty())
        return configured;
    // The browser falls back to x-www-browser only when that is on the PATH; otherwise both kinds
    // end at xdg-open.
    if (kind == ViewerKind::WebBrowser &&
        !QStandardPaths::findExecutable(u"x-www-browser"_s).isEmpty())
        return u"x-www-browser"_s;
    return u"xdg-open"_s;
}

} // namespace

ViewerKind viewerKindFromSetting(const QString &stored)
{
    // Only the exact text "Notepad" selects the text viewer; any other value, an empty one
    // included, selects the browser.
    return stored == u"Notepad" ? ViewerKind::TextViewer : ViewerKind::WebBrowser;
}

ViewerStart ProcessReportViewer::start(ViewerKind kind, const QString &reportPath)
{
    const QString program = programFor(kind);
    const QString executable = QStandardPaths::findExecutable(program);
    // A program not found on the PATH is still used as given when it names an existing file. For
    // example, an absolute path to a file that is not executable reaches the AccessDenied check
    // below.
    if (executable.isEmpty() && !QFileInfo(program).isFile())
        return ViewerStart::NotFound;
    const QString path = executable.isEmpty() ? program : executable;
    if (!QFileInfo(path).isExecutable())
        return ViewerStart::AccessDenied;
    // A failed detached start is also reported as NotFound, so this viewer only ever returns
    // Started, NotFound or AccessDenied.
    const bool started =
        QProcess::startDetached(path, {reportPath}, QFileInfo(reportPath).absolutePath());
    return started ? ViewerStart::Started : ViewerStart::NotFound;
}

void ShowPreview(const QString &reportPath, ViewerKind kind, const QString &language,
                 ReportViewer &viewer, DialogService &dialogs)
{
    const ViewerStart start = viewer.start(kind, reportPath);
    if (start != ViewerStart::Started) {
        std::ignore = dialogs.messageBox(
            startFailureMessage(reportPath, failureReason(start, language), language));
        return;
    }
    // Keeping the window on top follows only a successful start; with ProcessReportViewer,
    // raiseViewerWindow() returns 0, so no window is kept.
    viewer.keepViewerWindowOnTop();
}

} // namespace quillmend
