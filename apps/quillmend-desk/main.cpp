// quillmend-desk [--profile DIR] [--screenshot FILE [--preview]]: the desktop host over a profile,
// with the add-ins of its list loaded.

#include "addin/addinregistration.h"
#include "apps/quillmend-desk/deskscreenshot.h"
#include "apps/quillmend-desk/deskshell.h"
#include "core/addinsession.h"
#include "core/componentregistry.h"
#include "core/processwide.h"
#include "store/profile.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTextStream>

#include <csignal>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;
using namespace quillmend;

namespace {

bool hasArgument(int argc, char *argv[], std::initializer_list<const char *> names)
{
    for (int i = 1; i < argc; ++i) {
        for (const char *name : names) {
            if (std::strcmp(argv[i], name) == 0 ||
                (std::strncmp(argv[i], name, std::strlen(name)) == 0 &&
                 argv[i][std::strlen(name)] == '='))
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // A write beyond the file size limit (ulimit -f) fails like one on a full disk and is
    // reported, instead of ending the program in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
    const QCommandLineOption profile(u"profile"_s, u"The host profile to open."_s, u"DIR"_s);
    const QCommandLineOption screenshot(
        u"screenshot"_s,
        u"Opens the ribbon's add-in dialog, writes a picture (off screen unless a platform is "
        "chosen) and ends."_s,
        u"FILE"_s);
    const QCommandLineOption preview(
        u"preview"_s, u"With --screenshot: starts a preview from the dialog before the picture."_s);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"The desktop host of Quillmend."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(profile);
    parser.addOption(screenshot);
    parser.addOption(preview);

    // Help and version need no display: answer them before a GUI application exists.
    if (hasArgument(argc, argv, {"--help", "-h", "-?", "--help-all", "--version", "-v"})) {
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(u"quillmend-desk"_s);
        QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMEND_VERSION));
        parser.process(core); // ends the process
        return 0;
    }

    // A screenshot is drawn off screen unless the user chose a platform.
    std::vector<char *> arguments(argv, argv + argc);
    char platformFlag[] = "-platform";
    char offscreen[] = "offscreen";
    if (hasArgument(argc, argv, {"--screenshot", "-screenshot"}) &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !hasArgument(argc, argv, {"-platform"})) {
        arguments.push_back(platformFlag);
        arguments.push_back(offscreen);
    }
    arguments.push_back(nullptr);
    int argumentCount = int(arguments.size()) - 1;

    QApplication app(argumentCount, arguments.data());
    QApplication::setApplicationName(u"quillmend-desk"_s);
    QApplication::setApplicationVersion(QStringLiteral(QUILLMEND_VERSION));
    // The shell ends itself once the add-ins have shut down, not when a dialog is the last
    // window left.
    QApplication::setQuitOnLastWindowClosed(false);
    parser.process(app);

    // What the add-in's connection has lives as long as the shell; the host's entry points
    // find it as the current session.
    AddInSession session;
    const SessionScope current(session);
    // The add-ins this shell can load, by the names the profile's list gives.
    addin::registerAddInComponent(session.components());

    desk::DeskOptions options;
    options.profileDirectory = store::Profile::location(parser.value(profile));
    options.quit = [] { QCoreApplication::quit(); };
    auto shell = desk::DeskShell::start(options);
    if (!shell) {
        QTextStream(stderr) << "quillmend-desk: " << shell.error().description << '\n';
        if (!parser.isSet(screenshot)) {
            // The description names the profile's files: text, never HTML.
            QMessageBox box(QMessageBox::Critical, u"Quillmend Desk"_s, {}, QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);
            box.setText(shell.error().description);
            box.exec();
        }
        return 1;
    }
    if (parser.isSet(screenshot)) {
        desk::ScreenshotOptions screenshotOptions;
        screenshotOptions.preview = parser.isSet(preview);
        const auto written =
            desk::writeScreenshot(**shell, parser.value(screenshot), screenshotOptions);
        if (written) {
            // What the picture shows, so that scripts can tell without looking at it.
            QTextStream out(stdout);
            for (const QString &title : *written)
                out << title << '\n';
        } else {
            QTextStream(stderr) << "quillmend-desk: " << written.error().description << '\n';
        }
        shell->reset();
        return written ? 0 : 1;
    }
    return app.exec();
}
