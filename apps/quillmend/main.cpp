#include "apps/quillmend/command.h"

#include <QCoreApplication>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace quillmend::cli;

int main(int argc, char **argv)
{
    // A write beyond the file size limit (ulimit -f) fails like one on a full disk: the
    // command reports it and ends with its summary, instead of being killed mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"quillmend"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMEND_VERSION));

    QTextStream out(stdout);
    QTextStream err(stderr);
    return runCommandLine(QCoreApplication::arguments().mid(1), out, err);
}
