/*
 * Opens the HTML help page that belongs to a dialog in an external viewer. HelpViewer::program
 * picks the viewer: the session's setting first, then $QUILLMEND_HELP_VIEWER, then "xdg-open".
 * helpFilePath builds the start page from the install path in the registry and the language
 * folder. helpTopic maps a form name (and, for frmChange, a page) to a page below that folder,
 * with an optional anchor. ShowHelp checks that the start page exists, shows an error box when it
 * does not, then starts the viewer detached with the page URL and reports a failed start through
 * its Procedure.
 */
#include "ui/help.h"

#include "core/addinsession.h"
#include "core/language.h"
#include "core/processwide.h"

#include "core/dialogservice.h"
#include "core/errorreporter.h"
#include "core/filelocations.h"
#include "core/registry.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace quillmend {

QString HelpViewer::program()
{
    // A viewer stored in the session wins over the environment; an empty optional means none was
    // set.
    if (const auto &configured = ProcessWide::session().helpViewer())
        return *configured;
    const QString fromEnvironment = qEnvironmentVariable("QUILLMEND_HELP_VIEWER");
    return fromEnvironment.isEmpty() ? u"xdg-open"_s : fromEnvironment;
}

void HelpViewer::setProgram(const QString &program)
{
    // An empty name clears the stored viewer, so program() falls back to the environment variable
    // and then to "xdg-open".
    ProcessWide::session().setHelpViewer(program.isEmpty() ? std::nullopt
                                                           : std::optional<QString>(program));
}

QString helpTopic(const QString &formName, int page)
{
    // The main dialog's pages 0, 1 and 2 have their own topics; any other page, including the
    // default -1, gives the start page.
    if (formName == u"frmChange") {
        switch (page) {
        case 0:
            return u"htm/process.html"_s;
        case 1:
            return u"htm/settings.html"_s;
        case 2:
            return u"htm/options.html"_s;
        default:
            return {};
        }
    }
    if (formName == u"frmAskTitle")
        return u"htm/settings.html#addtitle"_s;
    if (formName == u"frmAssignNames")
        return u"htm/settings.html#assignnames"_s;
    if (formName == u"frmDisplayAs")
        return u"htm/settings.html#displayas"_s;
    if (formName == u"frmUser")
        return u"htm/process.html#user"_s;
    return {};
}

QString helpFilePath(const QString &language)
{
    // The recorded path is taken as it stands: a trailing "/" gives "//", which still works.
    const QString installPath =
        RegRead(RegistryRoot::LocalMachine, MachineSettingsKey.toString(), u"InstallPath"_s);
    // Only German gets its own folder; every other language text uses the English pages.
    const QString languageFolder = isGerman(language) ? u"German"_s : u"English"_s;
    return installPath + u"/help/"_s + languageFolder + u"/index.html"_s;
}

void ShowHelp(const QString &formName, const QString &language, int page)
{
    Procedure proc(u"basFunctions.ShowHelp"_s, ErrorReporting::reporter());
    const bool german = isGerman(language);
    const QString helpFile = helpFilePath(language);
    if (!QFileInfo(helpFile).isFile()) {
        MessageRequest message;
        // The path of the missing file follows the sentence after a carriage return, in
        // parentheses.
        message.text = (german ? u"Die Hilfedatei konnte nicht gefunden werden."_s
                               : u"The help file could not be found."_s) +
                       u'\r' + u'(' + helpFile + u')';
        message.title = german ? u"Hilfe anzeigen"_s : u"Show help"_s;
        message.icon = MessageIcon::Error;
        std::ignore = Dialogs::service().messageBox(message);
        return;
    }

    // With an empty topic, this start-page URL is the one opened.
    QUrl pageUrl = QUrl::fromLocalFile(helpFile);
    const QString topic = helpTopic(formName, page);
    if (!topic.isEmpty()) {
        // The anchor is split off and set as the URL fragment, because fromLocalFile would take
        // "#" as part of the file name. For example, "htm/settings.html#addtitle" with
        // ".../help/German/index.html" gives ".../help/German/htm/settings.html" with fragment
        // "addtitle".
        const qsizetype hash = topic.indexOf(u'#');
        const QString pagePath = hash < 0 ? topic : topic.left(hash);
        pageUrl = QUrl::fromLocalFile(QFileInfo(helpFile).absolutePath() + u'/' + pagePath);
        if (hash >= 0)
            pageUrl.setFragment(topic.mid(hash + 1));
    }
    const QString viewer = HelpViewer::program();
    // The URL is passed as the only argument. When the viewer cannot be started, the failure is
    // recorded as a FileNotFound error on the procedure.
    if (!QProcess::startDetached(viewer, {pageUrl.toString(QUrl::FullyEncoded)}))
        std::ignore = proc.endsOn(Error{ErrorKind::FileNotFound, u"File not found: "_s + viewer});
}

} // namespace quillmend
