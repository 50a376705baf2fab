// How long the command line takes to start, do a small job and end, beside a bare program on
// the same libraries (Qt Core) doing nothing:
//     bench_startup QUILLMEND BARE PROFILE
// They are started the same way, in turns, many times; the median counts.
#include "bench/benchrow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

struct Start
{
    QString program;
    QStringList arguments;
    QList<double> milliseconds;
};

// Starts each program in turn, 31 rounds, so that a load that comes and goes on the machine
// falls on all of them alike and their ratios hold.
void timeInTurns(QList<Start> &starts, const QProcessEnvironment &environment)
{
    for (int round = 0; round < 31; ++round) {
        for (Start &start : starts) {
            QProcess process;
            process.setProcessEnvironment(environment);
            QElapsedTimer timer;
            timer.start();
            process.start(start.program, start.arguments);
            if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit ||
                process.exitCode() != 0)
                qFatal("%s did not end cleanly: %s", qPrintable(start.program),
                       process.readAllStandardError().constData());
            start.milliseconds.append(timer.nsecsElapsed() / 1e6);
        }
    }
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
    QList<Start> starts{
        {bare, {}, {}}, {quillmend, {u"--help"_s}, {}}, {quillmend, {u"folders"_s}, {}}};
    timeInTurns(starts, environment);
    const double bareMs = bench::median(starts.at(0).milliseconds);
    bench::print({.measure = u"command line start-up: quillmend --help"_s,
                  .size = u"-"_s,
                  .figure = bench::median(starts.at(1).milliseconds),
                  .unit = u"ms"_s,
                  .better = bench::Better::Lower,
                  .counterpart = u"bare Qt Core program"_s,
                  .counterpartFigure = bareMs,
                  .target = u"<= 1.5x"_s});
    bench::print({.measure = u"command line start-up: quillmend folders"_s,
                  .size = u"demo"_s,
                  .figure = bench::median(starts.at(2).milliseconds),
                  .unit = u"ms"_s,
                  .better = bench::Better::Lower,
                  .counterpart = u"bare Qt Core program"_s,
                  .counterpartFigure = bareMs,
                  .target = u"<= 1.5x"_s,
                  .note = u"opens the profile and lists its folders"_s});
    return 0;
}
