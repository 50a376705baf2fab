// The CardDAV store against a real Radicale server: discovery, the cache's sync, and saves
// that reach the server without overwriting what another client changed.
#include "core/host/folder.h"
#include "core/host/hosterror.h"
#include "core/host/item.h"
#include "core/host/items.h"
#include "store/carddav/carddavconnection.h"
#include "store/carddav/carddavdiscovery.h"
#include "store/carddav/carddavpassword.h"
#include "store/folderlocator.h"
#include "store/passwordfile.h"
#include "store/storeitem.h"
#include "store/storesession.h"

#include "../support/radicaleserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace quillmend;
using namespace quillmend::store;
using quillmend::testsupport::RadicaleServer;

namespace {

// Builds a version 3.0 card with CRLF line ends. FN is the given name, a space and the family
// name, and any extra lines go just before END.
QByteArray card(const QString &uid, const QString &family, const QString &given,
                const QByteArray &extra = {})
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid.toUtf8() + "\r\nN:" + family.toUtf8() + ';' +
           given.toUtf8() + ";;;\r\nFN:" + (given + u' ' + family).toUtf8() + "\r\n" + extra +
           "END:VCARD\r\n";
}

// Lines that another client and the store must leave alone.
const QByteArray untouched = "TEL;TYPE=CELL:+49 170 111\r\n"
                             "X-CUSTOM;X-PARAM=\"a,b\":kept as it is\\, really\r\n"
                             "NOTE:a long note that is folded here because it goes on and on an\r\n"
                             " d on past the fold\r\n";

// The physical lines of a card apart from its name lines, in their order.
QList<QByteArray> linesBesideNames(const QByteArray &card)
{
    // Splitting on LF leaves each CR on its line, so line ends are compared as well. A folded
    // line's continuation counts as a line of its own, so any refolding shows as a difference.
    QList<QByteArray> lines = card.split('\n');
    // Only the name lines are dropped, because they are the lines a Title change rewrites.
    lines.removeIf(
        [](const QByteArray &line) { return line.startsWith("N:") || line.startsWith("FN:"); });
    return lines;
}

// Each test runs against its own Radicale server with two address books made at set-up and a
// password file only the owner may read. A test's session is made by addAccount and can be
// reopened from the saved profile directory.
class CardDavStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A missing server program skips each test instead of failing it, so the suite still runs
        // without Radicale.
        if (RadicaleServer::program().isEmpty())
            GTEST_SKIP() << "radicale is not installed; the CardDAV store is not tested";
        ASSERT_TRUE(mServer.start());
        // Radicale makes the user's home at the first request that logs in.
        ASSERT_EQ(mServer.request("PROPFIND", u"/alice/"_s, {}, {{"Depth", "0"}}).status, 207);
        // Two books, so that sync and discovery are checked across more than one book.
        ASSERT_TRUE(mServer.makeAddressBook(u"family"_s, u"Family"_s));
        ASSERT_TRUE(mServer.makeAddressBook(u"work"_s, u"Work"_s));
        ASSERT_TRUE(mDir.isValid());
        mPasswordFile = mDir.filePath(u"password"_s);
        // Mode 0600, because password files that others may read are refused, as a later test
        // shows.
        writePassword(mPasswordFile, RadicaleServer::Password, 0600);
    }

    static void writePassword(const QString &path, const QByteArray &password, mode_t mode)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Checks that the whole password and its newline were written.
        ASSERT_EQ(file.write(password + '\n'), password.size() + 1);
        file.close();
        // chmod after writing sets exactly the mode asked for, which the umask may have reduced
        // when the file was created.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

    // An account for a path on the test server, whose password is referred to by file rather than
    // stored in the account.
    CardDavAccount account(const QString &path = u"/"_s) const
    {
        CardDavAccount account;
        account.url = mServer.url(path).toString();
        account.user = QString::fromLatin1(RadicaleServer::User);
        account.password = {PasswordReference::Kind::File, mPasswordFile};
        return account;
    }

    // The password is passed in directly rather than read from the file, so that tests can give a
    // wrong one. value() expects clientFor to succeed for these URLs.
    std::shared_ptr<CardDavClient> client(const QString &password = u"secret"_s,
                                          const QString &path = u"/"_s) const
    {
        return CardDavConnection::clientFor(account(path), password).value();
    }

    // A profile with the account's cache as its second store, its books found on the server.
    void addAccount()
    {
        // A fresh profile in the temporary directory; a second run in the same test would find it
        // already there.
        auto created = StoreSession::create(mDir.filePath(u"profile"_s), {});
        ASSERT_TRUE(created) << created.error().description.toStdString();
        mSession = *created;
        ASSERT_TRUE(mSession->addStore(u"Alice"_s));
        auto books = CardDavDiscovery::discover(*client());
        ASSERT_TRUE(books) << books.error().description.toStdString();
        Profile profile = mSession->profile();
        CardDavAccount added = account();
        // The store just added is the last in the profile, and this ties the account to that
        // cache.
        added.store = profile.stores.last();
        // The discovered books are registered in the cache store before the profile that names the
        // account is saved.
        ASSERT_TRUE(CardDavStore::addBooks(*mSession->storeByFileName(added.store), *books));
        profile.cardDavAccounts.append(added);
        ASSERT_TRUE(mSession->saveProfile(profile));
    }

    Result<QList<CardDavConnection::Synced>> sync()
    {
        // Syncs every account in the session; with one account, callers read the first entry.
        return CardDavConnection::syncAll(*mSession);
    }

    // The cache holds what the server holds: a sync finds nothing to do.
    void expectQuietSync()
    {
        auto next = sync();
        ASSERT_TRUE(next) << next.error().description.toStdString();
        const CardDavSyncReport &report = next->first().report;
        // Added, updated and removed must all be zero.
        EXPECT_EQ(report.added + report.updated + report.removed, 0);
    }

    static QString hrefOf(const host::ItemPtr &item)
    {
        // Reads the server location that the cache keeps beside the item's record; an item not on
        // a server gives an empty string.
        return itemStateOf(item)
            ->record.sidecar()
            .value(CardDavStore::HrefKey.toString())
            .toString();
    }

    void reopen()
    {
        // The old session is dropped first, so that only what was saved to disk is seen. The
        // reopened session is not connected to the server until a sync.
        mSession.reset();
        auto opened = StoreSession::open(mDir.filePath(u"profile"_s));
        ASSERT_TRUE(opened) << opened.error().description.toStdString();
        mSession = *opened;
    }

    host::FolderPtr folder(const QString &book) const
    {
        // Folders are found by store name and book display name; value() expects the folder to
        // exist.
        return FolderLocator::find(*mSession, u"Alice/"_s + book).value();
    }

    // The folder's contacts by their family names.
    QMap<QString, host::ItemPtr> contacts(const QString &book) const
    {
        // Keyed by family name, so two contacts sharing one would collapse into a single entry;
        // each test gives each contact its own.
        QMap<QString, host::ItemPtr> found;
        auto items = folder(book)->Items().value();
        EXPECT_TRUE(host::forEachItem(*items, [&](const host::ItemPtr &item) {
            // Returning true makes forEachItem go on to the next item.
            found.insert(item->property(u"LastName"_s).value().toString(), item);
            return true;
        }));
        return found;
    }

    RadicaleServer mServer;
    QTemporaryDir mDir;
    QString mPasswordFile;
    std::shared_ptr<StoreSession> mSession;
};

// From the server root, discovery finds both books, each offering sync-collection; from one book's
// URL it finds only that book.
TEST_F(CardDavStoreTest, DiscoveryFindsTheAddressBooksFromTheServerOrFromOneBook)
{
    auto fromRoot = CardDavDiscovery::discover(*client());
    ASSERT_TRUE(fromRoot) << fromRoot.error().description.toStdString();
    QStringList names;
    for (const CardDavAddressBook &book : *fromRoot) {
        names.append(book.displayName);
        EXPECT_TRUE(book.offersSyncCollection);
    }
    // Sorted so that the order discovery returns does not matter.
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Family"_s, u"Work"_s}));

    auto fromBook = CardDavDiscovery::discover(*client(u"secret"_s, u"/alice/work/"_s));
    ASSERT_TRUE(fromBook) << fromBook.error().description.toStdString();
    ASSERT_EQ(fromBook->size(), 1);
    EXPECT_EQ(fromBook->first().displayName, u"Work"_s);
    EXPECT_EQ(fromBook->first().url.path(), u"/alice/work/"_s);
}

TEST_F(CardDavStoreTest, DiscoveryTellsWhatIsWrong)
{
    // A real web server that knows no WebDAV.
    QTcpServer probe;
    // Port 0 lets the system choose a free port, and closing it at once frees that port for the
    // web server started next.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 webPort = probe.serverPort();
    probe.close();
    QProcess web;
    web.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    web.setStandardOutputFile(QProcess::nullDevice());
    web.setWorkingDirectory(mDir.path());
    web.start(u"python3"_s,
              {u"-m"_s, u"http.server"_s, QString::number(webPort), u"--bind"_s, u"127.0.0.1"_s});
    ASSERT_TRUE(web.waitForStarted());
    // Waits for the web server to accept connections, up to 100 tries, so the last case does not
    // race its start-up.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, webPort);
        if (socket.waitForConnected(100))
            break;
        QThread::msleep(50);
    }
    // A port that was free a moment ago and is now closed, so the connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();

    const struct
    {
        const char *name;
        QString url;
        QString password;
        ErrorKind kind;
    } cases[] = {
        {"refused login", mServer.url().toString(), u"wrong"_s, ErrorKind::DavLoginRefused},
        {"no such collection", mServer.url(u"/alice/nosuch/"_s).toString(), u"secret"_s,
         ErrorKind::DavWrongUrl},
        {"no server listening", u"http://127.0.0.1:%1/"_s.arg(closedPort), u"secret"_s,
         ErrorKind::DavConnectionLost},
        {"a web server without WebDAV", u"http://127.0.0.1:%1/"_s.arg(webPort), u"secret"_s,
         ErrorKind::DavNotCardDav},
    };
    for (const auto &c : cases) {
        CardDavAccount wrong = account();
        wrong.url = c.url;
        // value(): every case's URL is an http URL, so the client is made and the fault shows only
        // in discovery.
        auto result =
            CardDavDiscovery::discover(*CardDavConnection::clientFor(wrong, c.password).value());
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().kind, c.kind)
            << c.name << ": " << result.error().description.toStdString();
        // The error text must not contain the password that was used.
        EXPECT_FALSE(result.error().description.contains(c.password)) << c.name;
    }
    web.terminate();
    web.waitForFinished();

    // An ftp URL is refused already when the client is made, before any request.
    CardDavAccount noUrl = account();
    noUrl.url = u"ftp://example.org/"_s;
    auto client = CardDavConnection::clientFor(noUrl, u"x"_s);
    ASSERT_FALSE(client);
    EXPECT_EQ(client.error().kind, ErrorKind::DavWrongUrl);
}

TEST_F(CardDavStoreTest, AServerCertificateIsTrustedOnlyThroughTheSystemOrTheGivenAuthority)
{
    const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
    if (openssl.isEmpty())
        GTEST_SKIP() << "openssl is not installed; no certificate can be made";
    const QString certificate = mDir.filePath(u"server.pem"_s);
    const QString key = mDir.filePath(u"server.key"_s);
    QProcess make;
    make.start(openssl,
               {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"2"_s,
                u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s,
                u"-keyout"_s, key, u"-out"_s, certificate});
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    RadicaleServer tls;
    ASSERT_TRUE(
        tls.start(u"ssl = True\ncertificate = %1\nkey = %2\n"_s.arg(certificate, key), u"https"_s));

    CardDavAccount secured = account();
    secured.url = tls.url().toString();
    // With no CA file only the system's authorities are used, and none of them signed this
    // certificate.
    auto untrusted =
        CardDavDiscovery::discover(*CardDavConnection::clientFor(secured, u"secret"_s).value());
    ASSERT_FALSE(untrusted);
    EXPECT_EQ(untrusted.error().kind, ErrorKind::DavCertificate)
        << untrusted.error().description.toStdString();

    // The self-signed certificate serves as its own authority.
    secured.caFile = certificate;
    auto trusted =
        CardDavDiscovery::discover(*CardDavConnection::clientFor(secured, u"secret"_s).value());
    EXPECT_TRUE(trusted) << trusted.error().description.toStdString();

    secured.caFile = key; // no certificate in it
    auto wrongFile =
        CardDavDiscovery::discover(*CardDavConnection::clientFor(secured, u"secret"_s).value());
    ASSERT_FALSE(wrongFile);
    EXPECT_EQ(wrongFile.error().kind, ErrorKind::DavCertificate);
}

// A password file is accepted when neither group nor others may read or write it. Owner read-write
// and owner read-only pass; group read, group write and world read are refused.
TEST_F(CardDavStoreTest, PasswordFilesOthersMayReadAreRefused)
{
    const struct
    {
        const char *name;
        mode_t mode;
        bool accepted;
    } cases[] = {
        {"owner only", 0600, true},       {"owner read only", 0400, true},
        {"group may read", 0640, false},  {"anybody may read", 0644, false},
        {"group may write", 0620, false},
    };
    for (const auto &c : cases) {
        // Each case writes its own file, named after it.
        const QString path = mDir.filePath(QString::fromLatin1(c.name));
        writePassword(path, "pw", c.mode);
        const Result<QString> read = PasswordFile::read(path);
        EXPECT_EQ(read.ok(), c.accepted) << c.name;
        // Accepted content comes back without its trailing newline.
        if (read)
            EXPECT_EQ(*read, u"pw"_s) << c.name;
        else
            EXPECT_FALSE(read.error().description.contains(u"pw\n"_s)) << c.name;
    }
    EXPECT_FALSE(PasswordFile::read(mDir.filePath(u"missing"_s)));
}

TEST_F(CardDavStoreTest, TheProfileKeepsTheAccountButNoPassword)
{
    addAccount();
    QFile file(mDir.filePath(u"profile/profile.json"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The profile must not contain the server password anywhere.
    EXPECT_FALSE(text.contains(RadicaleServer::Password));
    reopen();
    ASSERT_EQ(mSession->profile().cardDavAccounts.size(), 1);
    // After reopening, the account still points at the password file by its path.
    EXPECT_EQ(mSession->profile().cardDavAccounts.first().password.path, mPasswordFile);
    EXPECT_EQ(mSession->profile().cardDavAccounts.first().url, mServer.url().toString());
}

TEST_F(CardDavStoreTest, SyncMirrorsTheServerAndAsksOnlyForWhatChanged)
{
    ASSERT_EQ(mServer.putCard(u"family"_s, u"a.vcf"_s, card(u"a"_s, u"Adler"_s, u"Anna"_s)).status,
              201);
    ASSERT_EQ(mServer.putCard(u"family"_s, u"b.vcf"_s, card(u"b"_s, u"Berg"_s, u"Bernd"_s)).status,
              201);
    ASSERT_EQ(mServer.putCard(u"work"_s, u"c.vcf"_s, card(u"c"_s, u"Castor"_s, u"Clara"_s)).status,
              201);
    addAccount();
    // The first sync fetches all three cards, and the report sums them across both books.
    auto first = sync();
    ASSERT_TRUE(first) << first.error().description.toStdString();
    EXPECT_EQ(first->first().report.added, 3);
    EXPECT_EQ(contacts(u"Family"_s).keys(), (QStringList{u"Adler"_s, u"Berg"_s}));
    EXPECT_EQ(contacts(u"Work"_s).keys(), (QStringList{u"Castor"_s}));
    EXPECT_EQ(contacts(u"Family"_s).value(u"Adler"_s)->property(u"FirstName"_s).value(), u"Anna"_s);

    // Another client adds, changes and deletes.
    ASSERT_EQ(
        mServer.putCard(u"family"_s, u"a.vcf"_s, card(u"a"_s, u"Adler"_s, u"Annette"_s)).status,
        201);
    ASSERT_EQ(mServer.request("DELETE", RadicaleServer::bookPath(u"family"_s) + u"b.vcf"_s).status,
              200);
    ASSERT_EQ(mServer.putCard(u"work"_s, u"d.vcf"_s, card(u"d"_s, u"Dorn"_s, u"Dora"_s)).status,
              201);
    // The second sync must find exactly one card added, one updated and one removed.
    auto second = sync();
    ASSERT_TRUE(second) << second.error().description.toStdString();
    EXPECT_EQ(second->first().report.added, 1);
    EXPECT_EQ(second->first().report.updated, 1);
    EXPECT_EQ(second->first().report.removed, 1);
    EXPECT_EQ(contacts(u"Family"_s).keys(), (QStringList{u"Adler"_s}));
    EXPECT_EQ(contacts(u"Work"_s).keys(), (QStringList{u"Castor"_s, u"Dorn"_s}));
    EXPECT_EQ(contacts(u"Family"_s).value(u"Adler"_s)->property(u"FirstName"_s).value(),
              u"Annette"_s);

    // Nothing changed: one sync-collection report a book, no card fetched.
    auto quiet = sync();
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->first().requests, 2);
    EXPECT_EQ(quiet->first().report.added + quiet->first().report.updated +
                  quiet->first().report.removed,
              0);
}

TEST_F(CardDavStoreTest, WithoutSyncCollectionTheETagsAreCompared)
{
    ASSERT_EQ(mServer.putCard(u"family"_s, u"a.vcf"_s, card(u"a"_s, u"Adler"_s, u"Anna"_s)).status,
              201);
    ASSERT_EQ(mServer.putCard(u"family"_s, u"b.vcf"_s, card(u"b"_s, u"Berg"_s, u"Bernd"_s)).status,
              201);
    addAccount();
    // As a server that offers no sync-collection would be recorded.
    auto &db =
        mSession->storeByFileName(mSession->profile().cardDavAccounts.first().store)->database();
    // Rewrites the book list stored in the cache's meta table, so that the books look as if their
    // server offered no sync-collection.
    ASSERT_TRUE(db.execute(u"UPDATE meta SET value = replace(value, '\"syncCollection\":true', "
                           u"'\"syncCollection\":false') WHERE key = 'carddav.books'"_s));
    auto first = sync();
    ASSERT_TRUE(first) << first.error().description.toStdString();
    // Both cards are fetched on the first sync, as in the sync-collection case.
    EXPECT_EQ(first->first().report.added, 2);
    ASSERT_EQ(
        mServer.putCard(u"family"_s, u"a.vcf"_s, card(u"a"_s, u"Adler"_s, u"Annette"_s)).status,
        201);
    ASSERT_EQ(mServer.request("DELETE", RadicaleServer::bookPath(u"family"_s) + u"b.vcf"_s).status,
              200);
    auto second = sync();
    ASSERT_TRUE(second) << second.error().description.toStdString();
    // One card changed and one was deleted, and the ETag comparison finds both.
    EXPECT_EQ(second->first().report.updated, 1);
    EXPECT_EQ(second->first().report.removed, 1);
    EXPECT_EQ(contacts(u"Family"_s).keys(), (QStringList{u"Adler"_s}));
    EXPECT_EQ(contacts(u"Family"_s).value(u"Adler"_s)->property(u"FirstName"_s).value(),
              u"Annette"_s);
    // A PROPFIND a book and a multiget for the one changed card.
    EXPECT_EQ(second->first().requests, 3);
}

TEST_F(CardDavStoreTest, ASaveChangesOnlyTheLinesOfChangedFields)
{
    ASSERT_EQ(
        mServer.putCard(u"family"_s, u"a.vcf"_s, card(u"a"_s, u"Adler"_s, u"Anna"_s, untouched))
            .status,
        201);
    // As the server keeps it (Radicale writes cards anew in its own order and folding).
    const QByteArray before = mServer.getCard(u"family"_s, u"a.vcf"_s).body;
    addAccount();
    ASSERT_TRUE(sync());
    host::ItemPtr anna = contacts(u"Family"_s).value(u"Adler"_s);
    // Title is the prefix component of N, so only the N and FN lines should change.
    ASSERT_TRUE(anna->setProperty(u"Title"_s, u"Dr."_s));
    const Status saved = anna->Save();
    ASSERT_TRUE(saved) << saved.error().description.toStdString();

    const QByteArray after = mServer.getCard(u"family"_s, u"a.vcf"_s).body;
    EXPECT_TRUE(after.contains("N:Adler;Anna;;Dr.;\r\n")) << after.toStdString();
    // All other physical lines, including the folded NOTE and the quoted parameter, must stay byte
    // for byte and in their order.
    EXPECT_EQ(linesBesideNames(after), linesBesideNames(before)) << after.toStdString();

    // The cache holds what the server holds: the next sync fetches nothing.
    auto next = sync();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->first().report.updated, 0);
    // Reopening shows that the title was kept in the cache, not only in memory.
    reopen();
    EXPECT_EQ(contacts(u"Family"_s).value(u"Adler"_s)->property(u"Title"_s).value(), u"Dr."_s);
}

TEST_F(CardDavStoreTest, AChangeMadeElsewhereMeanwhileIsKept)
{
    ASSERT_EQ(
        mServer.putCard(u"family"_s, u"a.vcf"_s, card(u"a"_s, u"Adler"_s, u"Anna"_s, untouched))
            .status,
        201);
    addAccount();
    ASSERT_TRUE(sync());
    host::ItemPtr anna = contacts(u"Family"_s).value(u"Adler"_s);
    // A second client changes the card after the cache read it.
    ASSERT_EQ(
        mServer
            .putCard(u"family"_s, u"a.vcf"_s, card(u"a"_s, u"Adler-Berg"_s, u"Anna"_s, untouched))
            .status,
        201);
    // The server's copy after the other client's change, which the refused save must leave as it
    // is.
    const QByteArray theirs = mServer.getCard(u"family"_s, u"a.vcf"_s).body;

    ASSERT_TRUE(anna->setProperty(u"Title"_s, u"Dr."_s));
    const Status saved = anna->Save();
    // The save is refused because the card on the server is no longer the one the cache read.
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, ErrorKind::ChangedElsewhere);
    EXPECT_EQ(mServer.getCard(u"family"_s, u"a.vcf"_s).body, theirs);
    // The item shows the server's copy now, so that it can be decided on again.
    EXPECT_EQ(anna->property(u"LastName"_s).value(), u"Adler-Berg"_s);
    // The title set before the refused save is gone from the item.
    EXPECT_EQ(anna->property(u"Title"_s).value().toString(), QString());
    // And a save decided on it goes through.
    ASSERT_TRUE(anna->setProperty(u"Title"_s, u"Dr."_s));
    // The second save starts from the server's copy, so it is accepted.
    ASSERT_TRUE(anna->Save());
    EXPECT_TRUE(mServer.getCard(u"family"_s, u"a.vcf"_s).body.contains("N:Adler-Berg;Anna;;Dr.;"));
}

TEST_F(CardDavStoreTest, ANewContactGetsAUidAndIsCreatedOnTheServer)
{
    addAccount();
    ASSERT_TRUE(sync());
    auto items = folder(u"Work"_s)->Items().value();
    host::ItemPtr added = items->Add(host::ItemType::Contact).value();
    ASSERT_TRUE(added->setProperty(u"FirstName"_s, u"Nora"_s));
    ASSERT_TRUE(added->setProperty(u"LastName"_s, u"Neu"_s));
    const Status saved = added->Save();
    ASSERT_TRUE(saved) << saved.error().description.toStdString();
    // The entry ID is the UID given to the new card, and the card on the server is named after it.
    const QString uid = added->EntryID().value();
    const auto onServer = mServer.getCard(u"work"_s, uid + u".vcf"_s);
    ASSERT_EQ(onServer.status, 200);
    EXPECT_TRUE(onServer.body.contains(QByteArray("UID:" + uid.toUtf8() + "\r\n")));
    EXPECT_TRUE(onServer.body.contains("N:Neu;Nora;;;"));
    // A second save changes it in place, on the ETag it got.
    ASSERT_TRUE(added->setProperty(u"FirstName"_s, u"Norah"_s));
    ASSERT_TRUE(added->Save());
    // The second save changes the same card on the server rather than creating another.
    EXPECT_TRUE(mServer.getCard(u"work"_s, uid + u".vcf"_s).body.contains("N:Neu;Norah;;;"));
    auto next = sync();
    ASSERT_TRUE(next);
    // Nothing is added or updated: the cache already holds the card as the server has it.
    EXPECT_EQ(next->first().report.added + next->first().report.updated, 0);
    EXPECT_EQ(contacts(u"Work"_s).size(), 1);
}

TEST_F(CardDavStoreTest, ACacheWithoutItsServerRefusesChanges)
{
    ASSERT_EQ(mServer.putCard(u"family"_s, u"a.vcf"_s, card(u"a"_s, u"Adler"_s, u"Anna"_s)).status,
              201);
    const QByteArray before = mServer.getCard(u"family"_s, u"a.vcf"_s).body;
    addAccount();
    ASSERT_TRUE(sync());
    // The session is not connected to the server at this point.
    reopen(); // opened, not connected
    host::ItemPtr anna = contacts(u"Family"_s).value(u"Adler"_s);
    ASSERT_TRUE(anna->setProperty(u"Title"_s, u"Dr."_s));
    // Both the save and the delete are refused while the session is not connected.
    EXPECT_FALSE(anna->Save());
    EXPECT_FALSE(anna->Delete());
    reopen();
    // After another reopen the title is gone, so the refused save was not kept in the cache
    // either.
    EXPECT_EQ(contacts(u"Family"_s).value(u"Adler"_s)->property(u"Title"_s).value().toString(),
              QString());
    EXPECT_EQ(mServer.getCard(u"family"_s, u"a.vcf"_s).body, before);
}

TEST_F(CardDavStoreTest, ALostServerFailsTheSaveAndTheCacheCatchesUpLater)
{
    ASSERT_EQ(mServer.putCard(u"family"_s, u"a.vcf"_s, card(u"a"_s, u"Adler"_s, u"Anna"_s)).status,
              201);
    addAccount();
    ASSERT_TRUE(sync());
    host::ItemPtr anna = contacts(u"Family"_s).value(u"Adler"_s);
    // The server stops after the sync, so the save below is the first request that finds it gone.
    mServer.stop();
    ASSERT_TRUE(anna->setProperty(u"Title"_s, u"Dr."_s));
    const Status saved = anna->Save();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, ErrorKind::DavConnectionLost);
    auto offline = sync();
    ASSERT_FALSE(offline);
    EXPECT_EQ(offline.error().kind, ErrorKind::DavConnectionLost);

    ASSERT_TRUE(mServer.start());
    ASSERT_EQ(
        mServer.putCard(u"family"_s, u"a.vcf"_s, card(u"a"_s, u"Adler"_s, u"Annette"_s)).status,
        201);
    // The failed save left nothing in the cache: after reopening, the title is empty.
    reopen();
    EXPECT_EQ(contacts(u"Family"_s).value(u"Adler"_s)->property(u"Title"_s).value().toString(),
              QString());
    // The sync catches up with the change the server received while the session was away.
    ASSERT_TRUE(sync());
    EXPECT_EQ(contacts(u"Family"_s).value(u"Adler"_s)->property(u"FirstName"_s).value(),
              u"Annette"_s);
}

TEST_F(CardDavStoreTest, DeletingACardDeletesItOnTheServerUnlessItChangedThere)
{
    ASSERT_EQ(mServer.putCard(u"family"_s, u"a.vcf"_s, card(u"a"_s, u"Adler"_s, u"Anna"_s)).status,
              201);
    ASSERT_EQ(mServer.putCard(u"family"_s, u"b.vcf"_s, card(u"b"_s, u"Berg"_s, u"Bernd"_s)).status,
              201);
    addAccount();
    ASSERT_TRUE(sync());
    const QMap<QString, host::ItemPtr> read = contacts(u"Family"_s);

    const Status deleted = read.value(u"Adler"_s)->Delete();
    ASSERT_TRUE(deleted) << deleted.error().description.toStdString();
    // The server answers 404, so the card is gone from the server as well.
    EXPECT_EQ(mServer.getCard(u"family"_s, u"a.vcf"_s).status, 404);

    // A second client changes Bernd's card after the cache read it: the deletion would take
    // that change with it.
    ASSERT_EQ(
        mServer.putCard(u"family"_s, u"b.vcf"_s, card(u"b"_s, u"Berg"_s, u"Bernhard"_s)).status,
        201);
    host::ItemPtr bernd = read.value(u"Berg"_s);
    // The delete is refused because the server's card no longer matches the one the cache read.
    // The item then shows the server's copy.
    const Status refused = bernd->Delete();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ErrorKind::ChangedElsewhere);
    EXPECT_EQ(mServer.getCard(u"family"_s, u"b.vcf"_s).status, 200);
    EXPECT_EQ(bernd->property(u"FirstName"_s).value(), u"Bernhard"_s);
    // Deleted as it is now, it goes.
    ASSERT_TRUE(bernd->Delete());
    EXPECT_EQ(mServer.getCard(u"family"_s, u"b.vcf"_s).status, 404);

    expectQuietSync();
    // The sync finds nothing to do, and the book's folder is empty.
    EXPECT_TRUE(contacts(u"Family"_s).isEmpty());
}

TEST_F(CardDavStoreTest, MovingBetweenBooksCreatesTheCardAnewAndDeletesTheOld)
{
    ASSERT_EQ(
        mServer.putCard(u"family"_s, u"a.vcf"_s, card(u"a"_s, u"Adler"_s, u"Anna"_s, untouched))
            .status,
        201);
    const QByteArray before = mServer.getCard(u"family"_s, u"a.vcf"_s).body;
    addAccount();
    ASSERT_TRUE(sync());
    host::ItemPtr anna = contacts(u"Family"_s).value(u"Adler"_s);
    // Into its own book it stays as it is.
    auto stays = anna->Move(folder(u"Family"_s));
    ASSERT_TRUE(stays) << stays.error().description.toStdString();
    // Moving a card into its own book keeps its server location and leaves the card on the server
    // untouched.
    EXPECT_EQ(hrefOf(*stays), RadicaleServer::bookPath(u"family"_s) + u"a.vcf"_s);
    EXPECT_EQ(mServer.getCard(u"family"_s, u"a.vcf"_s).body, before);

    // A move across books writes the card, unchanged, into the other book and deletes it from the
    // first.
    auto moved = anna->Move(folder(u"Work"_s));
    ASSERT_TRUE(moved) << moved.error().description.toStdString();
    EXPECT_EQ(mServer.getCard(u"family"_s, u"a.vcf"_s).status, 404);
    const QString href = hrefOf(*moved);
    // Only the book the new location is in is checked, not the card's file name there.
    ASSERT_TRUE(href.startsWith(RadicaleServer::bookPath(u"work"_s))) << href.toStdString();
    const auto inWork = mServer.request("GET", href);
    ASSERT_EQ(inWork.status, 200);
    // The card itself, UID included, is the one that was in the other book.
    EXPECT_EQ(inWork.body, before);

    // A moved card changes where it is now.
    ASSERT_TRUE((*moved)->setProperty(u"Title"_s, u"Dr."_s));
    ASSERT_TRUE((*moved)->Save());
    EXPECT_TRUE(mServer.request("GET", href).body.contains("N:Adler;Anna;;Dr.;"));

    // The cache agrees with the server: the card is only in the work book.
    expectQuietSync();
    EXPECT_TRUE(contacts(u"Family"_s).isEmpty());
    EXPECT_EQ(contacts(u"Work"_s).keys(), QStringList{u"Adler"_s});
}

// A move that fails half-way leaves the card at least where it was, and the cache as the
// server has it.
TEST_F(CardDavStoreTest, AMoveCutShortLosesNoCard)
{
    const QString rights = mDir.filePath(u"rights"_s);
    QFile rightsFile(rights);
    ASSERT_TRUE(rightsFile.open(QIODevice::WriteOnly));
    // The family book can be read, not written.
    ASSERT_GT(rightsFile.write("[root]\nuser: .+\ncollection:\npermissions: R\n"
                               "[principal]\nuser: .+\ncollection: {user}\npermissions: RW\n"
                               "[family]\nuser: .+\ncollection: {user}/family\npermissions: r\n"
                               "[books]\nuser: .+\ncollection: {user}/[^/]+\npermissions: rw\n"),
              0);
    rightsFile.close();

    // inWork is the number of cards the work book holds afterwards. A stopped server leaves no
    // copy there. A read-only old book or a changed old card leaves the new copy in work and the
    // old card in family.
    const struct
    {
        const char *name;
        std::function<void()> meanwhile; // after the sync, before the move
        ErrorKind kind;
        QStringList inFamily; // on the server afterwards, by file name
        int inWork;
    } cases[] = {
        {"server stopped", [&] { mServer.stop(); }, ErrorKind::DavConnectionLost, {u"a.vcf"_s}, 0},
        {"old book read-only",
         [&] {
             mServer.stop();
             // Restarting with the rights file makes the deletion from the family book fail,
             // reported as a refused login, after the card was created in work.
             ASSERT_TRUE(mServer.start(u"[rights]\ntype = from_file\nfile = %1\n"_s.arg(rights)));
         },
         ErrorKind::DavLoginRefused,
         {u"a.vcf"_s},
         1},
        {"old card changed elsewhere",
         [&] {
             ASSERT_EQ(
                 mServer.putCard(u"family"_s, u"a.vcf"_s, card(u"a"_s, u"Adler"_s, u"Annette"_s))
                     .status,
                 201);
         },
         ErrorKind::ChangedElsewhere,
         {u"a.vcf"_s},
         1},
    };
    // Each case starts from a clean state: the session is dropped, the server is restarted without
    // rights, both books are made anew and empty, and the profile is removed, so no case sees
    // another's cards or cache.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mSession.reset();
        mServer.stop();
        ASSERT_TRUE(mServer.start());
        for (const QString &book : {u"family"_s, u"work"_s}) {
            ASSERT_EQ(mServer.request("DELETE", RadicaleServer::bookPath(book)).status, 200);
            ASSERT_TRUE(mServer.makeAddressBook(book, book));
        }
        ASSERT_EQ(
            mServer.putCard(u"family"_s, u"a.vcf"_s, card(u"a"_s, u"Adler"_s, u"Anna"_s)).status,
            201);
        QDir(mDir.filePath(u"profile"_s)).removeRecursively();
        addAccount();
        ASSERT_TRUE(sync());
        // The books here are named with their lower-case names, so the folders are found by those
        // names.
        host::ItemPtr anna = contacts(u"family"_s).value(u"Adler"_s);
        c.meanwhile();

        auto moved = anna->Move(folder(u"work"_s));
        ASSERT_FALSE(moved);
        EXPECT_EQ(moved.error().kind, c.kind) << moved.error().description.toStdString();

        // Restarting without the rights file, which also brings the server back after the stopped
        // case, so that both books can be read.
        mServer.stop();
        ASSERT_TRUE(mServer.start());
        EXPECT_EQ(mServer.getCard(u"family"_s, u"a.vcf"_s).status, 200);
        const auto workListing =
            mServer.request("PROPFIND", RadicaleServer::bookPath(u"work"_s), {}, {{"Depth", "1"}});
        // Counts the card entries in the work book's Depth 1 listing.
        EXPECT_EQ(int(workListing.body.count(".vcf</")), c.inWork) << workListing.body.data();
        // A quiet sync shows that the cache already matched the server after the failed move.
        expectQuietSync();
        EXPECT_EQ(contacts(u"family"_s).size(), 1);
        EXPECT_EQ(contacts(u"work"_s).size(), c.inWork);
    }
}

TEST_F(CardDavStoreTest, ContactsMoveBetweenALocalStoreAndAnAddressBook)
{
    addAccount();
    ASSERT_TRUE(sync());
    // The session's own default contacts folder, which is a local store not tied to the server.
    auto local = mSession->GetDefaultFolder(host::DefaultFolder::Contacts).value();
    host::ItemPtr added = local->Items().value()->Add(host::ItemType::Contact).value();
    ASSERT_TRUE(added->setProperty(u"FirstName"_s, u"Lena"_s));
    ASSERT_TRUE(added->setProperty(u"LastName"_s, u"Lokal"_s));
    ASSERT_TRUE(added->Save());

    auto toServer = added->Move(folder(u"Work"_s));
    ASSERT_TRUE(toServer) << toServer.error().description.toStdString();
    // Moving to the server takes the contact out of the local folder.
    EXPECT_EQ(local->Items().value()->Count().value(), 0);
    const QString href = hrefOf(*toServer);
    const auto created = mServer.request("GET", href);
    ASSERT_EQ(created.status, 200);
    EXPECT_TRUE(created.body.contains("N:Lokal;Lena;;;"));

    auto back = (*toServer)->Move(local);
    ASSERT_TRUE(back) << back.error().description.toStdString();
    // Moving back deletes the card from the server and empties the book's folder.
    EXPECT_EQ(mServer.request("GET", href).status, 404);
    EXPECT_TRUE(contacts(u"Work"_s).isEmpty());
    EXPECT_EQ(local->Items().value()->Count().value(), 1);
    // The local copy keeps nothing of where it was on the server.
    EXPECT_TRUE(hrefOf(*back).isEmpty());
}

TEST_F(CardDavStoreTest, DiscoveryFromABareHostAsksTheWellKnownPlaceFirst)
{
    RadicaleServer logged;
    const QString log = mDir.filePath(u"requests.log"_s);
    // The server logs the requests it receives, so the test can see which paths discovery asked
    // for.
    logged.setRequestLog(log);
    ASSERT_TRUE(logged.start());
    ASSERT_EQ(logged.request("PROPFIND", u"/alice/"_s, {}, {{"Depth", "0"}}).status, 207);
    ASSERT_TRUE(logged.makeAddressBook(u"family"_s, u"Family"_s));
    // The root with a slash, the bare host and the well-known path itself must all lead to the one
    // book.
    for (const QString &url : {logged.url().toString(), logged.url(u""_s).toString(),
                               logged.url(u"/.well-known/carddav"_s).toString()}) {
        SCOPED_TRACE(url.toStdString());
        CardDavAccount bare = account();
        bare.url = url;
        auto books =
            CardDavDiscovery::discover(*CardDavConnection::clientFor(bare, u"secret"_s).value());
        ASSERT_TRUE(books) << books.error().description.toStdString();
        ASSERT_EQ(books->size(), 1);
        EXPECT_EQ(books->first().url.path(), u"/alice/family/"_s);
    }
    QFile requests(log);
    ASSERT_TRUE(requests.open(QIODevice::ReadOnly));
    // Radicale answers the well-known place with a redirect to its root, which is followed.
    EXPECT_TRUE(requests.readAll().contains("'/.well-known/carddav'"));
}

// A redirect takes the request, and the password with it, only to the same server, or on to
// https on the same host.
TEST_F(CardDavStoreTest, RedirectsAreFollowedOnlyWhereThePasswordMayGo)
{
    QTcpServer trap; // would see any request sent where it must not go
    ASSERT_TRUE(trap.listen(QHostAddress::LocalHost, 0));
    const QString script = mDir.filePath(u"redirect.py"_s);
    QFile scriptFile(script);
    ASSERT_TRUE(scriptFile.open(QIODevice::WriteOnly));
    // A small server that answers every method with 301 to the given target plus the request path,
    // after reading and discarding any request body.
    ASSERT_GT(
        scriptFile.write("import http.server, sys\n"
                         "target = sys.argv[2]\n"
                         "class Redirect(http.server.BaseHTTPRequestHandler):\n"
                         "    def answer(self):\n"
                         "        length = int(self.headers.get('Content-Length') or 0)\n"
                         "        if length: self.rfile.read(length)\n"
                         "        self.send_response(301)\n"
                         "        self.send_header('Location', target + self.path)\n"
                         "        self.send_header('Content-Length', '0')\n"
                         "        self.end_headers()\n"
                         "    do_GET = do_PROPFIND = do_REPORT = do_PUT = do_DELETE = answer\n"
                         "    def log_message(self, *args): pass\n"
                         "http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), "
                         "Redirect).serve_forever()\n"),
        0);
    scriptFile.close();

    // A TLS Radicale on another port of the same host, when a certificate can be made.
    RadicaleServer tls;
    QString certificate;
    // The https case is set up only when openssl can make a certificate; without one that case is
    // skipped below.
    if (const QString openssl = QStandardPaths::findExecutable(u"openssl"_s); !openssl.isEmpty()) {
        certificate = mDir.filePath(u"server.pem"_s);
        const QString key = mDir.filePath(u"server.key"_s);
        QProcess make;
        make.start(openssl,
                   {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                    u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-days"_s, u"2"_s, u"-subj"_s,
                    u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s,
                    u"-keyout"_s, key, u"-out"_s, certificate});
        ASSERT_TRUE(make.waitForFinished(60000));
        ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
        ASSERT_TRUE(tls.start(u"ssl = True\ncertificate = %1\nkey = %2\n"_s.arg(certificate, key),
                              u"https"_s));
        ASSERT_EQ(tls.request("PROPFIND", u"/alice/"_s, {}, {{"Depth", "0"}}).status, 207);
        ASSERT_TRUE(tls.makeAddressBook(u"secure"_s, u"Secure"_s));
    }

    const struct
    {
        const char *name;
        QString target;
        bool followed;
    } cases[] = {
        {"another port of the same host", u"http://127.0.0.1:%1"_s.arg(trap.serverPort()), false},
        {"another host", u"http://localhost:%1"_s.arg(trap.serverPort()), false},
        {"https on the same host", tls.url(u""_s).toString(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.followed && certificate.isEmpty())
            continue; // no openssl to make the server's certificate
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        QProcess redirector;
        redirector.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Each case starts a new redirector on a freshly chosen port, pointing at that case's
        // target.
        redirector.start(u"python3"_s, {script, QString::number(port), c.target});
        ASSERT_TRUE(redirector.waitForStarted());
        for (int i = 0; i < 100; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (socket.waitForConnected(100))
                break;
            QThread::msleep(50);
        }
        CardDavAccount redirected = account();
        redirected.url = u"http://127.0.0.1:%1/alice/"_s.arg(port);
        // The self-signed certificate is given as the authority, so the followed https request can
        // trust it.
        redirected.caFile = certificate;
        auto client = CardDavConnection::clientFor(redirected, u"secret"_s).value();
        auto books = CardDavDiscovery::discover(*client);
        redirector.terminate();
        redirector.waitForFinished();
        if (c.followed) {
            ASSERT_TRUE(books) << books.error().description.toStdString();
            ASSERT_EQ(books->size(), 1);
            EXPECT_EQ(books->first().url.scheme(), u"https"_s);
            // The later requests go to https at once.
            EXPECT_EQ(client->url().scheme(), u"https"_s);
        } else {
            ASSERT_FALSE(books);
            EXPECT_EQ(books.error().kind, ErrorKind::DavWrongUrl)
                << books.error().description.toStdString();
            // The refusal names the target it would not follow.
            EXPECT_TRUE(books.error().description.contains(c.target))
                << books.error().description.toStdString();
            // The trap must see no connection, so no request and no password went to a refused
            // target.
            EXPECT_FALSE(trap.waitForNewConnection(100));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The Qt application object is created first and lives for as long as all the tests run.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
