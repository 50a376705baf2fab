// The command line over an account on a real Radicale server: adding it, previewing and
// running over its address books, a second client changing cards meanwhile, the server going
// away in the middle of a run, and the tools people use beside Quillmend on the same cards.
#include "store/storeitem.h"
#include "store/storesession.h"

#include "../support/clienvironment.h"
#include "../support/radicaleserver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace quillmend;
using quillmend::testsupport::RadicaleServer;

namespace {

using Outcome = quillmend::testsupport::CliOutcome;

using Cards = QMap<QString, QByteArray>; // by file name

// Each test gets a fresh temporary folder and a started server holding two address books. SetUp
// first checks that the user's home answers a depth-0 PROPFIND with 207, then makes the books and
// writes the password file that addAccount passes to the CLI.
class CardDavCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without the server program every test in this suite is skipped from SetUp, before any
        // body runs.
        if (RadicaleServer::program().isEmpty())
            GTEST_SKIP() << "radicale is not installed; the CardDAV commands are not tested";
        ASSERT_TRUE(mDir.isValid());
        ASSERT_TRUE(mServer.start());
        ASSERT_EQ(mServer.request("PROPFIND", u"/alice/"_s, {}, {{"Depth", "0"}}).status, 207);
        ASSERT_TRUE(mServer.makeAddressBook(u"family"_s, u"Family"_s));
        ASSERT_TRUE(mServer.makeAddressBook(u"work"_s, u"Work"_s));
        QFile password(mDir.filePath(u"password"_s));
        ASSERT_TRUE(password.open(QIODevice::WriteOnly));
        ASSERT_GT(password.write(QByteArray(RadicaleServer::Password) + '\n'), 0);
        password.close();
        // Owner-only permissions, because account add refuses a password file that others may
        // read, as AccountErrorsAndPasswordsAreToldClearly shows.
        ASSERT_TRUE(password.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }

    // Each CLI call runs to its end with this test's environment and the given standard input, and
    // returns its exit code and both outputs.
    Outcome run(const QStringList &arguments, const QByteArray &input = {})
    {
        return testsupport::runToEnd(QStringLiteral(QUILLMEND_CLI), arguments, environment(), input,
                                     120'000);
    }

    // The profile lives inside the temporary folder, so no test reads or writes a real one.
    // DISPLAY is removed so the CLI runs without a display set.
    QProcessEnvironment environment() const
    {
        auto env = testsupport::cliEnvironment(mDir);
        env.insert(u"QUILLMEND_PROFILE"_s, mDir.filePath(u"profile"_s));
        env.remove(u"DISPLAY"_s);
        return env;
    }

    // Uploads every .vcf file of a demo folder, in name order and under its own file name. Each
    // upload must be answered with 201.
    void putDemoCards(const QString &book, const QString &folder)
    {
        const QDir demo(QStringLiteral(QUILLMEND_DEMO_BOOK) + u'/' + folder);
        const QStringList files = demo.entryList({u"*.vcf"_s}, QDir::Files, QDir::Name);
        ASSERT_FALSE(files.isEmpty());
        for (const QString &file : files) {
            QFile card(demo.filePath(file));
            ASSERT_TRUE(card.open(QIODevice::ReadOnly));
            ASSERT_EQ(mServer.putCard(book, file, card.readAll()).status, 201)
                << file.toStdString();
        }
    }

    // A real run over a folder or a store, saying yes to the safety questions it asks: the
    // hint before the first run, and the question before a whole store.
    Outcome runOver(const QString &scope, const QString &folder)
    {
        // Answers are given in the order the questions come, the hint's yes first and then the
        // store's. For example, a test's first store-wide run passes yes,yes, while a later folder
        // run passes no answers at all.
        QStringList yes;
        if (!mHintShown)
            yes << u"yes"_s;
        if (scope == u"store")
            yes << u"yes"_s;
        QStringList arguments{u"run"_s, u"--scope"_s,  scope,    u"--folder"_s,
                              folder,   u"--answer"_s, u"skip"_s};
        if (!yes.isEmpty())
            arguments << u"--answers"_s << yes.join(u',');
        // Set even when the run fails, so a later runOver in the same test no longer answers the
        // hint.
        mHintShown = true;
        return run(arguments);
    }

    void addAccount()
    {
        // init runs only when no profile.json exists yet, so addAccount can also follow a test's
        // own init.
        if (!QFile::exists(mDir.filePath(u"profile/profile.json"_s))) {
            Outcome init = run({u"init"_s});
            ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
        }
        // The account's store is named Alice, which makes the two books the folders Alice/Family
        // and Alice/Work in the later commands.
        Outcome added = run({u"account"_s, u"add"_s, u"--url"_s, mServer.url().toString(),
                             u"--user"_s, u"alice"_s, u"--store"_s, u"Alice"_s,
                             u"--password-file"_s, mDir.filePath(u"password"_s)});
        ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    }

    // The ETags of a book's cards as the server lists them now, by path.
    Cards etags(const QString &book)
    {
        Cards found;
        // A depth-1 PROPFIND asks only for getetag, on the book and on each member.
        const auto listing = mServer.request("PROPFIND", RadicaleServer::bookPath(book),
                                             "<?xml version=\"1.0\"?><d:propfind xmlns:d=\"DAV:\">"
                                             "<d:prop><d:getetag/></d:prop></d:propfind>",
                                             {{"Depth", "1"}});
        EXPECT_EQ(listing.status, 207);
        QXmlStreamReader xml(listing.body);
        QString href;
        // In a multistatus response each href comes before its properties, so the last href read
        // names the ETag that follows. The book's own entry is dropped because its href does not
        // end in .vcf.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"href")
                href = xml.readElementText();
            else if (xml.name() == u"getetag" && href.endsWith(u".vcf"_s))
                found.insert(href, xml.readElementText().toUtf8());
        }
        return found;
    }

    // The cards of a book as the server gives them now, by file name.
    Cards cards(const QString &book)
    {
        Cards found;
        // The card list comes from the ETag listing, so cards and etags see the same set. Keys are
        // the last path segment, the file name.
        for (const QString &path : etags(book).keys()) {
            const QString file = path.section(u'/', -1);
            found.insert(file, mServer.getCard(book, file).body);
        }
        return found;
    }

    // The entry IDs a preview of the book lists to change.
    QStringList previewedEntryIds(const QString &folder)
    {
        Outcome preview =
            run({u"preview"_s, u"--scope"_s, u"folder"_s, u"--folder"_s, folder, u"--json"_s});
        EXPECT_EQ(preview.exitCode, 0) << preview.err.toStdString();
        QStringList ids;
        // The preview prints one JSON object per line. Only objects of kind contact are collected,
        // so other kinds of line are ignored.
        for (const QString &line : preview.out.split(u'\n', Qt::SkipEmptyParts)) {
            const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
            if (object.value(u"kind"_s) == u"contact"_s)
                ids.append(object.value(u"entryId"_s).toString());
        }
        return ids;
    }

    // Calls `visit` with each record of the account's cache, read as another process reads it.
    void forEachCached(const std::function<void(const store::ItemRecord &)> &visit)
    {
        // A session of the test's own reads the cache as the CLI left it on disk, after the CLI
        // process has ended.
        auto session = store::StoreSession::open(mDir.filePath(u"profile"_s),
                                                 store::StoreSession::Purpose::Reading);
        ASSERT_TRUE(session);
        store::StoreFile *cache =
            (*session)->storeByFileName((*session)->profile().cardDavAccounts.first().store);
        auto rows = cache->database().prepare(u"SELECT id FROM items"_s);
        // Stops at the first step that fails or returns false. Each row id is then looked up as a
        // full record, which must exist.
        while (rows && rows->step().valueOr(false))
            visit(*cache->itemByRowId(rows->integer(0)).value());
    }

    // The server file of each cached contact, by entry ID, as the cache knows it.
    QMap<QString, QString> fileOfEntryId()
    {
        QMap<QString, QString> files;
        forEachCached([&](const store::ItemRecord &record) {
            // The cached href is a full path; its last segment is the card's file name on the
            // server, matching the keys of cards().
            files.insert(record.entryId,
                         record.sidecar().value(u"carddav.href"_s).toString().section(u'/', -1));
        });
        return files;
    }

    // The ETags the cache holds, by path: the versions of the server's cards it holds.
    Cards cachedCards()
    {
        Cards cached;
        forEachCached([&](const store::ItemRecord &record) {
            // Keyed by the full href, as etags() keys its listing, so the two maps can be compared
            // directly.
            cached.insert(record.sidecar().value(u"carddav.href"_s).toString(),
                          record.sidecar().value(u"carddav.etag"_s).toByteArray());
        });
        return cached;
    }

    QTemporaryDir mDir;
    RadicaleServer mServer;
    // Whether this test already answered the hint. runOver sets it, and so does the mid-run test,
    // which starts its run by hand.
    bool mHintShown = false;
};

// The properties of a card as lines, unfolded and in order, whatever line ends and folds
// its writer chose.
QList<QByteArray> logicalLines(QByteArray card)
{
    // CR LF becomes LF first, so a fold, which is a line break plus a space, can be undone by
    // deleting each newline-space pair. For example "A\r\n B\r\nC" gives the lines AB and C.
    // Sorting then makes two cards equal when they hold the same lines in any order.
    card.replace("\r\n", "\n");
    card.replace("\n ", "");
    QList<QByteArray> lines = card.split('\n');
    lines.removeAll(QByteArray());
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Changed cards must differ only where a run writes names; every other line stays.
void expectOnlyNameLinesChanged(const QByteArray &before, const QByteArray &after,
                                const QString &file)
{
    // Dropped before comparing are the name-bearing properties (N, FN, the file-as line, EMAIL and
    // X-QUILLMEND properties) and continuation lines, which start with a space since a folded name
    // line can continue there.
    static const QRegularExpression nameLine(
        u"^(N|FN|X-EVOLUTION-FILE-AS|EMAIL|X-QUILLMEND-[^:;]*)[;:]"_s);
    const auto kept = [](const QByteArray &card) {
        QStringList lines;
        // Split on CR LF only, matching the line ends the server returned for these cards.
        for (const QString &line : QString::fromUtf8(card).split(u"\r\n"_s)) {
            if (!nameLine.match(line).hasMatch() && !line.startsWith(u' '))
                lines.append(line);
        }
        return lines;
    };
    EXPECT_EQ(kept(before), kept(after)) << file.toStdString();
}

// The previewed entry IDs of both books are mapped to server file names through the cache before
// the run. Afterwards exactly those files must differ, and only in name lines, while every other
// card must stay byte for byte as before. One store-wide run started from Alice/Family covers both
// books.
TEST_F(CardDavCliTest, ARunChangesExactlyThePreviewedCardsOnTheServer)
{
    putDemoCards(u"family"_s, u"Personal Folders/Contacts"_s);
    putDemoCards(u"work"_s, u"Personal Folders/Contacts/Business"_s);
    addAccount();
    const Cards familyBefore = cards(u"family"_s);
    const Cards workBefore = cards(u"work"_s);

    QStringList previewed = previewedEntryIds(u"Alice/Family"_s);
    previewed += previewedEntryIds(u"Alice/Work"_s);
    ASSERT_FALSE(previewed.isEmpty());
    // Read before the run, while the cache still maps each entry ID to the file the preview meant.
    const QMap<QString, QString> files = fileOfEntryId();
    QSet<QString> changedFiles;
    for (const QString &id : previewed)
        changedFiles.insert(files.value(id));

    Outcome ran = runOver(u"store"_s, u"Alice/Family"_s);
    ASSERT_EQ(ran.exitCode, 0) << ran.err.toStdString();
    // The run's summary on standard error gives the number of changed contacts, which must equal
    // the number previewed.
    EXPECT_TRUE(ran.err.contains(u"changed: %1"_s.arg(previewed.size()))) << ran.err.toStdString();

    for (const auto &[book, before] :
         {std::pair{u"family"_s, familyBefore}, std::pair{u"work"_s, workBefore}}) {
        const Cards after = cards(book);
        // The run must neither add nor remove cards.
        ASSERT_EQ(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (changedFiles.contains(it.key())) {
                EXPECT_NE(after.value(it.key()), it.value()) << it.key().toStdString();
                expectOnlyNameLinesChanged(it.value(), after.value(it.key()), it.key());
            } else {
                EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
            }
        }
    }
    // The cache holds the versions the server holds.
    Cards server = etags(u"family"_s);
    // Both books' ETags are merged into one map because the account's cache is one store holding
    // both books.
    server.insert(etags(u"work"_s));
    EXPECT_EQ(cachedCards(), server);
}

// A second client adds a phone line to a previewed card after the preview. The run must keep that
// line and still apply its own name change on top of it.
TEST_F(CardDavCliTest, AChangeMadeOnTheServerBetweenPreviewAndRunIsKept)
{
    putDemoCards(u"family"_s, u"Personal Folders/Contacts"_s);
    addAccount();
    const QStringList previewed = previewedEntryIds(u"Alice/Family"_s);
    ASSERT_FALSE(previewed.isEmpty());
    const QString file = fileOfEntryId().value(previewed.first());
    QByteArray theirs = cards(u"family"_s).value(file);
    // The phone line goes just before END:VCARD, so the card stays well formed.
    theirs.replace("END:VCARD", "TEL;TYPE=HOME:+49 30 1234\r\nEND:VCARD");
    ASSERT_EQ(mServer.putCard(u"family"_s, file, theirs).status, 201);

    Outcome ran = runOver(u"folder"_s, u"Alice/Family"_s);
    ASSERT_EQ(ran.exitCode, 0) << ran.err.toStdString();
    const QByteArray after = cards(u"family"_s).value(file);
    EXPECT_TRUE(after.contains("TEL;TYPE=HOME:+49 30 1234\r\n")) << after.toStdString();
    EXPECT_NE(after, theirs) << "the run's own change is missing";
}

TEST_F(CardDavCliTest, StoppingTheServerMidRunFailsClearlyAndTheCacheCatchesUp)
{
    // Enough cards filed first name first for the run to be under way when the server goes.
    QMap<QString, QByteArray> many;
    // Eighty cards of the same kind, each filed given name first, so all are previewed and the run
    // lasts long enough to be stopped partway.
    for (int i = 0; i < 80; ++i) {
        const QByteArray n = QByteArray::number(i);
        many.insert(u"many-%1.vcf"_s.arg(i), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:many-" + n +
                                                 "\r\nN:Muster" + n + ";Hans;;;\r\nFN:Hans Muster" +
                                                 n + "\r\nX-EVOLUTION-FILE-AS:Hans Muster" + n +
                                                 "\r\nEND:VCARD\r\n");
    }
    ASSERT_TRUE(mServer.seed(u"family"_s, many));
    addAccount();
    const QStringList previewed = previewedEntryIds(u"Alice/Family"_s);
    ASSERT_EQ(previewed.size(), 80);

    // The run is started directly rather than through run(), because the test must act while the
    // run is still going.
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(QUILLMEND_CLI),
                  {u"run"_s, u"--scope"_s, u"folder"_s, u"--folder"_s, u"Alice/Family"_s,
                   u"--answer"_s, u"skip"_s, u"--answers"_s, u"yes"_s});
    // The answer list above already holds the hint's yes, so later runOver calls must not send it
    // again.
    mHintShown = true;
    ASSERT_TRUE(process.waitForStarted());
    // The server goes once it took the run's first changes.
    const QDateTime started = QDateTime::currentDateTime();
    // Watches the server's own storage folder for a card file modified after the run started. It
    // polls every 5 ms, for at most 6000 rounds, until such a file appears or the process ends.
    const QString book = mServer.storage() + u"/collection-root/alice/family"_s;
    bool written = false;
    for (int i = 0; i < 6000 && !written && process.state() == QProcess::Running; ++i) {
        QDirIterator it(book, {u"*.vcf"_s}, QDir::Files);
        while (it.hasNext() && !written)
            written = it.nextFileInfo().lastModified() > started;
        if (!written)
            QThread::msleep(5);
    }
    ASSERT_TRUE(written) << "the run wrote nothing before it ended";
    // Stopping the server here leaves some cards changed and the rest untouched.
    mServer.stop();
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // The run must exit with 1 and an error that mentions the connection, and it must never print
    // the password.
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(u"connection"_s, Qt::CaseInsensitive)) << err.toStdString();
    EXPECT_FALSE(err.contains(QString::fromLatin1(RadicaleServer::Password)));

    ASSERT_TRUE(mServer.start());
    // Once the server is back, sync must bring the cache's ETags in line with the server's,
    // including cards the run wrote before the failure.
    Outcome synced = run({u"sync"_s});
    ASSERT_EQ(synced.exitCode, 0) << synced.err.toStdString();
    EXPECT_EQ(cachedCards(), etags(u"family"_s));
    const Cards server = cards(u"family"_s);
    int changed = 0;
    // A card counts as changed once it no longer holds its original file-as text. The count must
    // lie strictly between none and all 80.
    for (auto it = server.cbegin(); it != server.cend(); ++it)
        changed += it.value().contains("X-EVOLUTION-FILE-AS:Hans Muster") ? 0 : 1;
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, previewed.size());
    // The rest is changed by the next run.
    Outcome rest = runOver(u"folder"_s, u"Alice/Family"_s);
    ASSERT_EQ(rest.exitCode, 0) << rest.err.toStdString();
    // The next run changes exactly the remainder: if, say, 30 were changed before the stop, it
    // must report changed: 50.
    EXPECT_TRUE(rest.err.contains(u"changed: %1"_s.arg(previewed.size() - changed)))
        << rest.err.toStdString();
}

TEST_F(CardDavCliTest, AccountErrorsAndPasswordsAreToldClearly)
{
    Outcome init = run({u"init"_s});
    ASSERT_EQ(init.exitCode, 0);
    const QString open = mDir.filePath(u"open-password"_s);
    QFile file(open);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_GT(file.write("secret\n"), 0);
    file.close();
    // Mode 0644 lets group and others read the file, which account add must refuse.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0644), 0);
    const struct
    {
        const char *name;
        QStringList extra;
        QByteArray input;
        QString message;
    } cases[] = {
        {"password file others may read", {u"--password-file"_s, open}, {}, u"chmod 600"_s},
        {"wrong password", {u"--password-stdin"_s}, "wrong\n", u"refused the login"_s},
        {"no password", {u"--password-stdin"_s}, {}, u"no password"_s},
    };
    // Each failing add must exit with 1 and its own message, and must never echo the text of the
    // open password file.
    for (const auto &c : cases) {
        Outcome added = run(QStringList{u"account"_s, u"add"_s, u"--url"_s,
                                        mServer.url().toString(), u"--user"_s, u"alice"_s} +
                                c.extra,
                            c.input);
        EXPECT_EQ(added.exitCode, 1) << c.name;
        EXPECT_TRUE(added.err.contains(c.message)) << c.name << ": " << added.err.toStdString();
        EXPECT_FALSE(added.err.contains(u"secret"_s)) << c.name;
    }
    // After the three refused adds no account exists, so list prints nothing.
    Outcome listed = run({u"account"_s, u"list"_s});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_TRUE(listed.out.isEmpty()) << listed.out.toStdString();

    addAccount();
    listed = run({u"account"_s, u"list"_s});
    EXPECT_TRUE(listed.out.contains(mServer.url().toString())) << listed.out.toStdString();
    // Removing the account also takes its store out of the folder list.
    Outcome removed = run({u"account"_s, u"remove"_s, u"--store"_s, u"Alice"_s});
    ASSERT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_TRUE(run({u"account"_s, u"list"_s}).out.isEmpty());
    Outcome folders = run({u"folders"_s});
    EXPECT_FALSE(folders.out.contains(u"Alice"_s)) << folders.out.toStdString();
}

// Needs a keyring of its own: run under with-secret-service.sh, which says so.
TEST_F(CardDavCliTest, TheKeyringKeepsThePasswordUntilTheAccountGoes)
{
    // Skipped unless this environment variable says a keyring of the test's own is running.
    if (qEnvironmentVariableIsEmpty("QUILLMEND_TEST_SECRET_SERVICE"))
        GTEST_SKIP() << "no keyring of the test's own; the keyring's test run has one";
    ASSERT_EQ(run({u"init"_s}).exitCode, 0);
    Outcome added = run({u"account"_s, u"add"_s, u"--url"_s, mServer.url().toString(), u"--user"_s,
                         u"alice"_s, u"--store"_s, u"Alice"_s, u"--password-stdin"_s},
                        "secret\n");
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const QString profile = mDir.filePath(u"profile"_s);
    QFile json(profile + u"/profile.json"_s);
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QByteArray text = json.readAll();
    json.close();
    // The profile records that the password is in the keyring but never holds the password text.
    EXPECT_TRUE(text.contains("keyring")) << text.toStdString();
    EXPECT_FALSE(text.contains("secret")) << text.toStdString();
    // The password comes back from the keyring.
    Outcome synced = run({u"sync"_s});
    EXPECT_EQ(synced.exitCode, 0) << synced.err.toStdString();

    // Removing the account takes its password out of the keyring: the same profile put
    // back finds none.
    const QString kept = mDir.filePath(u"kept-profile"_s);
    // A copy of the profile is taken while the account still exists and put back after the
    // removal. Its sync must fail with a keyring error, which shows that removal deleted the
    // stored password and not just the profile entry.
    ASSERT_EQ(QProcess::execute(u"cp"_s, {u"-a"_s, profile, kept}), 0);
    Outcome removed = run({u"account"_s, u"remove"_s, u"--store"_s, u"Alice"_s});
    ASSERT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    ASSERT_TRUE(QDir(profile).removeRecursively());
    ASSERT_TRUE(QDir().rename(kept, profile));
    Outcome orphan = run({u"sync"_s});
    EXPECT_EQ(orphan.exitCode, 1);
    EXPECT_TRUE(orphan.err.contains(u"keyring"_s)) << orphan.err.toStdString();
}

// A card filed first name first, which a run changes.
QByteArray filedFirstNameFirst(const QByteArray &uid, const QByteArray &given,
                               const QByteArray &family)
{
    // Builds a vCard 3.0 with CR LF line ends whose N is family;given but whose FN and file-as
    // lines put the given name first. For example, given G and family F yield N:F;G;;; and FN:G F.
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nN:" + family + ';' + given +
           ";;;\r\nFN:" + given + ' ' + family + "\r\nX-EVOLUTION-FILE-AS:" + given + ' ' + family +
           "\r\nEND:VCARD\r\n";
}

// An undo of a run over an address book restores the server's cards, as a run writes them;
// a card changed there since is kept and listed, and without its server the undo refuses.
TEST_F(CardDavCliTest, UndoRestoresTheServersCardsAsTheyWereBeforeTheRun)
{
    putDemoCards(u"family"_s, u"Personal Folders/Contacts"_s);
    addAccount();
    const Cards before = cards(u"family"_s);
    Outcome ran = runOver(u"folder"_s, u"Alice/Family"_s);
    ASSERT_EQ(ran.exitCode, 0) << ran.err.toStdString();
    const Cards afterRun = cards(u"family"_s);
    QStringList changed;
    // Changed cards are found by comparing unfolded, sorted lines, so a card the run merely
    // re-folded or reordered does not count.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (logicalLines(afterRun.value(it.key())) != logicalLines(it.value()))
            changed.append(it.key());
    }
    // At least two must change, so that one can be altered by another client and at least one
    // other is restored normally.
    ASSERT_GE(changed.size(), 2);
    // Another client changes one of the run's cards since.
    const QString theirs = changed.first();
    QByteArray their = afterRun.value(theirs);
    their.replace("END:VCARD", "TEL;TYPE=HOME:+49 30 1234\r\nEND:VCARD");
    ASSERT_EQ(mServer.putCard(u"family"_s, theirs, their).status, 201);

    // With the server stopped, undo must refuse with Cannot connect and exit with 1, leaving its
    // work for the retry once the server is back.
    mServer.stop();
    Outcome offline = run({u"undo"_s});
    EXPECT_EQ(offline.exitCode, 1) << offline.out.toStdString();
    EXPECT_TRUE(offline.err.contains(u"Cannot connect"_s)) << offline.err.toStdString();
    ASSERT_TRUE(mServer.start());

    Outcome undone = run({u"undo"_s});
    ASSERT_EQ(undone.exitCode, 0) << undone.err.toStdString() << undone.out.toStdString();
    // Undo reports the card changed since the run and keeps the other client's version of it.
    // Every other card returns to its pre-run lines.
    EXPECT_TRUE(undone.out.contains(u"was changed again since"_s)) << undone.out.toStdString();
    const Cards afterUndo = cards(u"family"_s);
    ASSERT_EQ(afterUndo.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() == theirs)
            EXPECT_EQ(logicalLines(afterUndo.value(it.key())).join('\n').toStdString(),
                      logicalLines(their).join('\n').toStdString());
        else
            EXPECT_EQ(logicalLines(afterUndo.value(it.key())).join('\n').toStdString(),
                      logicalLines(it.value()).join('\n').toStdString())
                << it.key().toStdString();
    }
    // The cache holds what the server holds: the next sync has nothing to fetch.
    EXPECT_EQ(cachedCards(), etags(u"family"_s));
}

// A preview shows the server's cards as they are now; a run names each contact whose card
// changed on the server since the preview showed it.
TEST_F(CardDavCliTest, APreviewShowsTheServersCardsAndTheRunNamesWhatChangedSince)
{
    ASSERT_EQ(mServer.putCard(u"family"_s, u"a.vcf"_s, filedFirstNameFirst("a", "Kenneth", "Meyer"))
                  .status,
              201);
    // The account's first sync sees only a.vcf.
    addAccount();
    // Added on the server after the account's sync.
    ASSERT_EQ(
        mServer.putCard(u"family"_s, u"b.vcf"_s, filedFirstNameFirst("b", "Bert", "Brecht")).status,
        201);
    // The preview syncs first, so it also lists the card added after the account's sync, making
    // two contacts.
    EXPECT_EQ(previewedEntryIds(u"Alice/Family"_s).size(), 2);

    ASSERT_EQ(
        mServer.putCard(u"family"_s, u"a.vcf"_s, filedFirstNameFirst("a", "Zelda", "Quux")).status,
        201);
    // With --no-sync the preview works from the cache and gives the last sync time on standard
    // error. It therefore does not show the name put on the server just before.
    Outcome cached = run({u"preview"_s, u"--scope"_s, u"folder"_s, u"--folder"_s, u"Alice/Family"_s,
                          u"--no-sync"_s, u"--print"_s});
    EXPECT_EQ(cached.exitCode, 0) << cached.err.toStdString();
    EXPECT_TRUE(cached.err.contains(u"last synced at"_s)) << cached.err.toStdString();
    EXPECT_FALSE(cached.out.contains(u"Quux"_s)) << cached.out.toStdString();

    Outcome ran = runOver(u"folder"_s, u"Alice/Family"_s);
    ASSERT_EQ(ran.exitCode, 0) << ran.err.toStdString();
    // The run names a.vcf's contact by its new server name as changed since the preview. It does
    // not name the card added before the preview, which the preview already showed.
    EXPECT_TRUE(ran.err.contains(u"Changed on the server since the last preview: Zelda Quux"_s))
        << ran.err.toStdString();
    EXPECT_FALSE(ran.err.contains(u"since the last preview: Bert Brecht"_s))
        << ran.err.toStdString();
}

TEST_F(CardDavCliTest, TheSameAddressBookCannotBeAddedTwice)
{
    ASSERT_EQ(run({u"init"_s}).exitCode, 0);
    const auto add = [&](const QString &path, const QString &store) {
        return run({u"account"_s, u"add"_s, u"--url"_s, mServer.url(path).toString(), u"--user"_s,
                    u"alice"_s, u"--store"_s, store, u"--password-file"_s,
                    mDir.filePath(u"password"_s)});
    };
    Outcome first = add(u"/alice/family"_s, u"One"_s);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    // A trailing slash, a dot segment and the server root are each refused as already added, so
    // each second add fails with exit code 1.
    for (const QString &path : {u"/alice/family/"_s, u"/alice/./family"_s, u"/"_s}) {
        Outcome again = add(path, u"Two"_s);
        EXPECT_EQ(again.exitCode, 1) << path.toStdString();
        EXPECT_TRUE(again.err.contains(u"already"_s)) << again.err.toStdString();
    }
    Outcome listed = run({u"account"_s, u"list"_s});
    // Exactly one account line remains after the refused adds.
    EXPECT_EQ(listed.out.count(u'\n'), 1) << listed.out.toStdString();
    // Another book of the same server is another account.
    EXPECT_EQ(add(u"/alice/work/"_s, u"Three"_s).exitCode, 0);
}

TEST_F(CardDavCliTest, VdirsyncerAndKhardReadTheSameCards)
{
    const QString vdirsyncer = QStandardPaths::findExecutable(u"vdirsyncer"_s);
    const QString khard = QStandardPaths::findExecutable(u"khard"_s);
    // Skipped unless both external tools are found on the PATH.
    if (vdirsyncer.isEmpty() || khard.isEmpty())
        GTEST_SKIP() << "vdirsyncer or khard is not installed";
    putDemoCards(u"family"_s, u"Personal Folders/Contacts"_s);
    addAccount();
    Outcome ran = runOver(u"folder"_s, u"Alice/Family"_s);
    ASSERT_EQ(ran.exitCode, 0) << ran.err.toStdString();

    // vdirsyncer mirrors the server into a vdir: the same cards, property for property.
    const QString config = mDir.filePath(u"vdirsyncer.conf"_s);
    QFile configFile(config);
    ASSERT_TRUE(configFile.open(QIODevice::WriteOnly));
    // The config pairs a local vdir under the temporary folder with the server's collections,
    // taking the collections from the server side.
    ASSERT_GT(configFile.write(u"[general]\nstatus_path = \"%1/status/\"\n\n"
                               u"[pair books]\na = \"local\"\nb = \"remote\"\n"
                               u"collections = [\"from b\"]\n\n"
                               u"[storage local]\ntype = \"filesystem\"\npath = \"%1/vdir/\"\n"
                               u"fileext = \".vcf\"\n\n"
                               u"[storage remote]\ntype = \"carddav\"\nurl = \"%2\"\n"
                               u"username = \"alice\"\npassword = \"secret\"\n"_s
                                   .arg(mDir.path(), mServer.url().toString())
                                   .toUtf8()),
              0);
    configFile.close();
    for (const QStringList &arguments :
         {QStringList{u"-c"_s, config, u"discover"_s}, QStringList{u"-c"_s, config, u"sync"_s}}) {
        QProcess process;
        process.start(vdirsyncer, arguments);
        // Answers for any confirmation prompts are written ahead, and the write channel is then
        // closed so a further prompt reads end of input instead of waiting.
        process.write("y\ny\ny\ny\n");
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
    const Cards server = cards(u"family"_s);
    const QDir mirrored(mDir.filePath(u"vdir/family"_s));
    int compared = 0;
    // Each mirrored card must equal some server card line for line after unfolding and sorting,
    // and the counts must match.
    for (const QFileInfo &info : mirrored.entryInfoList({u"*.vcf"_s}, QDir::Files)) {
        QFile mirroredCard(info.filePath());
        ASSERT_TRUE(mirroredCard.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = logicalLines(mirroredCard.readAll());
        const auto match =
            std::find_if(server.cbegin(), server.cend(),
                         [&](const QByteArray &card) { return logicalLines(card) == lines; });
        EXPECT_NE(match, server.cend()) << info.fileName().toStdString();
        ++compared;
    }
    EXPECT_EQ(compared, server.size());

    // khard reads the vdir that an export of the cache wrote.
    const QString exported = mDir.filePath(u"exported"_s);
    // The export writes the cache's cards of Alice/Family as files into a folder that the listing
    // tool reads as one address book.
    Outcome exportedOutcome = run({u"export"_s, u"--folder"_s, u"Alice/Family"_s, exported});
    ASSERT_EQ(exportedOutcome.exitCode, 0) << exportedOutcome.err.toStdString();
    const QString khardConfig = mDir.filePath(u"khard.conf"_s);
    QFile khardFile(khardConfig);
    ASSERT_TRUE(khardFile.open(QIODevice::WriteOnly));
    ASSERT_GT(khardFile.write(u"[addressbooks]\n[[family]]\npath = %1\n\n[general]\n"
                              u"default_action = list\n"_s.arg(exported)
                                  .toUtf8()),
              0);
    khardFile.close();
    QProcess reader;
    reader.start(khard, {u"-c"_s, khardConfig, u"list"_s, u"--parsable"_s});
    ASSERT_TRUE(reader.waitForFinished(60000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QString listed = QString::fromUtf8(reader.readAllStandardOutput());
    // The parsable listing has one line per contact, so its line count must equal the number of
    // server cards.
    EXPECT_EQ(listed.count(u'\n'), int(server.size())) << listed.toStdString();
    EXPECT_TRUE(listed.contains(u"Hoffmann"_s)) << listed.toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    // The tests use Qt classes such as QProcess, so an application object exists before any test
    // runs.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
