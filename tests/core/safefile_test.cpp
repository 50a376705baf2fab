#include "core/safefile.h"

#include "../support/fulldisk.h"
#include "../support/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

unsigned modeOf(const QString &path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets the umask for its lifetime.
class Umask
{
public:
    explicit Umask(mode_t mask)
        : mBefore(::umask(mask))
    {}
    ~Umask() { ::umask(mBefore); }

private:
    mode_t mBefore;
};

} // namespace

// A full disk, made for real: a small tmpfs where this process may mount one, and the file
// size limit either way. The old file stays as it was, nothing else is left in its folder,
// and the failure names its cause.
TEST(SafeFileTest, AFailedWriteLeavesTheOldFileAndNamesTheCause)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray old = "the old content\n";
    const QByteArray larger(64 * 1024, 'n');

    struct Case
    {
        const char *name;
        QString folder;
        QString cause;
    };
    QList<Case> cases;
    SmallDisk disk(dir.filePath(u"tmpfs"_s), 256 * 1024);
    if (disk.isMounted())
        cases.append({"a full tmpfs", disk.folder(), u"No space left on device"_s});
    QDir().mkpath(dir.filePath(u"limited"_s));
    cases.append({"the file size limit", dir.filePath(u"limited"_s), u"File too large"_s});

    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const QString path = QDir(row.folder).filePath(u"profile.json"_s);
        writePlain(path, old);
        const QStringList before =
            QDir(row.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        Status replaced;
        Status created;
        if (disk.isMounted() && row.folder == disk.folder()) {
            ASSERT_TRUE(disk.fill());
            replaced = SafeFile::replace(path, larger);
            created = SafeFile::createNew(QDir(row.folder).filePath(u"new.vcf"_s), larger);
            disk.empty();
        } else {
            const FullDisk full(1024);
            ASSERT_TRUE(full.isFull());
            replaced = SafeFile::replace(path, larger);
            created = SafeFile::createNew(QDir(row.folder).filePath(u"new.vcf"_s), larger);
        }
        for (const Status &status : {replaced, created}) {
            ASSERT_FALSE(status.ok());
            EXPECT_EQ(status.error().kind, ErrorKind::WriteFailed);
            EXPECT_TRUE(status.error().description.contains(row.cause))
                << status.error().description.toStdString();
        }
        EXPECT_EQ(bytesOf(path), old);
        EXPECT_EQ(
            QDir(row.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            before);
    }
}

// Whatever is at the name already, also a link into a folder of somebody else's that leads
// nowhere yet, a new file is not made there and nothing is written through it.
TEST(SafeFileTest, ANewFileIsNeverMadeOverOrThroughWhatIsThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString elsewhere = dir.filePath(u"other-user/contacts.vcf"_s);
    QDir().mkpath(QFileInfo(elsewhere).absolutePath());
    const struct
    {
        const char *name;
        std::function<void(const QString &)> plant;
    } cases[] = {
        {"a dangling symbolic link",
         [&](const QString &path) { ASSERT_TRUE(QFile::link(elsewhere, path)); }},
        {"a file", [](const QString &path) { writePlain(path, "theirs"); }},
        {"a folder", [](const QString &path) { ASSERT_TRUE(QDir().mkdir(path)); }},
    };
    int number = 0;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(u"export-%1.vcf"_s.arg(++number));
        row.plant(path);
        const Status created = SafeFile::createNew(path, "BEGIN:VCARD\r\n");
        ASSERT_FALSE(created.ok());
        EXPECT_EQ(created.error().kind, ErrorKind::FileExists);
        EXPECT_FALSE(QFileInfo::exists(elsewhere));
        EXPECT_NE(bytesOf(path), QByteArray("BEGIN:VCARD\r\n"));
        const Status folder = SafeFile::makeNewFolder(path);
        ASSERT_FALSE(folder.ok());
        EXPECT_EQ(folder.error().kind, ErrorKind::FileExists);
    }
    // Only the planted entries and the other folder: no temporary file was left.
    EXPECT_EQ(
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        (QStringList{u"export-1.vcf"_s, u"export-2.vcf"_s, u"export-3.vcf"_s, u"other-user"_s}));

    // A link at the name of a file that is replaced is replaced itself, not followed.
    const QString settings = dir.filePath(u"settings.conf"_s);
    ASSERT_TRUE(QFile::link(elsewhere, settings));
    ASSERT_TRUE(SafeFile::replace(settings, "mine").ok());
    EXPECT_FALSE(QFileInfo(settings).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
}

// What is made is its user's alone whatever the umask; the umask's permissions only when asked.
TEST(SafeFileTest, FilesAndFoldersArePrivateUnlessTheUmaskIsAskedFor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Umask open(0);
    ASSERT_TRUE(SafeFile::createNew(dir.filePath(u"new.vcf"_s), "x").ok());
    ASSERT_TRUE(SafeFile::replace(dir.filePath(u"profile.json"_s), "x").ok());
    writePlain(dir.filePath(u"old.json"_s), "before");
    ::chmod(QFile::encodeName(dir.filePath(u"old.json"_s)).constData(), 0644);
    ASSERT_TRUE(SafeFile::replace(dir.filePath(u"old.json"_s), "x").ok());
    ASSERT_TRUE(SafeFile::makeNewFolder(dir.filePath(u"tree"_s)).ok());
    ASSERT_TRUE(SafeFile::makePrivatePath(dir.filePath(u"a/b/c"_s)).ok());
    for (const QString &file : {u"new.vcf"_s, u"profile.json"_s, u"old.json"_s})
        EXPECT_EQ(modeOf(dir.filePath(file)), 0600u) << file.toStdString();
    for (const QString &folder : {u"tree"_s, u"a"_s, u"a/b"_s, u"a/b/c"_s})
        EXPECT_EQ(modeOf(dir.filePath(folder)), 0700u) << folder.toStdString();

    const Umask usual(022);
    ASSERT_TRUE(
        SafeFile::createNew(dir.filePath(u"shared.vcf"_s), "x", FileAccess::UserUmask).ok());
    ASSERT_TRUE(SafeFile::makeNewFolder(dir.filePath(u"shared"_s), FileAccess::UserUmask).ok());
    EXPECT_EQ(modeOf(dir.filePath(u"shared.vcf"_s)), 0644u);
    EXPECT_EQ(modeOf(dir.filePath(u"shared"_s)), 0755u);
}
