#include "settingsfixture.h"

#include "../support/fulldisk.h"

#include "core/readynotice.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

const QString Shared = App::Shared.toString();
const QString Temp = Section::Temp.toString();

QStringList setAsideFiles(const QString &folder)
{
    return QDir(folder).entryList({u"settings.conf.damaged-*"_s}, QDir::Files);
}

void writeRaw(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

using SettingsStoreTest = SettingsFixture;

TEST_F(SettingsStoreTest, AFullDiskNeitherEmptiesTheFileNorCountsAsSaved)
{
    ASSERT_TRUE(SaveSetting(Key::Runs, u"3"_s).ok());
    const QByteArray before = fileBytes(settingsPath());
    bool saved = true;
    {
        FullDisk disk;
        ASSERT_TRUE(disk.isFull());
        saved = SaveSetting(Key::Runs, u"4"_s).ok();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(fileBytes(settingsPath()), before);
    EXPECT_EQ(GetSetting(Key::Runs), u"3"_s);
}

TEST_F(SettingsStoreTest, AReadSeesWhatAnotherWriterStoredSince)
{
    SettingsStore otherProgram(settingsPath());
    EXPECT_FALSE(GetBoolSetting(Key::LockEvents));
    ASSERT_TRUE(otherProgram.setValue(Shared, Temp, u"LockEvents"_s, u"True"_s).ok());
    EXPECT_TRUE(GetBoolSetting(Key::LockEvents));
    ASSERT_TRUE(otherProgram.setValue(Shared, Temp, u"lockevents"_s, u"False"_s).ok());
    EXPECT_FALSE(GetBoolSetting(Key::LockEvents));
}

TEST_F(SettingsStoreTest, ADamagedFileIsReportedOnceSetAsideAndReadAsDefaults)
{
    QStringList problems;
    SettingsStore::setProblemHandler([&](const QString &message) { problems << message; });
    const QByteArray damaged("\x00\x01garbage\xff", 11);
    writeRaw(settingsPath(), damaged);

    EXPECT_TRUE(GetBoolSetting(Key::CheckBoxFileAs));
    EXPECT_EQ(GetSetting(Key::Selection), u"Selection"_s);
    EXPECT_TRUE(GetBoolSetting(Key::CheckBoxFileAs));

    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.first().contains(settingsPath()));
    const QStringList aside = setAsideFiles(QFileInfo(settingsPath()).absolutePath());
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(settingsPath()).absolutePath() + u'/' + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);

    // New settings go to a new file; the damaged one stays as it was.
    ASSERT_TRUE(SaveSetting(Key::CheckBoxFileAs, false).ok());
    EXPECT_FALSE(GetBoolSetting(Key::CheckBoxFileAs));
    EXPECT_EQ(setAsideFiles(QFileInfo(settingsPath()).absolutePath()).size(), 1);
    SettingsStore::setProblemHandler({});
}

TEST_F(SettingsStoreTest, AWriteKeepsTheGoodLinesOfAFileItHasNotReadYetAndSetsTheBadOneAside)
{
    QStringList problems;
    SettingsStore::setProblemHandler([&](const QString &message) { problems << message; });
    const QByteArray truncated = "; Orvel-Tools settings, format 1\n[Orvel-Tools\\Temp]\n"
                                 "LockedProgram=Other\nLock";
    writeRaw(settingsPath(), truncated);

    ASSERT_TRUE(SaveSetting(Key::Runs, u"4"_s).ok());
    EXPECT_EQ(problems.size(), 1);
    EXPECT_EQ(GetSetting(Key::Runs), u"4"_s);
    EXPECT_EQ(GetSetting(Key::LockedProgram), u"Other"_s);
    const QString folder = QFileInfo(settingsPath()).absolutePath();
    EXPECT_TRUE(setAsideFiles(folder).isEmpty());
    const QStringList aside = QDir(folder).entryList({u"settings.conf.bad-lines-*"_s}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(folder + u'/' + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().endsWith("\nLock\n"));
    SettingsStore::setProblemHandler({});
}

// One line that is not UTF-8 (another program wrote it in Latin-1) goes aside byte for byte;
// every other setting is kept, and the file is not moved aside as damaged.
TEST_F(SettingsStoreTest, ALineThatIsNotUtf8IsSetAsideAndTheOthersKept)
{
    QStringList problems;
    SettingsStore::setProblemHandler([&](const QString &message) { problems << message; });
    const QByteArray latin1Line = "Categories=B\xfcro";
    writeRaw(settingsPath(), "; Orvel-Tools settings, format 1\n[Orvel-Tools\\Temp]\n"
                             "LockedProgram=Other\n" +
                                 latin1Line + "\nRuns=7\n");

    EXPECT_EQ(GetSetting(Key::LockedProgram), u"Other"_s);
    EXPECT_EQ(GetSetting(Key::LockedProgram), u"Other"_s);
    EXPECT_EQ(problems.size(), 1);
    const QString folder = QFileInfo(settingsPath()).absolutePath();
    EXPECT_TRUE(setAsideFiles(folder).isEmpty());
    const QStringList aside = QDir(folder).entryList({u"settings.conf.bad-lines-*"_s}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(
        fileBytes(folder + u'/' + aside.first()).endsWith(QByteArray("\n" + latin1Line + "\n")));
    EXPECT_FALSE(fileBytes(settingsPath()).contains("B\xfcro"));
    SettingsStore::setProblemHandler({});
}

// The settings file and the folder made for it are their user's alone.
TEST_F(SettingsStoreTest, TheSettingsFileAndItsFolderArePrivate)
{
    const mode_t before = ::umask(0);
    const Status saved = SaveSetting(Key::Runs, u"4"_s);
    ::umask(before);
    ASSERT_TRUE(saved.ok());
    struct stat file
    {};
    struct stat folder
    {};
    ASSERT_EQ(::stat(QFile::encodeName(settingsPath()).constData(), &file), 0);
    ASSERT_EQ(
        ::stat(QFile::encodeName(QFileInfo(settingsPath()).absolutePath()).constData(), &folder),
        0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(SettingsStoreTest, BadLinesThatCannotBeSetAsideStayInTheFile)
{
    QStringList problems;
    SettingsStore::setProblemHandler([&](const QString &message) { problems << message; });
    const QByteArray content = "; Orvel-Tools settings, format 1\n[Orvel-Tools\\Temp]\n"
                               "LockedProgram=Other\nLock\n";
    writeRaw(settingsPath(), content);
    writeRaw(settingsPath() + u".lock"_s, {});

    // A full disk: neither the bad lines nor a new file can be written.
    QString read;
    bool saved = true;
    {
        FullDisk disk;
        ASSERT_TRUE(disk.isFull());
        read = GetSetting(Key::LockedProgram);
        saved = SaveSetting(Key::Runs, u"4"_s).ok();
    }

    EXPECT_EQ(read, u"Other"_s);
    EXPECT_FALSE(saved);
    EXPECT_EQ(fileBytes(settingsPath()), content);
    EXPECT_FALSE(problems.isEmpty());
    EXPECT_TRUE(QDir(QFileInfo(settingsPath()).absolutePath())
                    .entryList({u"settings.conf.bad-lines-*"_s}, QDir::Files)
                    .isEmpty());
    SettingsStore::setProblemHandler({});
}

TEST_F(SettingsStoreTest, ConcurrentWritersInOtherProcessesLoseNoUpdate)
{
    constexpr int PerWriter = 1000;
    QProcess first;
    QProcess second;
    first.start(QStringLiteral(SETTINGS_WRITER),
                {settingsPath(), u"first-"_s, QString::number(PerWriter)});
    second.start(QStringLiteral(SETTINGS_WRITER),
                 {settingsPath(), u"second-"_s, QString::number(PerWriter)});
    ASSERT_TRUE(first.waitForFinished(300'000));
    ASSERT_TRUE(second.waitForFinished(300'000));
    ASSERT_EQ(first.exitCode(), 0);
    ASSERT_EQ(second.exitCode(), 0);

    for (int i = 0; i < PerWriter; ++i) {
        for (const QString &prefix : {u"first-"_s, u"second-"_s}) {
            const QString key = prefix + QString::number(i);
            ASSERT_EQ(GetSetting(Shared, Temp, key), key);
        }
    }
}

TEST_F(SettingsStoreTest, ASnapshotReadsOneStateUntilItEnds)
{
    SettingsStore otherProgram(settingsPath());
    ASSERT_TRUE(SaveSetting(Key::CheckBoxFileAs, false).ok());
    {
        const SettingsSnapshot snapshot(Settings::store());
        EXPECT_FALSE(GetBoolSetting(Key::CheckBoxFileAs));
        ASSERT_TRUE(otherProgram
                        .setValue(App::Own.toString(), Section::Settings.toString(),
                                  u"CheckBoxFileAs"_s, u"True"_s)
                        .ok());
        EXPECT_FALSE(GetBoolSetting(Key::CheckBoxFileAs));
        // Its own writes are seen at once.
        ASSERT_TRUE(SaveSetting(Key::Runs, u"7"_s).ok());
        EXPECT_EQ(GetSetting(Key::Runs), u"7"_s);
    }
    EXPECT_TRUE(GetBoolSetting(Key::CheckBoxFileAs));
}

namespace {

enum class ChangeCheck
{
    Watch,
    // The watch's instance was the last file descriptor left, so no ring tells of its events:
    // every read reads them.
    WatchWithoutRing,
    // No inotify instance could be had: every read checks the file's stamp.
    NoInotifyInstance,
    // The settings file is a link to a file elsewhere, whose changes the folder does not show.
    SymbolicLink,
};

// For its lifetime this process can open no more than `left` further files.
class FileDescriptorsLeft
{
public:
    explicit FileDescriptorsLeft(int left)
    {
        const int lowestFree = ::dup(0);
        mOk = lowestFree >= 0 && ::close(lowestFree) == 0 &&
              ::getrlimit(RLIMIT_NOFILE, &mBefore) == 0;
        rlimit none = mBefore;
        none.rlim_cur = rlim_t(lowestFree + left);
        mOk = mOk && ::setrlimit(RLIMIT_NOFILE, &none) == 0;
    }
    ~FileDescriptorsLeft() { ::setrlimit(RLIMIT_NOFILE, &mBefore); }
    FileDescriptorsLeft(const FileDescriptorsLeft &) = delete;
    FileDescriptorsLeft &operator=(const FileDescriptorsLeft &) = delete;
    [[nodiscard]] bool isLimited() const { return mOk; }

private:
    rlimit mBefore{};
    bool mOk = false;
};

// Whether this machine gives a watch for the folder at all: an inotify instance is left, and
// the folder lies on one of the usual local file systems.
bool machineCanWatch(const QString &folder)
{
    const int probe = ::inotify_init1(IN_CLOEXEC);
    if (probe < 0)
        return false;
    ::close(probe);
    struct statfs fileSystem
    {};
    if (::statfs(QFile::encodeName(folder).constData(), &fileSystem) != 0)
        return false;
    const auto type = fileSystem.f_type;
    return type == 0xEF53 || type == 0x01021994 || type == 0x58465342 || type == 0x9123683E;
}

// Whether this machine's kernel gives this process an io_uring.
bool machineGivesRing()
{
    return ReadyNotice::create() != nullptr;
}

bool writeInOtherProcess(const QString &path, const QString &prefix)
{
    QProcess writer;
    writer.start(QStringLiteral(SETTINGS_WRITER), {path, prefix, u"1"_s});
    return writer.waitForFinished(60'000) && writer.exitStatus() == QProcess::NormalExit &&
           writer.exitCode() == 0;
}

} // namespace

// A run reads each contact's settings inside a hold; what another process writes between two
// contacts is read from the next one on, with a watch on the folder and without one.
TEST_F(SettingsStoreTest, WhatAnotherProcessWritesIsReadFromTheNextReadOn)
{
    using Check = FileChangeWatch::Check;
    const bool ring = machineGivesRing();
    const Check watched = ring ? Check::Notified : Check::ReadEachTime;
    struct Case
    {
        ChangeCheck check;
        Check expected;
        // Once the folder is made afresh, with a plain file.
        Check afterwards;
    };
    const Case cases[] = {
        {ChangeCheck::Watch, watched, watched},
        {ChangeCheck::WatchWithoutRing, Check::ReadEachTime, Check::ReadEachTime},
        {ChangeCheck::NoInotifyInstance, Check::None, Check::None},
        {ChangeCheck::SymbolicLink, Check::None, watched},
    };
    QString leftOut;
    for (const Case &row : cases) {
        SCOPED_TRACE(int(row.check));
        const QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(u"Orvel-Tools/settings.conf"_s);
        if (row.check != ChangeCheck::NoInotifyInstance && !machineCanWatch(dir.path())) {
            leftOut = u"no inotify watch can be had for %1 on this machine: the reads with a "
                      "watch are not tested"_s.arg(dir.path());
            continue;
        }
        if (row.check == ChangeCheck::SymbolicLink) {
            const QString target = dir.filePath(u"dotfiles/settings.conf"_s);
            ASSERT_TRUE(SettingsStore(target).setValue(Shared, Temp, u"Seen"_s, u"before"_s).ok());
            ASSERT_TRUE(QDir().mkpath(dir.filePath(u"Orvel-Tools"_s)));
            ASSERT_TRUE(QFile::link(target, path));
        } else {
            ASSERT_TRUE(SettingsStore(path).setValue(Shared, Temp, u"Seen"_s, u"before"_s).ok());
        }

        SettingsStore reader(path);
        const auto read = [&reader](const QString &key) {
            reader.hold();
            const std::optional<QString> value = reader.value(Shared, Temp, key);
            reader.release();
            return value.value_or(u"(none)"_s);
        };
        if (row.check == ChangeCheck::NoInotifyInstance ||
            row.check == ChangeCheck::WatchWithoutRing) {
            FileDescriptorsLeft limit(row.check == ChangeCheck::WatchWithoutRing ? 1 : 0);
            ASSERT_TRUE(limit.isLimited());
            // The file itself cannot be opened now, nor a watch or a ring past the limit.
            EXPECT_EQ(read(u"Seen"_s), u"(none)"_s);
        }
        EXPECT_EQ(read(u"Seen"_s), u"before"_s);
        EXPECT_EQ(reader.changeCheck(), row.expected);

        // Replaced by rename.
        ASSERT_TRUE(writeInOtherProcess(path, u"first-"_s));
        EXPECT_EQ(read(u"first-0"_s), u"first-0"_s);
        EXPECT_EQ(read(u"Seen"_s), u"before"_s);

        // Written in place, keeping its inode.
        writeRaw(QFileInfo(path).canonicalFilePath(),
                 "; Orvel-Tools settings, format 1\n[Orvel-Tools\\Temp]\nSeen=in place\n");
        EXPECT_EQ(read(u"Seen"_s), u"in place"_s);

        // Its folder removed with it, then made again by the next writer.
        ASSERT_TRUE(QDir(QFileInfo(path).absolutePath()).removeRecursively());
        EXPECT_EQ(read(u"Seen"_s), u"(none)"_s);
        ASSERT_TRUE(writeInOtherProcess(path, u"second-"_s));
        EXPECT_EQ(read(u"second-0"_s), u"second-0"_s);
        ASSERT_TRUE(writeInOtherProcess(path, u"third-"_s));
        EXPECT_EQ(read(u"third-0"_s), u"third-0"_s);
        EXPECT_EQ(read(u"first-0"_s), u"(none)"_s);
        // A folder made afresh is watched again.
        EXPECT_EQ(reader.changeCheck(), row.afterwards);
    }
    if (!ring)
        leftOut += u" This machine gives no io_uring: reads with one are not tested."_s;
    if (!leftOut.isEmpty())
        GTEST_SKIP() << qPrintable(leftOut);
}
