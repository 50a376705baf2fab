#include "settingsfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <sys/resource.h>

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

// A full disk for its lifetime: no file of this process may grow.
class FullDisk
{
public:
    FullDisk()
    {
        mOk = ::getrlimit(RLIMIT_FSIZE, &mBefore) == 0;
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = mBefore;
        full.rlim_cur = 0;
        mOk = mOk && ::setrlimit(RLIMIT_FSIZE, &full) == 0;
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &mBefore);
        std::signal(SIGXFSZ, mOldHandler);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    [[nodiscard]] bool isFull() const { return mOk; }

private:
    rlimit mBefore{};
    void (*mOldHandler)(int) = SIG_DFL;
    bool mOk = false;
};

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
        const SettingsSnapshot snapshot;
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
