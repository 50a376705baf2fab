// The paths around a run, as safe as the run: writers of one profile one at a time, a save
// that never overwrites a newer version, a damaged store that stops a run instead of giving
// an empty one, and stores that are read and checked where nothing can be written.
#include "store/profilelock.h"

#include "../support/clienvironment.h"
#include "../support/storedamage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using Outcome = quillmend::testsupport::CliOutcome;

const QString Folder = u"Personal Folders/Many"_s;

// Permissions do not bind root: as root, the commands run as "nobody", owner of the test's
// folder but not of a profile that is made read-only.
constexpr uid_t Nobody = 65534;

class StoreSafetyTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }

    QString profile() const { return mDir.filePath(u"profile"_s); }

    QProcessEnvironment environment() const
    {
        auto environment = quillmend::testsupport::cliEnvironment(mDir);
        environment.insert(u"QUILLMEND_PROFILE"_s, profile());
        return environment;
    }

    // Started, not waited for; `inChild` runs in the new process before the program.
    std::unique_ptr<QProcess> start(const QStringList &arguments,
                                    const std::function<void()> &inChild = {})
    {
        auto process = std::make_unique<QProcess>();
        if (inChild)
            process->setChildProcessModifier(inChild);
        process->setProcessEnvironment(environment());
        process->setStandardInputFile(QProcess::nullDevice());
        process->start(QStringLiteral(QUILLMEND_CLI), arguments);
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    Outcome run(const QStringList &arguments, const std::function<void()> &inChild = {})
    {
        auto process = start(arguments, inChild);
        return quillmend::testsupport::outcomeOf(*process, 300'000);
    }

    void setting(const QString &section, const QString &key, const QString &value)
    {
        ASSERT_EQ(run({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, section, key, value})
                      .exitCode,
                  0);
    }

    // Settings under which a run changes every contact that writeCards writes.
    void changeEveryContact()
    {
        for (const char *key : {"CheckBoxAssignNames", "CheckBoxNameSequence", "CheckBoxFileAs",
                                "CheckBoxDisplayAs", "CheckBoxAllEMails"})
            setting(u"Settings"_s, QString::fromLatin1(key), u"True"_s);
        setting(u"Settings"_s, u"CheckBoxAskTitle"_s, u"False"_s);
        setting(u"Settings"_s, u"ComboBoxFirstNameEnglish"_s, u"Lastname"_s);
        setting(u"Settings"_s, u"ComboBoxLastNameEnglish"_s, u"Firstname"_s);
        setting(u"Options"_s, u"ShowBackupWarning"_s, u"False"_s);
    }

    // `count` cards with UIDs, swapped and in lower case, so that a run changes each; `extra`
    // is a further line of each card.
    QString writeCards(const QString &name, int count, const QString &extra = {})
    {
        QFile cards(mDir.filePath(name));
        EXPECT_TRUE(cards.open(QIODevice::WriteOnly));
        for (int i = 0; i < count; ++i) {
            const QByteArray card =
                QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-%1\r\nN:%2;muster%1;;;\r\n"
                               "FN:x\r\nEMAIL:p%1@example.org\r\n%3END:VCARD\r\n")
                    .arg(i)
                    .arg(i % 2 ? u"hans"_s : u"maria"_s)
                    .arg(extra.isEmpty() ? QString() : extra + u"\r\n"_s)
                    .toUtf8();
            EXPECT_EQ(cards.write(card), card.size());
        }
        return cards.fileName();
    }

    // A demo profile with `count` contacts of writeCards in Folder.
    void makeProfile(int count)
    {
        ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
        const Outcome imported = run(
            {u"import"_s, u"--folder"_s, Folder, u"--create"_s, writeCards(u"cards.vcf"_s, count)});
        ASSERT_EQ(imported.exitCode, 0) << qPrintable(imported.err);
    }

    QList<QJsonObject> contactsOf(const QString &folder)
    {
        const Outcome listed = run({u"list"_s, u"--folder"_s, folder, u"--json"_s});
        EXPECT_EQ(listed.exitCode, 0) << qPrintable(listed.err);
        QList<QJsonObject> contacts;
        for (const QString &line : listed.out.split(u'\n', Qt::SkipEmptyParts))
            contacts.append(QJsonDocument::fromJson(line.toUtf8()).object());
        return contacts;
    }

    // The store files of the profile, by name.
    QStringList storeFiles() const
    {
        return QDir(profile()).entryList({u"*.qmstore"_s}, QDir::Files, QDir::Name);
    }

    QTemporaryDir mDir;
};

// The holder's process, as a refused writer names it.
bool namesProcess(const QString &message, qint64 pid)
{
    return message.contains(u"(process %1)"_s.arg(pid));
}

} // namespace

// Writers of one profile, one at a time.

TEST_F(StoreSafetyTest, AWriterWaitsForTheLockAndIsRefusedNamingItsHolder)
{
    makeProfile(3);
    const QString cards = writeCards(u"update.vcf"_s, 3, u"TITLE:Updated"_s);
    const QStringList import{u"import"_s, u"--folder"_s, Folder, cards};
    const QStringList writers[] = {
        import,
        {u"run"_s, u"--scope"_s, u"folder"_s, u"--folder"_s, Folder, u"--answers"_s, u"yes"_s},
        {u"sync"_s},
    };
    {
        const auto held = quillmend::store::ProfileLock::tryAcquire(profile(), u"the test"_s);
        ASSERT_TRUE(held.ok()) << qPrintable(held.error().description);
        for (const QStringList &writer : writers) {
            SCOPED_TRACE(writer.first().toStdString());
            QElapsedTimer waited;
            waited.start();
            const Outcome refused = run(writer);
            EXPECT_EQ(refused.exitCode, 1);
            EXPECT_TRUE(namesProcess(refused.err, ::getpid())) << qPrintable(refused.err);
            EXPECT_TRUE(refused.err.contains(u"the test"_s)) << qPrintable(refused.err);
            EXPECT_TRUE(refused.err.contains(u"waited 5 seconds"_s)) << qPrintable(refused.err);
            EXPECT_GE(waited.elapsed(), 4'500);
        }
    }
    // A lock given up while the writer waits lets it go on.
    auto held =
        std::make_optional(quillmend::store::ProfileLock::tryAcquire(profile(), u"the test"_s));
    ASSERT_TRUE(held->ok());
    auto importing = start(import);
    QThread::msleep(1'000);
    held.reset();
    const Outcome imported = quillmend::testsupport::outcomeOf(*importing);
    EXPECT_EQ(imported.exitCode, 0) << qPrintable(imported.err);
    EXPECT_TRUE(imported.out.contains(u"updated 3"_s)) << qPrintable(imported.out);
}

TEST_F(StoreSafetyTest, TwoImportsOfOneFileAtOnceImportEachCardOnce)
{
    constexpr int Cards = 1'000;
    makeProfile(1);
    const QString cards = writeCards(u"thousand.vcf"_s, Cards, u"TITLE:Imported"_s);
    auto first = start({u"import"_s, u"--folder"_s, Folder, cards});
    auto second = start({u"import"_s, u"--folder"_s, Folder, cards});
    const qint64 pids[] = {first->processId(), second->processId()};
    const Outcome outcomes[] = {quillmend::testsupport::outcomeOf(*first),
                                quillmend::testsupport::outcomeOf(*second)};
    int succeeded = 0;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        if (outcomes[i].exitCode == 0) {
            ++succeeded;
            continue;
        }
        // One that waited in vain names the other.
        EXPECT_EQ(outcomes[i].exitCode, 1);
        EXPECT_TRUE(namesProcess(outcomes[i].err, pids[1 - i])) << qPrintable(outcomes[i].err);
    }
    EXPECT_GE(succeeded, 1);
    const QList<QJsonObject> contacts = contactsOf(Folder);
    EXPECT_EQ(contacts.size(), Cards);
    for (const QJsonObject &contact : contacts)
        EXPECT_EQ(contact.value(u"JobTitle"_s).toString(), u"Imported"_s);
}

TEST_F(StoreSafetyTest, AnImportDuringARunIsNeitherLostNorOverwritten)
{
    constexpr int Cards = 1'000;
    makeProfile(Cards);
    changeEveryContact();
    const QString update = writeCards(u"update.vcf"_s, Cards, u"TITLE:Updated"_s);
    auto running = start({u"run"_s, u"--scope"_s, u"folder"_s, u"--folder"_s, Folder});
    const qint64 runPid = running->processId();
    // The run has read its first contacts.
    QThread::msleep(300);
    const Outcome imported = run({u"import"_s, u"--folder"_s, Folder, update});
    const Outcome ran = quillmend::testsupport::outcomeOf(*running);
    ASSERT_EQ(ran.exitCode, 0) << qPrintable(ran.err);
    ASSERT_TRUE(ran.err.contains(u"changed: %1"_s.arg(Cards))) << qPrintable(ran.err);
    const QList<QJsonObject> contacts = contactsOf(Folder);
    ASSERT_EQ(contacts.size(), Cards);
    if (imported.exitCode == 0) {
        // Whatever came first, nothing of the import is lost.
        EXPECT_TRUE(imported.out.contains(u"updated %1"_s.arg(Cards))) << qPrintable(imported.out);
        int lost = 0;
        for (const QJsonObject &contact : contacts)
            lost += contact.value(u"JobTitle"_s).toString() != u"Updated"_s;
        EXPECT_EQ(lost, 0);
    } else {
        // Or it was refused, naming the run, and changed nothing.
        EXPECT_EQ(imported.exitCode, 1);
        EXPECT_TRUE(namesProcess(imported.err, runPid)) << qPrintable(imported.err);
        EXPECT_TRUE(imported.err.contains(u"quillmend run"_s)) << qPrintable(imported.err);
        for (const QJsonObject &contact : contacts)
            EXPECT_FALSE(contact.contains(u"JobTitle"_s));
    }
}

// A damaged store.

TEST_F(StoreSafetyTest, ADamagedPageStopsARunOrPreviewInsteadOfAnEmptyOne)
{
    constexpr int Cards = 1'000;
    makeProfile(Cards);
    setting(u"Options"_s, u"ShowBackupWarning"_s, u"False"_s);
    // The default store, which holds Folder.
    const QString store = profile() + u"/personal-folders.qmstore"_s;
    ASSERT_FALSE(QFile::exists(store + u"-wal"_s)) << "the store was not closed cleanly";
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray sound = file.readAll();
    file.close();
    constexpr int PageSize = 4096;
    const int pages = int(sound.size() / PageSize);
    ASSERT_GT(pages, 100);

    QRandomGenerator random(20261214);
    int stopped = 0;
    // Page 1 holds the header, which opening reads; every other page is one a run may meet.
    for (int page = 2; page <= pages; page += std::max(1, pages / 20)) {
        SCOPED_TRACE(page);
        QByteArray damaged = sound;
        for (int i = 0; i < PageSize; ++i)
            damaged[(page - 1) * PageSize + i] = char(random.bounded(256));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(damaged), damaged.size());
        file.close();
        const QStringList preview{u"preview"_s,  u"--scope"_s, u"folder"_s,
                                  u"--folder"_s, Folder,       u"--json"_s};
        const Outcome previewed = run(preview);
        if (previewed.exitCode == 0) {
            // Damage the walk never meets (a free page, an index the run does not read): the
            // preview saw every contact.
            EXPECT_TRUE(previewed.err.contains(u"Processed contacts: %1,"_s.arg(Cards)))
                << qPrintable(previewed.err);
            continue;
        }
        ++stopped;
        EXPECT_EQ(previewed.exitCode, 1) << qPrintable(previewed.err);
        EXPECT_TRUE(previewed.err.contains(u"\"Personal Folders\""_s) ||
                    previewed.err.contains(store))
            << qPrintable(previewed.err);
        EXPECT_TRUE(previewed.err.contains(u"quillmend check"_s)) << qPrintable(previewed.err);
    }
    EXPECT_GT(stopped, 0);

    // A real run on a damaged store ends as failed, and is listed so.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(sound), sound.size());
    file.close();
    quillmend::testsupport::spoilItemsTable(store);
    if (HasFatalFailure())
        return;
    const Outcome ran = run({u"run"_s, u"--scope"_s, u"folder"_s, u"--folder"_s, Folder});
    EXPECT_EQ(ran.exitCode, 1) << qPrintable(ran.err);
    EXPECT_TRUE(ran.err.contains(u"quillmend check"_s)) << qPrintable(ran.err);
    const Outcome runs = run({u"runs"_s});
    EXPECT_FALSE(runs.out.contains(u"finished"_s)) << qPrintable(runs.out);
    EXPECT_TRUE(runs.out.contains(u"failed"_s)) << qPrintable(runs.out);
}

// Stores read and checked where nothing can be written.

namespace {

// Makes the profile's folder and files read-only and, as root, has the commands run as
// "nobody", who owns everything else of the test's folder.
std::function<void()> readOnlyProfile(const QTemporaryDir &dir, const QString &profile)
{
    std::function<void()> asUser;
    if (::geteuid() == 0) {
        QDirIterator all(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
        while (all.hasNext())
            EXPECT_EQ(::lchown(QFile::encodeName(all.next()).constData(), Nobody, Nobody), 0);
        EXPECT_EQ(::chown(QFile::encodeName(dir.path()).constData(), Nobody, Nobody), 0);
        asUser = [] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                ::_exit(125);
        };
    }
    QDirIterator files(profile, QDir::Files | QDir::Hidden);
    while (files.hasNext())
        EXPECT_EQ(::chmod(QFile::encodeName(files.next()).constData(), 0444), 0);
    EXPECT_EQ(::chmod(QFile::encodeName(profile).constData(), 0555), 0);
    return asUser;
}

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST_F(StoreSafetyTest, AStoreOfTheOlderLayoutIsReadInAReadOnlyProfile)
{
    ASSERT_EQ(run({u"init"_s}).exitCode, 0);
    // The older store beside the profile's own.
    const QString old = profile() + u"/old.qmstore"_s;
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLMEND_STORE_FIXTURES "/schema2.qmstore"), old));
    ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0644), 0);
    {
        QFile json(profile() + u"/profile.json"_s);
        ASSERT_TRUE(json.open(QIODevice::ReadOnly));
        QJsonObject object = QJsonDocument::fromJson(json.readAll()).object();
        json.close();
        QJsonArray stores = object.value(u"stores"_s).toArray();
        stores.append(u"old.qmstore"_s);
        object.insert(u"stores"_s, stores);
        ASSERT_TRUE(json.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray text = QJsonDocument(object).toJson();
        ASSERT_EQ(json.write(text), text.size());
    }
    const QByteArray before = digestOf(old);
    const auto asUser = readOnlyProfile(mDir, profile());
    const QString contacts = u"Alte Ordner/Kontakte"_s;

    const struct
    {
        const char *name;
        QStringList arguments;
        QString says;
    } reads[] = {
        {"folders", {u"folders"_s}, u"Partner"_s},
        {"list", {u"list"_s, u"--folder"_s, contacts}, u"  FirstName: Hans"_s},
        {"export",
         {u"export"_s, u"--folder"_s, contacts, mDir.filePath(u"out.vcf"_s)},
         u"Exported 3 "_s},
        {"preview",
         {u"preview"_s, u"--scope"_s, u"folder"_s, u"--folder"_s, contacts, u"--json"_s},
         u"Processed contacts: 3"_s},
    };
    for (const auto &read : reads) {
        SCOPED_TRACE(read.name);
        const Outcome got = run(read.arguments, asUser);
        EXPECT_EQ(got.exitCode, 0) << qPrintable(got.err);
        EXPECT_TRUE(QString(got.out + got.err).contains(read.says))
            << qPrintable(got.out + got.err);
        // Said once: the store is upgraded when it can be written.
        EXPECT_EQ(got.err.count(u"will be upgraded when it can be written"_s), 1)
            << qPrintable(got.err);
        EXPECT_TRUE(got.err.contains(old)) << qPrintable(got.err);
    }
    EXPECT_EQ(digestOf(old), before);
    EXPECT_EQ(QDir(profile()).entryList({u"old.qmstore*"_s}, QDir::Files | QDir::Hidden),
              QStringList{u"old.qmstore"_s});
}

TEST_F(StoreSafetyTest, CheckCallsASoundStoreSoundWhereNothingCanBeWritten)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const QStringList stores = storeFiles();
    ASSERT_EQ(stores.size(), 2);
    const auto expectSound = [&](const Outcome &checked) {
        EXPECT_EQ(checked.exitCode, 0) << qPrintable(checked.out + checked.err);
        for (const QString &store : stores)
            EXPECT_TRUE(checked.out.contains(store + u": ok (quick check)"_s))
                << qPrintable(checked.out);
        EXPECT_FALSE(checked.out.contains(u"damaged"_s) || checked.err.contains(u"damaged"_s));
        EXPECT_FALSE(checked.err.contains(u"backup"_s)) << qPrintable(checked.err);
    };

    // A full disk: no file may grow by a byte.
    {
        SCOPED_TRACE("full disk");
        expectSound(run({u"check"_s}, [] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit none{0, 0};
            ::setrlimit(RLIMIT_FSIZE, &none);
        }));
    }
    // A real full file system, where the machine lets the test mount one.
    const QString small = mDir.filePath(u"small"_s);
    ASSERT_TRUE(QDir().mkpath(small));
    if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=2m") == 0) {
        SCOPED_TRACE("full tmpfs");
        const QString copy = small + u"/profile"_s;
        ASSERT_TRUE(QDir().mkpath(copy));
        for (const QFileInfo &entry : QDir(profile()).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(entry.filePath(), copy + u'/' + entry.fileName()));
        QFile filler(small + u"/filler"_s);
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        auto process = std::make_unique<QProcess>();
        auto environment = this->environment();
        environment.insert(u"QUILLMEND_PROFILE"_s, copy);
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(QUILLMEND_CLI), {u"check"_s});
        expectSound(quillmend::testsupport::outcomeOf(*process));
        EXPECT_EQ(::umount(QFile::encodeName(small).constData()), 0);
    }
    // A read-only profile.
    {
        SCOPED_TRACE("read-only");
        expectSound(run({u"check"_s}, readOnlyProfile(mDir, profile())));
    }
}
