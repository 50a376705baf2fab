// An address book on a local Radicale server: the first sync, a sync with nothing to do, a
// preview of the cache and a real run, beside vdirsyncer syncing the same collection and a
// preview of a local store holding the same cards:
//     bench_carddav QUILLMEND [CARDS [CHANGED]]     (default: 10 000 cards, 200 changed)
// CHANGED of the cards lack what a run writes, the others hold it already; Radicale takes
// longer for each write the larger its book is, so that a run writing every card of a large
// book would measure the server's writing. Requests are counted in the server's own log, the
// same way for both clients.
#include "bench/benchrow.h"
#include "tests/support/radicaleserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

using namespace quillmend;
using namespace Qt::StringLiterals;
using quillmend::testsupport::RadicaleServer;

namespace {

struct Measured
{
    double ms = 0;
    int requests = 0;
    bool ok = true; // false: the command failed, and said why on the error stream
};

int requestsLogged(const QString &log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(file.readAll().count(" request for "));
}

Measured measure(const QString &program, const QStringList &arguments,
                 const QProcessEnvironment &environment, const QString &log,
                 const QByteArray &input = {})
{
    const int before = requestsLogged(log);
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(3'600'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        QTextStream(stderr) << program << ' ' << arguments.join(u' ')
                            << " failed: " << process.readAllStandardError() << '\n';
        return {0, 0, false};
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    return {ms, requestsLogged(log) - before, true};
}

// Every second card has its salutation; a card that is `changed` has an address without its
// display name, which a run writes; the others have it as a run writes it.
QByteArray cardNumber(int i, bool changed)
{
    static const QList<QByteArray> given{"Hans", "Anna", "Peter", "Maria", "Kim"};
    const QByteArray n = QByteArray::number(i);
    const QByteArray title = i % 2 == 0 ? QByteArray() : (i % 4 == 1 ? "Herr" : "Frau");
    const QByteArray first = given.at(i % given.size());
    const QByteArray displayName = changed ? QByteArray()
                                           : "X-QUILLMEND-EMAIL1-DISPLAYNAME:Muster" + n + ' ' +
                                                 first + " (m" + n + "@example.org)\r\n";
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bench-" + n + "\r\nN:Muster" + n + ';' + first +
           ";;" + title + ";\r\nFN:" + first + " Muster" + n + "\r\nTEL;TYPE=CELL:+49 170 " + n +
           "\r\nEMAIL;TYPE=INTERNET:m" + n + "@example.org\r\n" + displayName + "END:VCARD\r\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2)
        qFatal("usage: bench_carddav QUILLMEND [CARDS]");
    if (RadicaleServer::program().isEmpty())
        qFatal("radicale is not installed");
    const QString quillmend = args.at(1);
    const int cards = args.size() > 2 ? args.at(2).toInt() : 10'000;
    const int changed = std::clamp(args.size() > 3 ? args.at(3).toInt() : 200, 1, cards);
    // The changed cards spread evenly over the book.
    const auto isChanged = [&](int i) {
        return i * qint64(changed) / cards != (i + 1) * qint64(changed) / cards;
    };
    const QString size = QString::number(cards);
    QTemporaryDir dir;
    const QString log = dir.filePath(u"requests.log"_s);

    RadicaleServer server;
    server.setRequestLog(log);
    if (!server.start() ||
        server.request("PROPFIND", u"/alice/"_s, {}, {{"Depth", "0"}}).status != 207 ||
        !server.makeAddressBook(u"bench"_s, u"Bench"_s))
        qFatal("radicale did not start");
    // The cards go into the server's storage directly: ten thousand PUTs would measure the
    // server's writing, not the clients.
    QMap<QString, QByteArray> seeded;
    QFile all(dir.filePath(u"all.vcf"_s));
    if (!all.open(QIODevice::WriteOnly))
        qFatal("cannot write the cards");
    for (int i = 0; i < cards; ++i) {
        const QByteArray card = cardNumber(i, isChanged(i));
        seeded.insert(u"bench-%1.vcf"_s.arg(i), card);
        if (all.write(card) != card.size())
            qFatal("cannot write the cards");
    }
    all.close();
    if (!server.seed(u"bench"_s, seeded))
        qFatal("radicale did not start again");
    QFile password(dir.filePath(u"password"_s));
    if (!password.open(QIODevice::WriteOnly) || password.write(RadicaleServer::Password) < 0 ||
        !password.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        qFatal("cannot write the password");
    password.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QUILLMEND_PROFILE"_s, dir.filePath(u"profile"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
    environment.insert(u"XDG_DATA_HOME"_s, dir.filePath(u"data"_s));
    const QString url = server.url().toString();
    if (!measure(quillmend, {u"init"_s}, environment, log).ok)
        return 1;
    // Warms the server's own cache of the collection, so that neither client pays for it.
    if (server
            .request("PROPFIND", RadicaleServer::bookPath(u"bench"_s),
                     "<?xml version=\"1.0\"?><d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/>"
                     "</d:prop></d:propfind>",
                     {{"Depth", "1"}})
            .status != 207)
        qFatal("radicale does not list the cards");
    const Measured firstSync =
        measure(quillmend,
                {u"account"_s, u"add"_s, u"--url"_s, url + u"alice/bench/"_s, u"--user"_s,
                 u"alice"_s, u"--store"_s, u"Bench"_s, u"--password-file"_s, password.fileName()},
                environment, log);
    const Measured quietSync =
        measure(quillmend, {u"sync"_s, u"--store"_s, u"Bench"_s}, environment, log);

    const QString vdirsyncer = QStandardPaths::findExecutable(u"vdirsyncer"_s);
    Measured theirFirst;
    Measured theirQuiet;
    if (!vdirsyncer.isEmpty()) {
        const QString config = dir.filePath(u"vdirsyncer.conf"_s);
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(u"[general]\nstatus_path = \"%1/status/\"\n\n[pair books]\na = \"local\"\n"
                       u"b = \"remote\"\ncollections = null\n\n[storage local]\n"
                       u"type = \"filesystem\"\npath = \"%1/vdir/\"\nfileext = \".vcf\"\n\n"
                       u"[storage remote]\ntype = \"carddav\"\nurl = \"%2alice/bench/\"\n"
                       u"username = \"alice\"\npassword = \"secret\"\n"_s.arg(dir.path(), url)
                           .toUtf8()) < 0)
            qFatal("cannot write the vdirsyncer configuration");
        file.close();
        QDir().mkpath(dir.filePath(u"vdir"_s));
        if (!measure(vdirsyncer, {u"-c"_s, config, u"discover"_s}, environment, log, "y\ny\n").ok)
            return 1;
        theirFirst = measure(vdirsyncer, {u"-c"_s, config, u"sync"_s}, environment, log);
        theirQuiet = measure(vdirsyncer, {u"-c"_s, config, u"sync"_s}, environment, log);
    }

    const QString none;
    const auto row = [&](const QString &measure, double figure, const QString &unit,
                         const QString &counterpart, double counterpartFigure,
                         const QString &target, const QString &note) {
        bench::print({measure, size, figure, unit, bench::Better::Lower, counterpart,
                      counterpartFigure, target, note});
    };
    // Each figure is printed once measured: a long real run cut short keeps the others.
    for (const Measured &measured : {firstSync, quietSync, theirFirst, theirQuiet}) {
        if (!measured.ok)
            return 1;
    }
    const QString vs = vdirsyncer.isEmpty() ? none : u"vdirsyncer sync"_s;
    row(u"carddav first sync"_s, firstSync.ms, u"ms"_s, vs, theirFirst.ms, u"<= 2x"_s,
        u"account add: discovery and the whole book"_s);
    row(u"carddav first sync requests"_s, firstSync.requests, u"req"_s, vs, theirFirst.requests, {},
        {});
    row(u"carddav sync, nothing new"_s, quietSync.ms, u"ms"_s, vs, theirQuiet.ms, u"<= 2x"_s, {});
    row(u"carddav sync requests, nothing new"_s, quietSync.requests, u"req"_s, vs,
        theirQuiet.requests, {}, {});

    // The same cards in a local store, for the preview.
    if (!measure(quillmend,
                 {u"import"_s, u"--folder"_s, u"Local/Cards"_s, u"--create"_s, all.fileName()},
                 environment, log)
             .ok)
        return 1;
    const Measured localPreview = measure(
        quillmend, {u"preview"_s, u"--scope"_s, u"folder"_s, u"--folder"_s, u"Local/Cards"_s},
        environment, log);
    const Measured cachePreview = measure(
        quillmend, {u"preview"_s, u"--scope"_s, u"folder"_s, u"--folder"_s, u"Bench/Bench"_s},
        environment, log);
    for (const Measured &measured : {localPreview, cachePreview}) {
        if (!measured.ok)
            return 1;
    }
    row(u"carddav preview of the cache"_s, cachePreview.ms, u"ms"_s, u"local store preview"_s,
        localPreview.ms, u"~1x"_s, u"whole command"_s);
    const Measured run =
        measure(quillmend,
                {u"run"_s, u"--scope"_s, u"folder"_s, u"--folder"_s, u"Bench/Bench"_s,
                 u"--answer"_s, u"skip"_s, u"--answers"_s, u"yes"_s},
                environment, log);

    if (!run.ok)
        return 1;
    const QString written = u"%1 of the cards have a Display as to write"_s.arg(changed);
    row(u"carddav real run"_s, run.ms, u"ms"_s, none, 0, {},
        written + u"; the sync before it included"_s);
    row(u"carddav real run, a written card"_s, run.ms / changed, u"ms"_s, none, 0, {},
        u"the whole run over the cards written"_s);
    row(u"carddav real run requests"_s, run.requests, u"req"_s, none, 0,
        u"<= %1 + const"_s.arg(changed), written);
    return 0;
}
