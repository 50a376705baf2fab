#include "core/host/contactitem.h"
#include "core/host/folder.h"
#include "core/host/items.h"
#include "store/profilelock.h"
#include "store/storesession.h"

#include "../support/storedamage.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QDirIterator>

#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the command line with its own settings folder.
class CliFixture : public ::testing::Test
{
protected:
    // `inChild` runs in the started process before the program: limits, another user.
    Outcome run(const QStringList &arguments, const std::function<void()> &inChild = {})
    {
        QProcess process;
        if (inChild)
            process.setChildProcessModifier(inChild);
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CONFIG_HOME"_s, mDir.path());
        environment.insert(u"XDG_DATA_HOME"_s, mDir.filePath(u"data"_s));
        environment.insert(u"QUILLMEND_PROFILE"_s, mDir.filePath(u"profile"_s));
        environment.insert(u"QUILLMEND_MACHINE_CONFIG"_s,
                           QStringLiteral(QUILLMEND_BUILD_MACHINE_CONFIG));
        environment.insert(u"LANG"_s, u"C.UTF-8"_s);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QUILLMEND_CLI), arguments);
        EXPECT_TRUE(process.waitForFinished(60'000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QTemporaryDir mDir;
};

} // namespace

TEST_F(CliFixture, SettingsSetThenGetInOtherCapitals)
{
    EXPECT_EQ(run({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, u"Settings"_s,
                   u"CheckBoxFileAs"_s, u"False"_s})
                  .exitCode,
              0);
    const Outcome got = run(
        {u"settings"_s, u"get"_s, u"orvel-tools\\QUILLMEND"_s, u"settings"_s, u"checkboxfileas"_s});
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(got.out, u"False\n"_s);

    const Outcome listed = run({u"settings"_s, u"list"_s, u"Orvel-Tools"_s});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_TRUE(
        listed.out.contains(u"[Orvel-Tools\\Quillmend\\Settings]\nCheckBoxFileAs=False\n"_s))
        << qPrintable(listed.out);
}

TEST_F(CliFixture, GetOfAnUnwrittenKeyGivesTheTableDefaultOrFails)
{
    const Outcome known = run({u"settings"_s, u"get"_s, u"Orvel-Tools\\Quillmend"_s,
                               u"Processing"_s, u"ComboBoxSequenceEnglish"_s});
    EXPECT_EQ(known.exitCode, 0);
    EXPECT_EQ(known.out, u"Last, First\n"_s);

    const Outcome unknown = run({u"settings"_s, u"get"_s, u"App"_s, u"Section"_s, u"Key"_s});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains(u"is not set"_s));
}

TEST_F(CliFixture, ExitCodesForHelpVersionAndWrongUsage)
{
    const struct
    {
        const char *name;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {"help", {u"--help"_s}, 0},
        {"version", {u"--version"_s}, 0},
        {"nothing", {}, 2},
        {"unknown command", {u"frobnicate"_s}, 2},
        {"settings without verb", {u"settings"_s}, 2},
        {"get with too few words", {u"settings"_s, u"get"_s, u"A"_s}, 2},
    };
    for (const auto &row : cases)
        EXPECT_EQ(run(row.arguments).exitCode, row.exitCode) << row.name;
    EXPECT_TRUE(run({u"--version"_s}).out.startsWith(u"quillmend "_s));
}

TEST_F(CliFixture, ADamagedSettingsFileIsNamedAndKeptAside)
{
    QDir().mkpath(mDir.filePath(u"Orvel-Tools"_s));
    QFile file(mDir.filePath(u"Orvel-Tools/settings.conf"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\n");
    file.close();

    const Outcome got = run(
        {u"settings"_s, u"get"_s, u"Orvel-Tools\\Quillmend"_s, u"Settings"_s, u"CheckBoxFileAs"_s});
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(got.out, u"True\n"_s);
    EXPECT_TRUE(got.err.contains(file.fileName())) << qPrintable(got.err);
    EXPECT_EQ(QDir(mDir.filePath(u"Orvel-Tools"_s))
                  .entryList({u"settings.conf.damaged-*"_s}, QDir::Files)
                  .size(),
              1);
}

namespace {

QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST_F(CliFixture, PreviewPrintsTheReportAndChangesNothing)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const QString before = run({u"list"_s, u"--json"_s}).out;

    const Outcome preview = run({u"preview"_s, u"--scope"_s, u"outlook"_s, u"--print"_s});
    EXPECT_EQ(preview.exitCode, 0) << qPrintable(preview.err);
    const QString path = preview.out.section(u'\n', 0, 0);
    EXPECT_TRUE(path.endsWith(u"Orvel-Tools/Quillmend/Quillmend(001).txt"_s)) << qPrintable(path);
    EXPECT_TRUE(preview.out.contains(u"o Selection:\t\tAll contacts in Outlook\r\n"_s));
    EXPECT_TRUE(preview.out.contains(u"Processed contacts:\t"_s));
    EXPECT_EQ(fileText(path), preview.out.section(u'\n', 1));
    EXPECT_EQ(run({u"list"_s, u"--json"_s}).out, before);
}

TEST_F(CliFixture, AVersion9ProfileNamedByTheOptionPreviewsItsFolders)
{
    // The profile is named only by the option; the environment's profile does not exist.
    const QString profile = mDir.filePath(u"nine"_s);
    {
        quillmend::store::StoreSession::CreateOptions options;
        options.versionText = u"9.0.0.2711"_s;
        auto session = quillmend::store::StoreSession::create(profile, options);
        ASSERT_TRUE(session.ok()) << qPrintable(session.error().description);
        auto contacts =
            session.value()->GetDefaultFolder(quillmend::host::DefaultFolder::Contacts).value();
        auto contact = std::dynamic_pointer_cast<quillmend::host::ContactItem>(
            contacts->Items().value()->Add().value());
        ASSERT_TRUE(contact->setFirstName(u"Hans"_s).ok());
        ASSERT_TRUE(contact->setLastName(u"Müller"_s).ok());
        ASSERT_TRUE(contact->Save().ok());
    }

    const Outcome preview = run({u"preview"_s, u"--profile"_s, profile, u"--scope"_s, u"folder"_s});
    EXPECT_EQ(preview.exitCode, 0) << qPrintable(preview.err);
    EXPECT_FALSE(preview.err.contains(u"folderpath"_s)) << qPrintable(preview.err);
    EXPECT_TRUE(preview.err.contains(u"Processed contacts: 1,"_s)) << qPrintable(preview.err);
}

TEST_F(CliFixture, RunAsksItsSafetyQuestionsAndNothingAnsweredIsNo)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const QString before = run({u"list"_s, u"--json"_s}).out;

    // Unanswered, the question about all contacts is answered no: cancelled, nothing changed.
    const Outcome declined = run({u"run"_s, u"--scope"_s, u"outlook"_s});
    EXPECT_EQ(declined.exitCode, 3) << qPrintable(declined.err);
    EXPECT_TRUE(declined.err.contains(u"Do you really want to change all contacts in Outlook?"_s));
    EXPECT_EQ(run({u"list"_s, u"--json"_s}).out, before);

    const Outcome changed =
        run({u"run"_s, u"--scope"_s, u"outlook"_s, u"--answers"_s, u"yes,yes"_s});
    EXPECT_EQ(changed.exitCode, 0) << qPrintable(changed.err);
    const QString after = run({u"list"_s, u"--json"_s}).out;
    EXPECT_NE(after, before);
    // A second preview finds nothing more to change.
    const Outcome again = run({u"preview"_s, u"--scope"_s, u"outlook"_s, u"--print"_s});
    EXPECT_TRUE(again.out.contains(u"Contacts to change:\t0\r\n"_s)) << qPrintable(again.out);
}

TEST_F(CliFixture, RunOptionsAreChecked)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const struct
    {
        const char *name;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {"unknown scope", {u"preview"_s, u"--scope"_s, u"everything"_s}, 2},
        {"select without ids", {u"preview"_s, u"--select"_s}, 2},
        {"words without select", {u"preview"_s, u"stray"_s}, 2},
        {"unknown folder", {u"preview"_s, u"--folder"_s, u"Nowhere/Else"_s}, 1},
        {"unknown entry id",
         {u"preview"_s, u"--scope"_s, u"selection"_s, u"--select"_s, u"00"_s},
         1},
        {"mail folder", {u"preview"_s, u"--folder"_s, u"Personal Folders/Deleted Items"_s}, 1},
        {"both display keys", {u"preview"_s, u"--name-only"_s, u"--email-only"_s}, 1},
    };
    for (const auto &row : cases)
        EXPECT_EQ(run(row.arguments).exitCode, row.exitCode) << row.name;
}

TEST_F(CliFixture, OnlyOneRunAtATimeChangesAProfile)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const auto held = quillmend::store::ProfileLock::tryAcquire(mDir.filePath(u"profile"_s));
    ASSERT_TRUE(held.ok());

    const Outcome second = run({u"run"_s, u"--answers"_s, u"yes,yes"_s});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains(u"Another run (process "_s)) << qPrintable(second.err);
    // A preview changes nothing and may run beside it.
    EXPECT_EQ(run({u"preview"_s, u"--scope"_s, u"folder"_s}).exitCode, 0);
}

TEST_F(CliFixture, EveryRunEndsInItsEndState)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    // The second run finds nothing left to change; it still ends as finished.
    for (int round = 1; round <= 2; ++round) {
        const Outcome changed =
            run({u"run"_s, u"--scope"_s, u"folder"_s, u"--answers"_s, u"yes,yes"_s});
        EXPECT_EQ(changed.exitCode, 0) << "round " << round << qPrintable(changed.err);
        EXPECT_TRUE(changed.err.contains(u"Contacts will be changed - finished!"_s))
            << "round " << round << qPrintable(changed.err);
    }
}

namespace {

const QString Folder = u"Personal Folders/Many"_s;
constexpr int Cards = 300;

// A disk that is full beyond this many bytes of any file the process writes, as `ulimit -f`
// makes it: the write that crosses the limit is cut short, the next one refused.
std::function<void()> diskFullAfter(rlim_t bytes)
{
    return [bytes] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
}

class FillingDiskFixture : public CliFixture
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
        QFile cards(mDir.filePath(u"cards.vcf"_s));
        ASSERT_TRUE(cards.open(QIODevice::WriteOnly));
        for (int i = 0; i < Cards; ++i)
            cards.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Muster%1;Anna;;;\r\n"
                                       "FN:Anna Muster%1\r\nEND:VCARD\r\n")
                            .arg(i)
                            .toUtf8());
        mCards = cards.fileName();
    }

    void setting(const QString &section, const QString &key, const QString &value)
    {
        ASSERT_EQ(run({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, section, key, value})
                      .exitCode,
                  0);
    }

    // Every contact of the folder by entry ID, without the time of its last change.
    QMap<QString, QJsonObject> contacts()
    {
        const Outcome listed = run({u"list"_s, u"--folder"_s, Folder, u"--json"_s});
        EXPECT_EQ(listed.exitCode, 0) << qPrintable(listed.err);
        QMap<QString, QJsonObject> byId;
        for (const QString &line : listed.out.split(u'\n', Qt::SkipEmptyParts)) {
            QJsonObject contact = QJsonDocument::fromJson(line.toUtf8()).object();
            contact.remove(u"LastModificationTime"_s);
            byId.insert(contact.value(u"EntryID"_s).toString(), contact);
        }
        return byId;
    }

    QString mCards;
};

int countedChanges(const QString &err)
{
    const qsizetype at = err.indexOf(u"changed: "_s);
    return at < 0 ? -1 : err.mid(at + 9).section(u'\n', 0, 0).toInt();
}

} // namespace

TEST_F(FillingDiskFixture, ARunStopsAtTheFirstFailedSaveAndCountsOnlyWhatWasWritten)
{
    ASSERT_EQ(run({u"import"_s, u"--folder"_s, Folder, mCards}).exitCode, 0);
    setting(u"Options"_s, u"ShowBackupWarning"_s, u"False"_s);
    setting(u"Processing"_s, u"ComboBoxSequenceEnglish"_s, u"First, Last"_s);
    const QMap<QString, QJsonObject> before = contacts();
    ASSERT_EQ(before.size(), Cards);

    const QStringList runArguments{u"run"_s, u"--folder"_s, Folder, u"--scope"_s, u"folder"_s};
    const Outcome failed = run(runArguments, diskFullAfter(64 * 1024));
    EXPECT_EQ(failed.exitCode, 1) << qPrintable(failed.err);
    EXPECT_TRUE(failed.err.contains(u"quillmend run: The contact \""_s)) << qPrintable(failed.err);
    EXPECT_TRUE(failed.err.contains(u"in the store \"Personal Folders\" could not be saved"_s))
        << qPrintable(failed.err);
    EXPECT_TRUE(failed.err.contains(u"database or disk is full"_s) ||
                failed.err.contains(u"disk I/O error"_s))
        << qPrintable(failed.err);
    const int counted = countedChanges(failed.err);
    EXPECT_GT(counted, 0) << qPrintable(failed.err);
    EXPECT_LT(counted, Cards);

    // With room again, the run finishes the rest.
    const QMap<QString, QJsonObject> after = contacts();
    const Outcome finished = run(runArguments);
    EXPECT_EQ(finished.exitCode, 0) << qPrintable(finished.err);
    EXPECT_EQ(countedChanges(finished.err), Cards - counted);
    const QMap<QString, QJsonObject> done = contacts();

    // Every contact was whole after the failed run, as it was or as the run leaves it, and the
    // summary counted those that had changed.
    ASSERT_EQ(after.size(), Cards);
    int changed = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        ASSERT_NE(done.value(it.key()), before.value(it.key())) << qPrintable(it.key());
        if (*it == before.value(it.key()))
            continue;
        ++changed;
        EXPECT_EQ(*it, done.value(it.key())) << qPrintable(it.key());
    }
    EXPECT_EQ(changed, counted);
}

TEST_F(FillingDiskFixture, AnImportStopsAtTheFirstFailedSaveWithOneMessage)
{
    const Outcome failed =
        run({u"import"_s, u"--folder"_s, Folder, mCards}, diskFullAfter(64 * 1024));
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.err.count(u"quillmend import: "_s), 1) << qPrintable(failed.err);
    EXPECT_TRUE(failed.err.contains(mCards)) << qPrintable(failed.err);
    EXPECT_TRUE(failed.out.contains(u"the import stopped"_s)) << qPrintable(failed.out);
    const int imported = failed.out.section(u"Imported "_s, 1).section(u' ', 0, 0).toInt();
    EXPECT_GT(imported, 0) << qPrintable(failed.out);
    EXPECT_LT(imported, Cards);
    EXPECT_EQ(contacts().size(), imported);
}

namespace {

// Permissions do not bind root: as root, the commands run as "nobody", owner of the test's
// folder but not of a profile that is made read-only.
constexpr uid_t Nobody = 65534;

void setModes(const QString &profile, mode_t folderMode, mode_t fileMode)
{
    QDirIterator files(profile, QDir::Files | QDir::Hidden);
    while (files.hasNext())
        ASSERT_EQ(::chmod(QFile::encodeName(files.next()).constData(), fileMode), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(profile).constData(), folderMode), 0);
}

} // namespace

TEST_F(CliFixture, AReadOnlyProfileIsReadListedPreviewedAndExportedButNotChanged)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const QString profile = mDir.filePath(u"profile"_s);
    std::function<void()> asUser;
    if (::geteuid() == 0) {
        QDirIterator all(mDir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
        while (all.hasNext())
            ASSERT_EQ(::lchown(QFile::encodeName(all.next()).constData(), Nobody, Nobody), 0);
        ASSERT_EQ(::chown(QFile::encodeName(mDir.path()).constData(), Nobody, Nobody), 0);
        asUser = [] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                ::_exit(125);
        };
    }
    const QString before = run({u"list"_s, u"--json"_s}, asUser).out;
    ASSERT_FALSE(before.isEmpty());
    setModes(profile, 0555, 0444);
    const QStringList files = QDir(profile).entryList(QDir::AllEntries | QDir::Hidden);

    const struct
    {
        const char *name;
        QStringList arguments;
        int exitCode;
        QString says;
    } cases[] = {
        {"folders", {u"folders"_s}, 0, u"Contacts"_s},
        {"list", {u"list"_s}, 0, u"  FirstName: "_s},
        {"preview",
         {u"preview"_s, u"--scope"_s, u"outlook"_s, u"--print"_s},
         0,
         u"Processed contacts:"_s},
        {"export",
         {u"export"_s, u"--folder"_s, u"Personal Folders/Contacts"_s, mDir.filePath(u"out.vcf"_s)},
         0,
         u"Exported "_s},
        {"run",
         {u"run"_s, u"--scope"_s, u"outlook"_s, u"--answers"_s, u"yes,yes"_s},
         1,
         u"is read-only"_s},
        {"import",
         {u"import"_s, u"--folder"_s, u"Personal Folders/Contacts"_s, mDir.filePath(u"out.vcf"_s)},
         1,
         u"is read-only"_s},
    };
    for (const auto &row : cases) {
        const Outcome got = run(row.arguments, asUser);
        EXPECT_EQ(got.exitCode, row.exitCode) << row.name << ": " << qPrintable(got.err);
        EXPECT_TRUE(QString(got.out + got.err).contains(row.says))
            << row.name << ": " << qPrintable(got.out + got.err);
    }
    // Nothing was made in the profile's folder, and its contacts are as they were.
    EXPECT_EQ(QDir(profile).entryList(QDir::AllEntries | QDir::Hidden), files);
    EXPECT_EQ(run({u"list"_s, u"--json"_s}, asUser).out, before);
    setModes(profile, 0755, 0644);
}

TEST_F(CliFixture, CheckNamesEachStoreAndFailsWhenOneIsDamaged)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const QStringList stores =
        QDir(mDir.filePath(u"profile"_s)).entryList({u"*.qmstore"_s}, QDir::Files, QDir::Name);
    ASSERT_EQ(stores.size(), 2);
    const QString damaged = mDir.filePath(u"profile/"_s + stores.first());

    const struct
    {
        const char *name;
        QStringList arguments;
        QString kind;
    } checks[] = {
        {"quick", {u"check"_s}, u"(quick check)"_s},
        {"full", {u"check"_s, u"--full"_s}, u"(full check)"_s},
    };
    for (const auto &check : checks) {
        SCOPED_TRACE(check.name);
        const Outcome sound = run(check.arguments);
        EXPECT_EQ(sound.exitCode, 0) << qPrintable(sound.err);
        for (const QString &store : stores)
            EXPECT_TRUE(sound.out.contains(store + u": ok "_s + check.kind))
                << qPrintable(sound.out);
    }

    quillmend::testsupport::spoilItemsTable(damaged);
    if (HasFatalFailure())
        return;
    for (const auto &check : checks) {
        SCOPED_TRACE(check.name);
        const Outcome found = run(check.arguments);
        EXPECT_EQ(found.exitCode, 1);
        EXPECT_TRUE(found.out.contains(damaged + u": damaged "_s + check.kind))
            << qPrintable(found.out);
        EXPECT_TRUE(found.out.contains(stores.last() + u": ok "_s + check.kind))
            << qPrintable(found.out);
        EXPECT_TRUE(found.err.contains(u"1 of 2 stores are damaged"_s)) << qPrintable(found.err);
    }
    EXPECT_EQ(run({u"check"_s, u"extra"_s}).exitCode, 2);
}
