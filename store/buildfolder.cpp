/*
 * Creates a uniquely named, locked scratch folder beside its final place and lets the caller fill
 * it. The caller then either renames the whole folder into place or moves chosen entries out of
 * it; either way the target's folder is synced afterwards. The open descriptor mFd holds the flock
 * for the object's life, and mPlaced decides whether the destructor deletes the folder.
 */
#include "store/buildfolder.h"

#include "core/safefile.h"
#include "store/sqlite/storeopenmark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

QString patternOf(const QString &prefix)
{
    return u"."_s + prefix + u".partial-"_s;
}

// Syncs a folder's own entries so that a rename into it survives a crash; a file system that
// cannot sync a folder answers EINVAL, which counts as done.
bool syncFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

Error cannot(const QString &what, const QString &path)
{
    return Error{ErrorKind::WriteFailed,
                 u"Cannot %1 %2: %3"_s.arg(what, path, SafeFile::systemError())};
}

} // namespace

Result<BuildFolder> BuildFolder::make(const QString &parent, const QString &prefix)
{
    // mkdtemp rewrites the six trailing X in `name` in place, so afterwards the buffer holds the
    // real path.
    QByteArray name = QFile::encodeName(QDir(parent).filePath(patternOf(prefix))) + "XXXXXX";
    // mkdtemp makes the folder 0700 with a name nobody had.
    if (!::mkdtemp(name.data()))
        return cannot(u"create a folder in"_s, parent);
    const QString path = QFile::decodeName(name);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be locked is removed at once, since removeAbandoned would take it for a
    // dead build.
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const Error error = cannot(u"lock"_s, path);
        if (fd >= 0)
            ::close(fd);
        QDir(path).removeRecursively();
        return error;
    }
    return BuildFolder(path, fd);
}

void BuildFolder::removeAbandoned(const QString &parent, const QString &prefix)
{
    const QDir dir(parent);
    const QStringList found =
        dir.entryList({patternOf(prefix) + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : found) {
        const QString path = dir.filePath(name);
        // O_NOFOLLOW, together with the NoSymLinks filter, keeps the lock and the removal on real
        // folders; an entry that cannot be opened is left alone.
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A lock that can be had belongs to nobody: the build's process has ended.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QDir(path).removeRecursively();
        ::close(fd);
    }
}

// The moved-from object is marked placed and given no descriptor, so its destructor neither
// deletes nor closes anything.
BuildFolder::BuildFolder(BuildFolder &&other) noexcept
    : mPath(std::move(other.mPath))
    , mFd(other.mFd)
    , mPlaced(other.mPlaced)
{
    other.mFd = -1;
    other.mPlaced = true;
}

// The folder is removed while the lock is still held, so another process's removeAbandoned cannot
// lock it in between.
BuildFolder::~BuildFolder()
{
    if (!mPlaced && !mPath.isEmpty())
        QDir(mPath).removeRecursively();
    if (mFd >= 0)
        ::close(mFd);
}

QString BuildFolder::filePath(const QString &name) const
{
    return QDir(mPath).filePath(name);
}

Status BuildFolder::placeAs(const QString &target)
{
    // rename() puts a folder in the place of an empty one in one step, and refuses one that
    // holds anything.
    if (::rename(QFile::encodeName(mPath).constData(), QFile::encodeName(target).constData()) != 0)
        return cannot(u"put the new folder in place at"_s, target);
    // Set before the sync, since the folder has already left its old path whatever the sync
    // answers.
    mPlaced = true;
    if (!syncFolder(QFileInfo(target).absolutePath()))
        return cannot(u"sync the folder of"_s, target);
    return {};
}

Status BuildFolder::moveInto(const QString &target, const QStringList &names)
{
    const QDir into(target);
    for (const QString &name : names) {
        const QByteArray from = QFile::encodeName(filePath(name));
        const QByteArray to = QFile::encodeName(into.filePath(name));
        // RENAME_NOREPLACE refuses an existing name. Where the file system does not know the flag
        // (EINVAL), link, which also refuses an existing name, followed by unlink does the same.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) !=
                0 &&
            (errno != EINVAL || ::link(from.constData(), to.constData()) != 0 ||
             ::unlink(from.constData()) != 0))
            return cannot(u"move the new file to"_s, into.filePath(name));
    }
    if (!syncFolder(target))
        return cannot(u"sync the folder"_s, target);
    return {};
}

void removeStoreFiles(const QString &storePath)
{
    for (const QString &suffix : {u"-wal"_s, u"-shm"_s, u"-journal"_s})
        QFile::remove(storePath + suffix);
    QFile::remove(storePath);
    QFile::remove(StoreOpenMark::markPath(storePath));
}

} // namespace quillmend::store
