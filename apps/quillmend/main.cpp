#include "apps/quillmend/command.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace quillmend::cli;

namespace {

void printHelp(QTextStream &out)
{
    out << "Usage: quillmend COMMAND [ARGUMENTS]\n"
           "Brings the name fields of contacts into one consistent shape.\n\n"
           "Commands:\n";
    for (const Command &command : commands())
        out << "  " << qSetFieldWidth(0) << command.name << ' ' << command.usage << "\n      "
            << command.summary << '\n';
    out << "\nOptions:\n  --help     Shows this help\n  --version  Shows the version\n\n"
           "Exit codes: 0 done, 1 failure, 2 wrong usage.\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"quillmend"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMEND_VERSION));

    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments().mid(1);

    if (arguments.isEmpty()) {
        printHelp(err);
        return ExitCode::Usage;
    }
    const QString name = arguments.takeFirst();
    if (name == u"--help" || name == u"-h" || name == u"help") {
        printHelp(out);
        return ExitCode::Done;
    }
    if (name == u"--version") {
        out << "quillmend " << QCoreApplication::applicationVersion() << '\n';
        return ExitCode::Done;
    }
    for (const Command &command : commands()) {
        if (command.name == name && command.run) {
            CommandContext context{arguments, out, err};
            return command.run(context);
        }
    }
    err << "quillmend: unknown command '" << name << "'; see quillmend --help\n";
    return ExitCode::Usage;
}
