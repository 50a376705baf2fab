/*
 * Writes a file through a twin in the target's folder. The twin is created with O_EXCL and
 * O_NOFOLLOW under a random name, its mode is fixed, and it is written, synced and closed. It is
 * then renamed over the target, or linked in only where nothing is, and the folder is synced. Each
 * failing step unlinks the twin and turns errno into an Error through failure.
 */
#include "core/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

Error failure(const QString &path, int number)
{
    // Only EEXIST maps to FileExists; every other errno gives WriteFailed with the system's text.
    return Error{number == EEXIST ? ErrorKind::FileExists : ErrorKind::WriteFailed,
                 number == EEXIST
                     ? u"%1 exists already; it is not overwritten."_s.arg(path)
                     : u"Cannot write %1: %2"_s.arg(path, SafeFile::systemError(number))};
}

// Syncs the folder that holds `path`, so that a file's new name survives a crash as its data
// does. File systems that cannot sync a folder say so with EINVAL; their names are as durable
// as they get.
bool syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    // errno is kept across close, so the caller reports the fsync error and not one from close.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return synced;
}

// A private file beside `path` with a name nobody else has, created new; its file descriptor
// and name, or -1 with errno set.
std::pair<int, QByteArray> createTwin(const QString &path, FileAccess access)
{
    const QFileInfo target(path);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray base = QFile::encodeName(target.fileName());
    // Up to 100 random base-36 names are tried. Only a clash retries; any other error ends the
    // search at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = folder + "/." + base + ".new-" +
                                QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   SafeFile::fileMode(access));
        if (fd >= 0)
            return {fd, name};
        if (errno != EEXIST)
            return {-1, {}};
    }
    errno = EEXIST;
    return {-1, {}};
}

enum class Placing
{
    Replace,
    NewOnly
};

// Links a new file's twin in at `target` without replacing what is there. Where the file system
// cannot rename that way, a hard link does the same: it too fails on anything at the target.
bool linkNew(const QByteArray &twin, const QByteArray &target)
{
    if (::renameat2(AT_FDCWD, twin.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return true;
    // Only EINVAL or ENOSYS, the answers where RENAME_NOREPLACE is unsupported, fall back to link;
    // EEXIST and other errors fail here.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(twin.constData(), target.constData()) != 0)
        return false;
    ::unlink(twin.constData());
    return true;
}

Status write(const QString &path, const QByteArray &bytes, FileAccess access, Placing placing)
{
    const QByteArray target = QFile::encodeName(path);
    if (placing == Placing::NewOnly) {
        // A quick answer for what is there now; the placing below decides for good.
        struct stat existing
        {};
        // lstat does not follow links, so a dangling symbolic link also counts as something there.
        if (::lstat(target.constData(), &existing) == 0)
            return failure(path, EEXIST);
    }
    const auto [fd, twin] = createTwin(path, access);
    if (fd < 0)
        return failure(path, errno);
    // abandon closes the still-open descriptor and removes the twin before it reports; it is used
    // only while fd is open.
    const auto abandon = [&, fd = fd, twin = twin](int number) -> Status {
        if (fd >= 0)
            ::close(fd);
        ::unlink(twin.constData());
        return failure(path, number);
    };
    // The mode asked for, whatever the umask made of it.
    if (access == FileAccess::Private && ::fchmod(fd, SafeFile::fileMode(access)) != 0)
        return abandon(errno);
    if (!SafeFile::writeAll(fd, bytes.constData(), bytes.size()))
        return abandon(errno);
    if (::fsync(fd) != 0)
        return abandon(errno);
    // A failing close can mean lost data, so the twin is dropped rather than put in place.
    if (::close(fd) != 0) {
        const int number = errno;
        ::unlink(twin.constData());
        return failure(path, number);
    }
    // rename replaces whatever is at the target, a symbolic link included, without following it.
    const bool placed = placing == Placing::Replace
                            ? ::rename(twin.constData(), target.constData()) == 0
                            : linkNew(twin, target);
    if (!placed) {
        const int number = errno;
        ::unlink(twin.constData());
        return failure(path, number);
    }
    // A failing folder sync is reported, though the new file is already in place.
    if (!syncFolderOf(path))
        return failure(path, errno);
    return {};
}

} // namespace

Status SafeFile::replace(const QString &path, const QByteArray &bytes, FileAccess access)
{
    return write(path, bytes, access, Placing::Replace);
}

Status SafeFile::createNew(const QString &path, const QByteArray &bytes, FileAccess access)
{
    return write(path, bytes, access, Placing::NewOnly);
}

Status SafeFile::makeNewFolder(const QString &path, FileAccess access)
{
    if (::mkdir(QFile::encodeName(path).constData(), folderMode(access)) != 0) {
        const int number = errno;
        if (number == EEXIST)
            return Error{ErrorKind::FileExists,
                         u"%1 exists already; a new folder is needed."_s.arg(path)};
        return Error{ErrorKind::WriteFailed,
                     u"Cannot create the folder %1: %2"_s.arg(path, systemError(number))};
    }
    return {};
}

Status SafeFile::makePrivatePath(const QString &path)
{
    const QString absolute = QDir(path).absolutePath();
    QStringList missing;
    // Walks up from the path and collects each ancestor that is not yet a folder, outermost first.
    // It stops at the root, which is its own parent.
    for (QString folder = absolute; !QFileInfo(folder).isDir();) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString &folder : missing) {
        // EEXIST is accepted, so a folder made in the meantime does not fail; the check after the
        // loop catches a non-folder at the path itself.
        if (::mkdir(QFile::encodeName(folder).constData(), folderMode(FileAccess::Private)) != 0 &&
            errno != EEXIST)
            return Error{ErrorKind::WriteFailed,
                         u"Cannot create the folder %1: %2"_s.arg(folder, systemError())};
    }
    if (!QFileInfo(absolute).isDir())
        return Error{ErrorKind::WriteFailed,
                     u"Cannot create the folder %1: it is no folder"_s.arg(absolute)};
    return {};
}

bool SafeFile::writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        // EINTR retries the same write. A short write advances data and size: 10 bytes with 4
        // written leaves 6.
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

QString SafeFile::systemError()
{
    return systemError(errno);
}

QString SafeFile::systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

unsigned SafeFile::fileMode(FileAccess access)
{
    // Before the umask: open and mkdir reduce UserUmask's 0666 and 0777 by the process umask.
    return access == FileAccess::Private ? 0600 : 0666;
}

unsigned SafeFile::folderMode(FileAccess access)
{
    return access == FileAccess::Private ? 0700 : 0777;
}

} // namespace quillmend
