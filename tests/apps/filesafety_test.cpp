// The files the command line writes, with real faults: a full disk (a small tmpfs where this
// process may mount one, and the file size limit of `ulimit -f` with its signal as the shell
// leaves it), a link planted at an export's name, a folder made in advance, a killed init.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "../support/clienvironment.h"
#include "../support/smalldisk.h"

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace Qt::StringLiterals;
using quillmend::testsupport::CliOutcome;

namespace {

unsigned modeOf(const QString &path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// How the child starts: with a file size limit and SIGXFSZ as a shell leaves it (its default
// action ends the process), and with a umask.
struct ChildSetup
{
    std::optional<rlim_t> fileSizeLimit;
    mode_t umask = 022;
    QString dataHome; // where the reports go, when not below the test's folder
};

class FileSafetyCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        mProfile = mDir.filePath(u"profile"_s);
    }

    CliOutcome run(const QStringList &arguments, const ChildSetup &setup = {})
    {
        QProcess process;
        QProcessEnvironment environment = quillmend::testsupport::cliEnvironment(mDir);
        if (!setup.dataHome.isEmpty())
            environment.insert(u"XDG_DATA_HOME"_s, setup.dataHome);
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setChildProcessModifier([setup] {
            std::signal(SIGXFSZ, SIG_DFL);
            ::umask(setup.umask);
            if (setup.fileSizeLimit) {
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = *setup.fileSizeLimit;
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
        });
        // The settings are the user's, not the profile's.
        process.start(QStringLiteral(QUILLMEND_CLI),
                      arguments.first() == u"settings"_s
                          ? arguments
                          : arguments + QStringList{u"--profile"_s, mProfile});
        EXPECT_TRUE(process.waitForFinished(120'000));
        CliOutcome outcome{process.exitStatus() == QProcess::CrashExit ? 128 + process.exitCode()
                                                                       : process.exitCode(),
                           QString::fromUtf8(process.readAllStandardOutput()),
                           QString::fromUtf8(process.readAllStandardError())};
        return outcome;
    }

    // A profile with `count` cards in Contacts.
    void makeProfile(int count = 3)
    {
        const CliOutcome init = run({u"init"_s});
        ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
        const QString cards = mDir.filePath(u"cards.vcf"_s);
        QFile file(cards);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int number = 0; number < count; ++number) {
            file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Weber;Anna;;;\r\nFN:Anna Weber\r\nUID:u" +
                       QByteArray::number(number) + "\r\nNOTE:" + QByteArray(60, 'n') +
                       "\r\nEND:VCARD\r\n");
        }
        file.close();
        const CliOutcome imported =
            run({u"import"_s, u"--folder"_s, u"Personal Folders/Contacts"_s, cards});
        ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    }

    [[nodiscard]] QString reportFolder() const
    {
        return mDir.filePath(u"data/Orvel-Tools/Quillmend"_s);
    }

    QTemporaryDir mDir;
    QString mProfile;
};

} // namespace

// An export that cannot be written whole fails with exit code 1, names the cause and leaves
// nothing: no empty .vcf file, no tree with empty cards. A file size limit ends nothing with
// its signal: the write fails as on a full disk. (The limit lets the store be opened: its
// shared-memory file takes 32 KiB; the book's file is larger.)
TEST_F(FileSafetyCliTest, AnExportOnAFullDiskFailsAndLeavesNothing)
{
    makeProfile(400);
    SmallDisk disk(mDir.filePath(u"disk"_s), 1024 * 1024);
    struct Case
    {
        const char *name;
        QString target;
        ChildSetup setup;
        QString cause;
    };
    QList<Case> cases;
    if (disk.isMounted()) {
        for (const QString &target : {u"contacts.vcf"_s, u"tree"_s})
            cases.append({"a full tmpfs",
                          QDir(disk.folder()).filePath(target),
                          {},
                          u"No space left on device"_s});
    }
    cases.append({"ulimit -f 32", mDir.filePath(u"limited.vcf"_s),
                  ChildSetup{rlim_t(32768), 022, {}}, u"File too large"_s});
    for (const Case &row : cases) {
        SCOPED_TRACE(std::string(row.name) + " " + row.target.toStdString());
        const QString folder = QFileInfo(row.target).absolutePath();
        const QStringList before = entriesOf(folder);
        if (disk.isMounted() && folder == disk.folder()) {
            ASSERT_TRUE(disk.fill());
        }
        const CliOutcome exported = run(
            {u"export"_s, u"--folder"_s, u"Personal Folders/Contacts"_s, row.target}, row.setup);
        disk.empty();
        EXPECT_EQ(exported.exitCode, 1) << exported.err.toStdString();
        EXPECT_FALSE(exported.out.contains(u"Exported"_s)) << exported.out.toStdString();
        EXPECT_TRUE(exported.err.contains(row.cause)) << exported.err.toStdString();
        EXPECT_EQ(entriesOf(folder), before);
    }
}

// An export goes neither through a link another user planted at its name (leading into their
// folder) nor into a folder made in advance; nothing is written there.
TEST_F(FileSafetyCliTest, AnExportRefusesAPlantedLinkAndAFolderMadeInAdvance)
{
    makeProfile();
    const QString theirs = mDir.filePath(u"other-user"_s);
    ASSERT_TRUE(QDir().mkpath(theirs));
    const struct
    {
        const char *name;
        QString target;
        std::function<void(const QString &)> plant;
    } cases[] = {
        {"a dangling link at the file", mDir.filePath(u"contacts.vcf"_s),
         [&](const QString &path) {
             ASSERT_TRUE(QFile::link(QDir(theirs).filePath(u"stolen.vcf"_s), path));
         }},
        {"a link at the tree's folder", mDir.filePath(u"tree"_s),
         [&](const QString &path) { ASSERT_TRUE(QFile::link(theirs, path)); }},
        {"an empty folder made in advance", mDir.filePath(u"premade"_s),
         [](const QString &path) { ASSERT_TRUE(QDir().mkdir(path)); }},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        row.plant(row.target);
        const CliOutcome exported =
            run({u"export"_s, u"--folder"_s, u"Personal Folders/Contacts"_s, row.target});
        EXPECT_EQ(exported.exitCode, 1) << exported.out.toStdString();
        EXPECT_TRUE(exported.err.contains(u"exists already"_s)) << exported.err.toStdString();
        EXPECT_TRUE(entriesOf(theirs).isEmpty());
    }
    EXPECT_TRUE(entriesOf(mDir.filePath(u"premade"_s)).isEmpty());
}

// What the program makes is its user's alone, whatever the umask; an export takes the umask's
// permissions when asked to.
TEST_F(FileSafetyCliTest, WhatTheProgramMakesIsPrivate)
{
    const ChildSetup open{std::nullopt, 0, {}};
    ASSERT_EQ(run({u"init"_s}, open).exitCode, 0);
    ASSERT_EQ(run({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, u"Options"_s,
                   u"CheckBoxDeletePreviewFiles"_s, u"False"_s},
                  open)
                  .exitCode,
              0);
    const CliOutcome preview = run({u"preview"_s, u"--scope"_s, u"folder"_s}, open);
    ASSERT_EQ(preview.exitCode, 0) << preview.err.toStdString();
    const QString report = preview.out.trimmed();
    ASSERT_TRUE(QFileInfo::exists(report)) << preview.out.toStdString();
    ASSERT_EQ(run({u"export"_s, u"--folder"_s, u"Personal Folders/Contacts"_s,
                   mDir.filePath(u"private.vcf"_s)},
                  open)
                  .exitCode,
              0);
    ASSERT_EQ(
        run({u"export"_s, u"--folder"_s, u"Personal Folders"_s, mDir.filePath(u"tree"_s)}, open)
            .exitCode,
        0);

    QStringList files{QDir(mProfile).filePath(u"profile.json"_s), report,
                      mDir.filePath(u"config/Orvel-Tools/settings.conf"_s),
                      mDir.filePath(u"private.vcf"_s)};
    for (const QString &file : entriesOf(mProfile))
        files.append(QDir(mProfile).filePath(file));
    for (const QString &file : files) {
        if (QFileInfo(file).isFile()) {
            EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
        }
    }
    for (const QString &folder : {mProfile, reportFolder(), mDir.filePath(u"data/Orvel-Tools"_s),
                                  mDir.filePath(u"config/Orvel-Tools"_s), mDir.filePath(u"tree"_s),
                                  mDir.filePath(u"tree/Contacts"_s)})
        EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();

    const ChildSetup usual{std::nullopt, 022, {}};
    ASSERT_EQ(run({u"export"_s, u"--keep-umask"_s, u"--folder"_s, u"Personal Folders/Contacts"_s,
                   mDir.filePath(u"shared.vcf"_s)},
                  usual)
                  .exitCode,
              0);
    ASSERT_EQ(run({u"export"_s, u"--keep-umask"_s, u"--folder"_s, u"Personal Folders"_s,
                   mDir.filePath(u"shared"_s)},
                  usual)
                  .exitCode,
              0);
    EXPECT_EQ(modeOf(mDir.filePath(u"shared.vcf"_s)), 0644u);
    EXPECT_EQ(modeOf(mDir.filePath(u"shared"_s)), 0755u);
    EXPECT_EQ(modeOf(mDir.filePath(u"shared/Contacts"_s)), 0755u);
}

// A preview whose report cannot be written (its folder on a full tmpfs) fails and leaves no
// report; with "delete preview files" on, a preview removes the reports before its own;
// `reports --prune` removes them all or by age.
TEST_F(FileSafetyCliTest, PreviewReportsAreRemovedAndNoneIsLeftByAFailure)
{
    makeProfile();
    SmallDisk disk(mDir.filePath(u"disk"_s), 1024 * 1024);
    if (disk.isMounted()) {
        const QString full = disk.folder();
        ASSERT_TRUE(QDir().mkpath(full + u"/Orvel-Tools/Quillmend"_s));
        ASSERT_TRUE(disk.fill());
        const CliOutcome failed =
            run({u"preview"_s, u"--scope"_s, u"folder"_s}, ChildSetup{{}, 022, full});
        disk.empty();
        EXPECT_EQ(failed.exitCode, 1) << failed.err.toStdString();
        EXPECT_TRUE(failed.err.contains(u"No space left on device"_s)) << failed.err.toStdString();
        EXPECT_TRUE(QDir(full + u"/Orvel-Tools/Quillmend"_s).isEmpty());
    }

    const auto previewReport = [&] {
        const CliOutcome preview = run({u"preview"_s, u"--scope"_s, u"folder"_s});
        EXPECT_EQ(preview.exitCode, 0) << preview.err.toStdString();
        return QFileInfo(preview.out.trimmed()).fileName();
    };
    // By the desk's setting, on unless turned off.
    const QString first = previewReport();
    EXPECT_EQ(QDir(reportFolder()).entryList(QDir::Files), QStringList{first});
    const QString second = previewReport();
    EXPECT_EQ(QDir(reportFolder()).entryList(QDir::Files), QStringList{second});
    ASSERT_EQ(run({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, u"Options"_s,
                   u"CheckBoxDeletePreviewFiles"_s, u"False"_s})
                  .exitCode,
              0);
    const QString third = previewReport();
    EXPECT_EQ(QDir(reportFolder()).entryList(QDir::Files).size(), 2);

    // By age, and all.
    QFile old(QDir(reportFolder()).filePath(second));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-3),
                                QFileDevice::FileModificationTime));
    old.close();
    const CliOutcome listed = run({u"reports"_s});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_TRUE(listed.out.contains(reportFolder())) << listed.out.toStdString();
    EXPECT_TRUE(listed.out.contains(third)) << listed.out.toStdString();
    const CliOutcome byAge = run({u"reports"_s, u"--prune"_s, u"--older-than"_s, u"2"_s});
    EXPECT_EQ(byAge.exitCode, 0) << byAge.err.toStdString();
    EXPECT_TRUE(byAge.out.contains(u"Removed 1 reports"_s)) << byAge.out.toStdString();
    EXPECT_EQ(QDir(reportFolder()).entryList(QDir::Files), QStringList{third});
    EXPECT_EQ(run({u"reports"_s, u"--prune"_s}).exitCode, 0);
    EXPECT_TRUE(QDir(reportFolder()).entryList(QDir::Files).isEmpty());
}

// A run under `ulimit -f` is not killed by the signal: its save fails like one on a full
// disk, it ends with its summary and exit code 1, and `runs` lists it as failed. (32 KiB:
// the store opens, its log takes the run's first saves and no more.)
TEST_F(FileSafetyCliTest, ARunOverTheFileSizeLimitFailsAndIsListedAsFailed)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const CliOutcome ran = run({u"run"_s, u"--scope"_s, u"folder"_s, u"--answer"_s, u"yes"_s},
                               ChildSetup{rlim_t(32768), 022, {}});
    EXPECT_EQ(ran.exitCode, 1) << ran.err.toStdString();
    EXPECT_TRUE(ran.err.contains(u"Processed contacts"_s)) << ran.err.toStdString();
    EXPECT_TRUE(ran.err.contains(u"could not be saved"_s)) << ran.err.toStdString();
    const CliOutcome runs = run({u"runs"_s});
    EXPECT_EQ(runs.exitCode, 0);
    EXPECT_TRUE(runs.out.contains(u"failed"_s)) << runs.out.toStdString();
    EXPECT_FALSE(runs.out.contains(u"unfinished"_s)) << runs.out.toStdString();
}

// An init killed at any moment leaves a whole profile or none: never a store that no profile
// lists. What a killed one left is gone after the next init.
TEST_F(FileSafetyCliTest, AKilledInitLeavesNoStoreBehind)
{
    for (int delay : {0, 5, 10, 20, 40}) {
        SCOPED_TRACE(delay);
        QDir(mProfile).removeRecursively();
        QProcess process;
        process.setProcessEnvironment(quillmend::testsupport::cliEnvironment(mDir));
        process.start(QStringLiteral(QUILLMEND_CLI), {u"init"_s, u"--profile"_s, mProfile});
        ASSERT_TRUE(process.waitForStarted());
        QThread::msleep(delay);
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished();
        const bool whole = QFileInfo::exists(QDir(mProfile).filePath(u"profile.json"_s));
        const QStringList stores =
            QDir(mProfile).entryList({u"*.qmstore"_s}, QDir::Files | QDir::Hidden);
        if (whole)
            EXPECT_EQ(stores.size(), 1);
        else
            EXPECT_TRUE(stores.isEmpty()) << stores.join(u' ').toStdString();
        if (!whole) {
            ASSERT_EQ(run({u"init"_s}).exitCode, 0);
            EXPECT_EQ(entriesOf(mDir.path()).filter(u"partial"_s), QStringList{});
        }
    }
}
