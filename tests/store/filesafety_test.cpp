#include "store/profile.h"
#include "store/storesession.h"

#include "../support/fulldisk.h"
#include "../support/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmend;
using namespace quillmend::store;
using namespace Qt::StringLiterals;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

unsigned modeOf(const QString &path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A disk with little room: a tmpfs filled up to `free` bytes where this process may mount one,
// else the file size limit at `free` bytes (no file may grow beyond it). Either way, for the
// lifetime of the object.
class LittleRoom
{
public:
    LittleRoom(SmallDisk &disk, qint64 free)
        : mDisk(disk)
    {
        if (disk.isMounted())
            mReady = disk.fill(free);
        else
            mReady = mLimit.emplace(rlim_t(free)).isFull();
    }
    ~LittleRoom()
    {
        if (mDisk.isMounted())
            mDisk.empty();
    }
    [[nodiscard]] bool isReady() const { return mReady; }

private:
    SmallDisk &mDisk;
    std::optional<FullDisk> mLimit;
    bool mReady = false;
};

class FileSafetyTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }
    // Where the profile of a test of a full disk goes: on the small disk where it could be
    // mounted.
    [[nodiscard]] QString useDisk()
    {
        mDisk.emplace(mDir.filePath(u"disk"_s), 4 * 1024 * 1024);
        return mDisk->isMounted() ? mDisk->folder() : mDir.path();
    }

    QTemporaryDir mDir;
    std::optional<SmallDisk> mDisk;
};

} // namespace

// Saving the profile on a disk without room leaves profile.json as it was, never empty, and
// says why.
TEST_F(FileSafetyTest, AProfileThatCannotBeSavedStaysAsItWas)
{
    const QString directory = QDir(useDisk()).filePath(u"profile"_s);
    auto session = StoreSession::create(directory, {});
    ASSERT_TRUE(session.ok()) << session.error().description.toStdString();
    const QString path = QDir(directory).filePath(Profile::FileName.toString());
    const QByteArray before = bytesOf(path);
    Profile changed = (*session)->profile();
    changed.categoryMasterList = QString(20'000, u'c');

    Status saved;
    {
        const LittleRoom room(*mDisk, 0);
        ASSERT_TRUE(room.isReady());
        saved = changed.save();
    }
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.error().description.contains(mDisk->isMounted() ? u"No space left on device"_s
                                                                      : u"File too large"_s))
        << saved.error().description.toStdString();
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_TRUE(Profile::load(directory).ok());
}

// A store is added whole or not at all, at every amount of room left: on a failure the profile
// is as before and no store file, log or open mark is left in its folder.
TEST_F(FileSafetyTest, AddingAStoreIsAllOrNothingAtAnyRoomLeft)
{
    const QString place = useDisk();
    int failed = 0;
    int made = 0;
    for (qint64 free = 0; free <= 160 * 1024; free += 8 * 1024) {
        SCOPED_TRACE(free);
        const QString directory = QDir(place).filePath(u"profile-%1"_s.arg(free / 1024));
        auto session = StoreSession::create(directory, {});
        ASSERT_TRUE(session.ok()) << session.error().description.toStdString();
        const QString path = QDir(directory).filePath(Profile::FileName.toString());
        const QByteArray before = bytesOf(path);
        const QStringList entries = entriesOf(directory);

        Result<host::FolderPtr> added = Error{ErrorKind::OperationFailed, u"not added yet"_s};
        {
            const LittleRoom room(*mDisk, free);
            ASSERT_TRUE(room.isReady());
            added = (*session)->addStore(u"Second"_s);
        }
        if (added.ok()) {
            ++made;
            const Result<Profile> profile = Profile::load(directory);
            ASSERT_TRUE(profile.ok());
            ASSERT_EQ(profile->stores.size(), 2);
            EXPECT_TRUE(QFileInfo::exists(profile->storePath(profile->stores.last())));
        } else {
            ++failed;
            EXPECT_EQ(bytesOf(path), before);
            EXPECT_EQ(entriesOf(directory), entries);
        }
        session->reset();
        QDir(directory).removeRecursively();
    }
    // The range holds both: stores that could not be made and stores that could.
    EXPECT_GT(failed, 0);
    EXPECT_GT(made, 0);
}

// A profile is made in a folder of its own and put in its place last: what a killed attempt
// left (its folder, unlocked since its process ended) is removed by the next one; one whose
// maker still runs is left alone.
TEST_F(FileSafetyTest, ANewProfileRemovesWhatAKilledOneLeftAndNothingElse)
{
    const QString directory = mDir.filePath(u"profile"_s);
    const QString killed = mDir.filePath(u".profile.partial-Killed"_s);
    const QString running = mDir.filePath(u".profile.partial-Running"_s);
    for (const QString &build : {killed, running}) {
        ASSERT_TRUE(QDir().mkpath(build));
        QFile store(QDir(build).filePath(u"personal-folders.qmstore"_s));
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    }
    const int lock = ::open(QFile::encodeName(running).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    auto session = StoreSession::create(directory, {});
    ::close(lock);
    ASSERT_TRUE(session.ok()) << session.error().description.toStdString();
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(running));
    EXPECT_EQ(entriesOf(mDir.path()), (QStringList{u".profile.partial-Running"_s, u"profile"_s}));
    EXPECT_EQ((*session)->profile().stores, QStringList{u"personal-folders.qmstore"_s});
}

// A profile whose making fails leaves nothing: no folder, no store, no profile file.
TEST_F(FileSafetyTest, AProfileThatCannotBeFilledIsNotLeft)
{
    const QString directory = mDir.filePath(u"profile"_s);
    auto session = StoreSession::create(directory, {}, [](StoreSession &) -> Status {
        return Error{ErrorKind::WriteFailed, u"the import failed"_s};
    });
    ASSERT_FALSE(session.ok());
    EXPECT_EQ(session.error().description, u"the import failed"_s);
    EXPECT_TRUE(entriesOf(mDir.path()).isEmpty())
        << entriesOf(mDir.path()).join(u' ').toStdString();

    // Into an existing empty folder and one that holds a file of the user's.
    for (const bool withFile : {false, true}) {
        SCOPED_TRACE(withFile);
        QDir(directory).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(directory));
        if (withFile) {
            QFile notes(QDir(directory).filePath(u"notes.txt"_s));
            ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        }
        const QStringList before = entriesOf(directory);
        auto refused = StoreSession::create(directory, {}, [](StoreSession &) -> Status {
            return Error{ErrorKind::WriteFailed, u"the import failed"_s};
        });
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(entriesOf(directory), before);
        auto made = StoreSession::create(directory, {});
        ASSERT_TRUE(made.ok()) << made.error().description.toStdString();
        EXPECT_TRUE(Profile::exists(directory));
        made->reset();
    }
}

// The profile's folder, its file, its stores and their logs and marks are their user's alone,
// whatever the umask.
TEST_F(FileSafetyTest, AProfileAndItsStoresArePrivate)
{
    const QString directory = mDir.filePath(u"new/profile"_s);
    const mode_t before = ::umask(0);
    auto session = StoreSession::create(directory, {});
    ASSERT_TRUE(session.ok()) << session.error().description.toStdString();
    auto second = (*session)->addStore(u"Second"_s);
    ::umask(before);
    ASSERT_TRUE(second.ok()) << second.error().description.toStdString();

    EXPECT_EQ(modeOf(mDir.filePath(u"new"_s)), 0700u);
    EXPECT_EQ(modeOf(directory), 0700u);
    const QStringList files = entriesOf(directory);
    EXPECT_TRUE(files.contains(u"second.qmstore-wal"_s)) << files.join(u' ').toStdString();
    for (const QString &file : files)
        EXPECT_EQ(modeOf(QDir(directory).filePath(file)), 0600u) << file.toStdString();
}
