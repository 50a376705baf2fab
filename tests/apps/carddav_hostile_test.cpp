// The command line over an account on a CardDAV server that lies (a small server of the
// test's own, tests/support/hostiledav.py): file names that are paths, cards outside the
// address book, answers without end, plain http to another machine, cards that change or go
// while a run writes them, and answers that are no XML.
#include "store/storeitem.h"
#include "store/storesession.h"

#include "../support/clienvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace quillmend;

namespace {

using Outcome = quillmend::testsupport::CliOutcome;

class HostileServerCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        QFile password(mDir.filePath(u"password"_s));
        ASSERT_TRUE(password.open(QIODevice::WriteOnly));
        ASSERT_GT(password.write("secret\n"), 0);
        password.close();
        ASSERT_TRUE(password.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        ASSERT_EQ(run({u"init"_s}).exitCode, 0);
    }

    void TearDown() override
    {
        if (mServer.state() != QProcess::NotRunning) {
            mServer.terminate();
            mServer.waitForFinished(5000);
        }
    }

    Outcome run(const QStringList &arguments, const QByteArray &input = {})
    {
        auto env = testsupport::cliEnvironment(mDir);
        env.insert(u"QUILLMEND_PROFILE"_s, mDir.filePath(u"profile"_s));
        env.remove(u"DISPLAY"_s);
        return testsupport::runToEnd(QStringLiteral(QUILLMEND_CLI), arguments, env, input, 120'000);
    }

    // Starts the server in `mode`, bound to `host`; false when it cannot be.
    bool startServer(const QString &mode, const QString &host = u"127.0.0.1"_s,
                     const QString &outside = {})
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress(host), 0))
            return false;
        mPort = probe.serverPort();
        probe.close();
        mHost = host;
        QStringList arguments{QStringLiteral(QUILLMEND_HOSTILE_DAV), QString::number(mPort), mode,
                              log(), host};
        if (!outside.isEmpty())
            arguments << outside;
        mServer.setProcessChannelMode(QProcess::ForwardedChannels);
        mServer.start(u"python3"_s, arguments);
        if (!mServer.waitForStarted())
            return false;
        // Python starts slowly on a loaded machine.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60'000 && mServer.state() == QProcess::Running) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress(host), mPort);
            if (socket.waitForConnected(100))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QString url() const { return u"http://%1:%2/book/"_s.arg(mHost).arg(mPort); }
    QString log() const { return mDir.filePath(u"requests.log"_s); }

    QStringList requests() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    Outcome addAccount(const QStringList &extra = {})
    {
        return run(QStringList{u"account"_s, u"add"_s, u"--url"_s, url(), u"--user"_s, u"alice"_s,
                               u"--store"_s, u"Evil"_s, u"--password-file"_s,
                               mDir.filePath(u"password"_s)} +
                   extra);
    }

    // The hrefs the account's cache holds.
    QStringList cachedHrefs()
    {
        QStringList hrefs;
        auto session = store::StoreSession::open(mDir.filePath(u"profile"_s),
                                                 store::StoreSession::Purpose::Reading);
        EXPECT_TRUE(session);
        if (!session)
            return hrefs;
        store::StoreFile *cache =
            (*session)->storeByFileName((*session)->profile().cardDavAccounts.first().store);
        auto rows = cache->database().prepare(u"SELECT id FROM items"_s);
        while (rows && rows->step().valueOr(false))
            hrefs.append(cache->itemByRowId(rows->integer(0))
                             .value()
                             ->sidecar()
                             .value(u"carddav.href"_s)
                             .toString());
        hrefs.sort();
        return hrefs;
    }

    Outcome runOverBook()
    {
        return run({u"run"_s, u"--scope"_s, u"folder"_s, u"--folder"_s, u"Evil/Book"_s,
                    u"--answer"_s, u"skip"_s, u"--answers"_s, u"yes"_s});
    }

    QTemporaryDir mDir;
    QProcess mServer;
    QString mHost;
    quint16 mPort = 0;
};

// Every file an export writes lies in the folder the user named, whatever names the server
// gave its cards, and nothing is written through a link inside that folder.
TEST_F(HostileServerCliTest, AnExportWritesOnlyIntoTheFolderTheUserNamed)
{
    const QString outside = mDir.filePath(u"elsewhere/absolute.vcf"_s);
    ASSERT_TRUE(QDir().mkpath(mDir.filePath(u"elsewhere"_s)));
    ASSERT_TRUE(startServer(u"escape"_s, u"127.0.0.1"_s, outside));
    Outcome added = addAccount();
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    // Cards outside the book are skipped with one warning that names the server.
    EXPECT_EQ(added.err.count(u"outside its address books"_s), 1) << added.err.toStdString();
    EXPECT_TRUE(added.err.contains(u"127.0.0.1:%1"_s.arg(mPort))) << added.err.toStdString();
    const QStringList hrefs = cachedHrefs();
    EXPECT_EQ(hrefs.size(), 3) << hrefs.join(u' ').toStdString();
    for (const QString &href : hrefs)
        EXPECT_TRUE(href.startsWith(u"/book/"_s) && !href.sliced(6).contains(u'/'))
            << href.toStdString();

    const QString target = mDir.filePath(u"a/b/export"_s);
    Outcome exported = run({u"export"_s, u"--folder"_s, u"Evil/Book"_s, target});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_FALSE(QFile::exists(mDir.filePath(u"a/escape.vcf"_s)));
    EXPECT_FALSE(QFile::exists(outside));
    const QStringList written = QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                       QDir::Hidden | QDir::System);
    EXPECT_EQ(written.size(), 3) << written.join(u' ').toStdString();
    // Nothing else below the test's folder but what the test and the export made.
    QDirIterator all(mDir.path(), {u"*.vcf"_s}, QDir::Files | QDir::Hidden | QDir::System,
                     QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString path = all.next();
        EXPECT_TRUE(path.startsWith(target + u'/')) << path.toStdString();
    }

    // A folder that holds only a link to somewhere else, dangling: its card is not written
    // through it.
    const QString linked = mDir.filePath(u"linked"_s);
    ASSERT_TRUE(QDir().mkpath(linked));
    const QString through = mDir.filePath(u"elsewhere/through.vcf"_s);
    for (const QString &name : written)
        ASSERT_EQ(::symlink(QFile::encodeName(through).constData(),
                            QFile::encodeName(linked + u'/' + name).constData()),
                  0);
    Outcome intoLinks = run({u"export"_s, u"--folder"_s, u"Evil/Book"_s, linked});
    EXPECT_EQ(intoLinks.exitCode, 1) << intoLinks.err.toStdString();
    EXPECT_FALSE(QFile::exists(through));

    // A run writes only to the book's own cards.
    Outcome ran = runOverBook();
    EXPECT_EQ(ran.exitCode, 0) << ran.err.toStdString();
    for (const QString &request : requests())
        EXPECT_TRUE(request.section(u' ', 1, 1).startsWith(u"/book/"_s)) << request.toStdString();
}

TEST_F(HostileServerCliTest, AnswersLargerThanAnyMayBeAreRefused)
{
    ASSERT_TRUE(startServer(u"bigdata"_s));
    Outcome listing = addAccount();
    EXPECT_EQ(listing.exitCode, 1) << listing.err.toStdString();
    EXPECT_TRUE(listing.err.contains(u"larger than 64 MiB"_s)) << listing.err.toStdString();
    EXPECT_TRUE(listing.err.contains(u"127.0.0.1:%1"_s.arg(mPort))) << listing.err.toStdString();
    mServer.terminate();
    mServer.waitForFinished();

    ASSERT_TRUE(run({u"account"_s, u"remove"_s, u"--store"_s, u"Evil"_s}).exitCode == 0);
    ASSERT_TRUE(startServer(u"bigcard"_s));
    Outcome card = addAccount();
    EXPECT_EQ(card.exitCode, 0) << card.err.toStdString();
    EXPECT_TRUE(card.err.contains(u"larger than 4 MiB"_s)) << card.err.toStdString();
    EXPECT_EQ(cachedHrefs(), QStringList{u"/book/plain.vcf"_s});
}

// Plain http to another machine is refused unless the user allows it; allowed, the
// password goes only with a request the server asked it for.
TEST_F(HostileServerCliTest, ThePasswordCrossesNoNetworkInClear)
{
    QString other;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            other = address.toString();
    }
    if (other.isEmpty())
        GTEST_SKIP() << "this machine has no address but its loopback one";
    ASSERT_TRUE(startServer(u"normal"_s, other));
    Outcome refused = addAccount();
    EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(u"--insecure-http"_s)) << refused.err.toStdString();
    EXPECT_TRUE(requests().isEmpty()) << requests().join(u'\n').toStdString();

    Outcome allowed = addAccount({u"--insecure-http"_s});
    ASSERT_EQ(allowed.exitCode, 0) << allowed.err.toStdString();
    const QStringList seen = requests();
    ASSERT_GE(seen.size(), 2);
    EXPECT_TRUE(seen.first().endsWith(u" none"_s)) << seen.join(u'\n').toStdString();
    // The account keeps the user's word for its later syncs.
    EXPECT_EQ(run({u"sync"_s}).exitCode, 0);
}

// A card deleted on the server while a run writes is named and counted apart, and the run
// goes on; a card that changes there again and again counts once.
TEST_F(HostileServerCliTest, CardsChangedOrDeletedOnTheServerDuringARunAreNamed)
{
    ASSERT_TRUE(startServer(u"gone"_s));
    ASSERT_EQ(addAccount().exitCode, 0);
    Outcome ran = runOverBook();
    EXPECT_EQ(ran.exitCode, 0) << ran.err.toStdString();
    EXPECT_TRUE(ran.err.contains(u"Deleted on the server since the sync: Hans Gone"_s))
        << ran.err.toStdString();
    EXPECT_FALSE(ran.err.contains(u"could not be found"_s)) << ran.err.toStdString();
    EXPECT_TRUE(ran.err.contains(u"changed: 1"_s)) << ran.err.toStdString();
    EXPECT_TRUE(ran.err.contains(u"Changed on their server since they were read: 2"_s))
        << ran.err.toStdString();
}

TEST_F(HostileServerCliTest, ServersThatCannotBeReadOrReachedAreNamed)
{
    ASSERT_TRUE(startServer(u"damaged"_s));
    Outcome damaged = addAccount();
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_TRUE(damaged.err.contains(
        u"The server http://127.0.0.1:%1/book/ sent an answer that cannot be read"_s.arg(mPort)))
        << damaged.err.toStdString();
    mServer.terminate();
    mServer.waitForFinished();
    Outcome down = addAccount();
    EXPECT_EQ(down.exitCode, 1);
    EXPECT_TRUE(
        down.err.contains(u"Cannot connect to the server http://127.0.0.1:%1/"_s.arg(mPort)))
        << down.err.toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
