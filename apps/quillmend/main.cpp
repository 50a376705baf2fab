#include "apps/quillmend/command.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace quillmend::cli;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"quillmend"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMEND_VERSION));

    QTextStream out(stdout);
    QTextStream err(stderr);
    return runCommandLine(QCoreApplication::arguments().mid(1), out, err);
}
