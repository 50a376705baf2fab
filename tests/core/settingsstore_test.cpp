#include "settingsfixture.h"

#include "../support/fulldisk.h"

#include "core/settingschangecheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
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

using Kind = SettingsChangeCheck::Kind;

bool writeInOtherProcess(const QString &path, const QString &prefix, int count = 1)
{
    QProcess writer;
    writer.start(QStringLiteral(SETTINGS_WRITER), {path, prefix, QString::number(count)});
    return writer.waitForFinished(60'000) && writer.exitStatus() == QProcess::NormalExit &&
           writer.exitCode() == 0;
}

// Waits until an outside editor's write must have been looked for.
void waitPastTheStatInterval()
{
    std::this_thread::sleep_for(SettingsChangeCheck::longestUnseen() +
                                std::chrono::milliseconds(2));
}

// An editor outside the program saves the file as most do: written aside, renamed over it.
void replaceAsAnEditorWould(const QString &path, const QByteArray &data)
{
    const QString aside = path + u".editor-tmp"_s;
    writeRaw(aside, data);
    ASSERT_TRUE(QFile::exists(aside));
    ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()),
              0);
}

std::optional<quint64> counterValue(const QString &settingsPath)
{
    const QByteArray bytes = fileBytes(SettingsChangeCheck::counterPath(settingsPath));
    quint64 value = 0;
    if (bytes.size() != sizeof value)
        return std::nullopt;
    std::memcpy(&value, bytes.constData(), sizeof value);
    return value;
}

enum class SettingsFileIs
{
    Plain,
    // A link to a file elsewhere, whose writers through the other name bump another counter.
    SymbolicLink,
};

} // namespace

// A run reads each contact's settings inside a hold; what another process of the program writes
// between two contacts is read from the next one on, what an outside editor writes once the
// stat interval has passed.
TEST_F(SettingsStoreTest, WhatAnotherProcessWritesIsReadFromTheNextReadOn)
{
    struct Case
    {
        SettingsFileIs file;
        Kind expected;
        // Once the folder is made afresh, with a plain file.
        Kind afterwards;
    };
    const Case cases[] = {
        {SettingsFileIs::Plain, Kind::Generation, Kind::Generation},
        {SettingsFileIs::SymbolicLink, Kind::StatEachTime, Kind::Generation},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(int(row.file));
        const QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(u"Orvel-Tools/settings.conf"_s);
        if (row.file == SettingsFileIs::SymbolicLink) {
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
        EXPECT_EQ(read(u"Seen"_s), u"before"_s);
        EXPECT_EQ(reader.changeCheck(), row.expected);

        // Replaced by rename.
        ASSERT_TRUE(writeInOtherProcess(path, u"first-"_s));
        EXPECT_EQ(read(u"first-0"_s), u"first-0"_s);
        EXPECT_EQ(read(u"Seen"_s), u"before"_s);

        // Written in place by an outside editor, keeping its inode.
        writeRaw(QFileInfo(path).canonicalFilePath(),
                 "; Orvel-Tools settings, format 1\n[Orvel-Tools\\Temp]\nSeen=in place\n");
        waitPastTheStatInterval();
        EXPECT_EQ(read(u"Seen"_s), u"in place"_s);

        // Its folder removed with it, then made again by the next writer.
        ASSERT_TRUE(QDir(QFileInfo(path).absolutePath()).removeRecursively());
        waitPastTheStatInterval();
        EXPECT_EQ(read(u"Seen"_s), u"(none)"_s);
        ASSERT_TRUE(writeInOtherProcess(path, u"second-"_s));
        EXPECT_EQ(read(u"second-0"_s), u"second-0"_s);
        ASSERT_TRUE(writeInOtherProcess(path, u"third-"_s));
        EXPECT_EQ(read(u"third-0"_s), u"third-0"_s);
        EXPECT_EQ(read(u"first-0"_s), u"(none)"_s);
        // The counter made afresh with the folder is the one read now.
        EXPECT_EQ(reader.changeCheck(), row.afterwards);
    }
}

// A program's write bumps the counter beside the file by one, and the counter file is private.
TEST_F(SettingsStoreTest, EveryWriteOfTheProgramBumpsTheCounterBesideTheFile)
{
    ASSERT_TRUE(SaveSetting(Key::Runs, u"1"_s).ok());
    const std::optional<quint64> before = counterValue(settingsPath());
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(writeInOtherProcess(settingsPath(), u"bumped-"_s, 3));
    EXPECT_EQ(counterValue(settingsPath()), *before + 3);
    ASSERT_TRUE(SaveSetting(Key::Runs, u"2"_s).ok());
    EXPECT_EQ(counterValue(settingsPath()), *before + 4);

    struct stat counter
    {};
    ASSERT_EQ(
        ::lstat(QFile::encodeName(SettingsChangeCheck::counterPath(settingsPath())).constData(),
                &counter),
        0);
    EXPECT_TRUE(S_ISREG(counter.st_mode));
    EXPECT_EQ(counter.st_mode & 0777, 0600u);
}

// Another process's bump is told by the next check, long before the stat interval would tell.
// (Where the machine is so slow that the interval passes meanwhile, it is told all the same.)
TEST(SettingsChangeCheckTest, ABumpIsToldByTheNextCheck)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"settings.conf"_s);
    writeRaw(path, "; Orvel-Tools settings, format 1\n");
    SettingsChangeCheck reader(path);
    SettingsChangeCheck writer(path);
    reader.attach();
    ASSERT_EQ(reader.kind(), Kind::Generation);
    reader.lookedAt();
    ASSERT_TRUE(writer.bump());
    EXPECT_TRUE(reader.mayHaveChanged());
    reader.lookedAt();
    ASSERT_TRUE(writer.bump());
    EXPECT_TRUE(reader.mayHaveChanged());
}

// An editor outside the program bumps no counter: what it saves is read once the stat interval
// has passed, whether it renames a new file over the old one or writes in place, also while
// the reader's counter keeps still.
TEST_F(SettingsStoreTest, AnOutsideEditorsSaveIsReadOnceTheStatIntervalHasPassed)
{
    ASSERT_TRUE(SaveSetting(Key::LockedProgram, u"Before"_s).ok());
    EXPECT_EQ(GetSetting(Key::LockedProgram), u"Before"_s);
    ASSERT_EQ(mStore->changeCheck(), Kind::Generation);
    const std::optional<quint64> counter = counterValue(settingsPath());

    replaceAsAnEditorWould(settingsPath(), "; Orvel-Tools settings, format 1\n[Orvel-Tools\\Temp]\n"
                                           "LockedProgram=Renamed\n");
    waitPastTheStatInterval();
    EXPECT_EQ(GetSetting(Key::LockedProgram), u"Renamed"_s);

    writeRaw(settingsPath(), "; Orvel-Tools settings, format 1\n[Orvel-Tools\\Temp]\n"
                             "LockedProgram=In place\n");
    waitPastTheStatInterval();
    EXPECT_EQ(GetSetting(Key::LockedProgram), u"In place"_s);
    EXPECT_EQ(counterValue(settingsPath()), counter);
    EXPECT_EQ(mStore->changeCheck(), Kind::Generation);
}

namespace {

enum class NoCounter
{
    // The folder cannot be written, so no counter can be made in it.
    ReadOnlyFolder,
    // A link at the counter's name is not followed: it could lead anywhere.
    CounterIsASymbolicLink,
    CounterIsAFolder,
    // Its size is no counter's; the file is left as it is.
    CounterOfAnotherSize,
    // Others could keep it from moving.
    CounterWritableByOthers,
    // Writes through the other name of the settings file bump another counter or none.
    SettingsFileIsASymbolicLink,
    SettingsFileHasASecondName,
};

// For its lifetime this thread no longer passes over file permissions, as root otherwise
// would: its capabilities to do so leave the effective set, and come back from the permitted
// one afterwards.
class PermissionsHold
{
public:
    PermissionsHold()
    {
        mOk = ::syscall(SYS_capget, &mHeader, mBefore) == 0;
        if (!mOk)
            return;
        __user_cap_data_struct without[2] = {mBefore[0], mBefore[1]};
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            without[capability / 32].effective &= ~(1u << (capability % 32));
        mOk = ::syscall(SYS_capset, &mHeader, without) == 0;
    }
    ~PermissionsHold()
    {
        if (mOk)
            ::syscall(SYS_capset, &mHeader, mBefore);
    }
    PermissionsHold(const PermissionsHold &) = delete;
    PermissionsHold &operator=(const PermissionsHold &) = delete;

private:
    __user_cap_header_struct mHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct mBefore[2]{};
    bool mOk = false;
};

// Whether this thread can make files in a folder without write permission.
bool writesPastPermissions(const QString &folder)
{
    const QString probe = folder + u"/probe"_s;
    QFile file(probe);
    const bool made = file.open(QIODevice::WriteOnly);
    file.close();
    QFile::remove(probe);
    return made;
}

} // namespace

// Where no counter can be had, every read compares the file's stamp: an outside editor's write
// is read at once, and what lies at the counter's name is left alone.
TEST_F(SettingsStoreTest, WithoutACounterEveryReadComparesTheStamp)
{
    const NoCounter cases[] = {
        NoCounter::ReadOnlyFolder,
        NoCounter::CounterIsASymbolicLink,
        NoCounter::CounterIsAFolder,
        NoCounter::CounterOfAnotherSize,
        NoCounter::CounterWritableByOthers,
        NoCounter::SettingsFileIsASymbolicLink,
        NoCounter::SettingsFileHasASecondName,
    };
    // Eight bytes, as a counter would hold: a link to it is still not taken.
    const QByteArray elsewhereBytes = "8 bytes.";
    const QByteArray odd = "twelve bytes";
    QString leftOut;
    for (const NoCounter row : cases) {
        SCOPED_TRACE(int(row));
        const QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath(u"Orvel-Tools"_s);
        const QString path = folder + u"/settings.conf"_s;
        const QString counter = SettingsChangeCheck::counterPath(path);
        const QString elsewhere = dir.filePath(u"elsewhere"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        writeRaw(path, "; Orvel-Tools settings, format 1\n[Orvel-Tools\\Temp]\nSeen=before\n");
        writeRaw(elsewhere, elsewhereBytes);
        switch (row) {
        case NoCounter::ReadOnlyFolder:
            ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            break;
        case NoCounter::CounterIsASymbolicLink:
            ASSERT_TRUE(QFile::link(elsewhere, counter));
            break;
        case NoCounter::CounterIsAFolder:
            ASSERT_TRUE(QDir().mkpath(counter));
            break;
        case NoCounter::CounterOfAnotherSize:
            writeRaw(counter, odd);
            break;
        case NoCounter::CounterWritableByOthers:
            writeRaw(counter, QByteArray(8, '\0'));
            ASSERT_TRUE(QFile::setPermissions(counter, QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::WriteOther));
            break;
        case NoCounter::SettingsFileIsASymbolicLink:
            ASSERT_TRUE(QFile::rename(path, elsewhere + u".conf"_s));
            ASSERT_TRUE(QFile::link(elsewhere + u".conf"_s, path));
            break;
        case NoCounter::SettingsFileHasASecondName:
            ASSERT_EQ(::link(QFile::encodeName(path).constData(),
                             QFile::encodeName(elsewhere + u".conf"_s).constData()),
                      0);
            break;
        }
        std::optional<PermissionsHold> permissions;
        if (row == NoCounter::ReadOnlyFolder)
            permissions.emplace();
        if (row == NoCounter::ReadOnlyFolder && writesPastPermissions(folder)) {
            leftOut = u"this process writes past permissions: the read-only folder is not "
                      "tested"_s;
            continue;
        }

        SettingsStore reader(path);
        const auto read = [&reader]() {
            reader.hold();
            const std::optional<QString> value = reader.value(Shared, Temp, u"Seen"_s);
            reader.release();
            return value.value_or(u"(none)"_s);
        };
        EXPECT_EQ(read(), u"before"_s);
        EXPECT_EQ(reader.changeCheck(), Kind::StatEachTime);

        // Written in place, as the editor's write through the other name would be; the length
        // changes, so that the stamp does even where the clock's step is coarse.
        writeRaw(QFileInfo(path).canonicalFilePath(),
                 "; Orvel-Tools settings, format 1\n[Orvel-Tools\\Temp]\nSeen=at once\n");
        EXPECT_EQ(read(), u"at once"_s);
        EXPECT_EQ(reader.changeCheck(), Kind::StatEachTime);

        EXPECT_EQ(fileBytes(elsewhere), elsewhereBytes);
        if (row == NoCounter::CounterOfAnotherSize) {
            EXPECT_EQ(fileBytes(counter), odd);
        }
        if (row == NoCounter::ReadOnlyFolder) {
            EXPECT_FALSE(QFile::exists(counter));
            permissions.reset();
            ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ExeOwner));
        }
    }
    if (!leftOut.isEmpty())
        GTEST_SKIP() << qPrintable(leftOut);
}
