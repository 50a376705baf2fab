// How long the command line takes to start, do a small job and end, beside a bare program on
// the same libraries (Qt Core) doing nothing:
//     bench_startup QUILLMEND BARE PROFILE
// Both are started the same way, many times; the median counts.
#include "bench/benchrow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

double medianMilliseconds(const QString &program, const QStringList &arguments,
                          const QProcessEnvironment &environment)
{
    QList<double> times;
    for (int i = 0; i < 31; ++i) {
        QProcess process;
        process.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            qFatal("%s did not end cleanly: %s", qPrintable(program),
                   process.readAllStandardError().constData());
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return bench::median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        qFatal("usage: bench_startup QUILLMEND BARE PROFILE");
    const QString quillmend = args.at(1);
    const QString bare = args.at(2);
    const QString profile = args.at(3);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QUILLMEND_PROFILE"_s, profile);
    const double bareMs = medianMilliseconds(bare, {}, environment);
    bench::print({.measure = u"command line start-up: quillmend --help"_s,
                  .size = u"-"_s,
                  .figure = medianMilliseconds(quillmend, {u"--help"_s}, environment),
                  .unit = u"ms"_s,
                  .better = bench::Better::Lower,
                  .counterpart = u"bare Qt Core program"_s,
                  .counterpartFigure = bareMs,
                  .target = u"<= 1.5x"_s});
    bench::print({.measure = u"command line start-up: quillmend folders"_s,
                  .size = u"demo"_s,
                  .figure = medianMilliseconds(quillmend, {u"folders"_s}, environment),
                  .unit = u"ms"_s,
                  .better = bench::Better::Lower,
                  .counterpart = u"bare Qt Core program"_s,
                  .counterpartFigure = bareMs,
                  .target = u"<= 1.5x"_s,
                  .note = u"opens the profile and lists its folders"_s});
    return 0;
}
