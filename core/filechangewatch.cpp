#include "core/filechangewatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace quillmend {

namespace {

// Everything that changes what stat() tells of the file: replaced by rename or moved away,
// written in place, touched, created, removed. The folder's own removal or move ends the
// watch, as the path then names another folder or none.
constexpr uint32_t WatchedEvents = IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE | IN_MODIFY |
                                   IN_CREATE | IN_DELETE | IN_ATTRIB | IN_DELETE_SELF |
                                   IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t WatchLost =
    IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

// File systems whose every change passes through this machine's kernel. On network and FUSE
// file systems inotify sees only this machine's writes, while a settings file in a shared
// home folder is also written by the same user's processes elsewhere.
bool isLocalFileSystem(__fsword_t type)
{
    constexpr __fsword_t Local[] = {
        0xEF53,     // ext2, ext3, ext4
        0x58465342, // xfs
        0x9123683E, // btrfs
        0x01021994, // tmpfs
        0xF2F52010, // f2fs
        0x2FC12FC1, // zfs
        0xCA451A4E, // bcachefs
        0x794C7630, // overlayfs
    };
    for (const __fsword_t local : Local) {
        if (type == local)
            return true;
    }
    return false;
}

} // namespace

FileChangeWatch::FileChangeWatch(const QString &filePath)
{
    // A relative path names another file once the process changes its folder; it is not
    // watched.
    if (QDir::isRelativePath(filePath))
        return;
    const QFileInfo info(filePath);
    mEncodedFilePath = QFile::encodeName(filePath);
    mEncodedFolder = QFile::encodeName(info.absolutePath());
    mEncodedName = QFile::encodeName(info.fileName());
}

FileChangeWatch::~FileChangeWatch()
{
    // The ring goes first: its request holds the inotify instance.
    mNotice.reset();
    if (mInotify >= 0)
        ::close(mInotify);
}

bool FileChangeWatch::start()
{
    if (mWatch >= 0)
        return true;
    if (mInotifyRefused || mEncodedName.isEmpty())
        return false;
    if (mInotify < 0) {
        mInotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (mInotify < 0) {
            mInotifyRefused = true;
            return false;
        }
    }
    struct statfs fileSystem
    {};
    if (::statfs(mEncodedFolder.constData(), &fileSystem) != 0 ||
        !isLocalFileSystem(fileSystem.f_type))
        return false;
    mWatch = ::inotify_add_watch(mInotify, mEncodedFolder.constData(), WatchedEvents);
    if (mWatch < 0)
        return false;
    if (fileCanChangeUnseen()) {
        stop();
        return false;
    }
    armNotice();
    return true;
}

FileChangeWatch::Check FileChangeWatch::check() const
{
    if (mWatch < 0)
        return Check::None;
    return mNotice ? Check::Notified : Check::ReadEachTime;
}

bool FileChangeWatch::mayHaveChanged()
{
    if (mWatch < 0)
        return true;
    if (mNotice) {
        switch (mNotice->state()) {
        case ReadyNotice::State::Waiting:
            return false;
        case ReadyNotice::State::Ready:
            break;
        case ReadyNotice::State::Unknown:
            // Not armed or cancelled: the events are read each time from now on.
            mNotice.reset();
            mNoticeRefused = true;
            break;
        }
    }
    const bool changed = drainEvents();
    // Armed after the read: events queued since then answer it at once.
    if (mWatch >= 0)
        armNotice();
    return changed;
}

// A ring that cannot be had or armed is not asked for again, as with the inotify instance.
void FileChangeWatch::armNotice()
{
    if (mNoticeRefused)
        return;
    if (!mNotice)
        mNotice = ReadyNotice::create();
    if (!mNotice || !mNotice->arm(mInotify)) {
        mNotice.reset();
        mNoticeRefused = true;
    }
}

bool FileChangeWatch::drainEvents()
{
    // Room for at least one event with the longest name.
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    bool lost = false;
    for (;;) {
        const ssize_t length = ::read(mInotify, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (length <= 0) {
            changed = lost = true;
            break;
        }
        for (const char *at = buffer; at < buffer + length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            at += sizeof(inotify_event) + event->len;
            // What is still queued of an earlier watch (its removal above all) says nothing
            // of this one.
            if (event->wd != mWatch && !(event->mask & IN_Q_OVERFLOW))
                continue;
            if (event->mask & WatchLost)
                changed = lost = true;
            else if (event->len > 0 && std::strcmp(event->name, mEncodedName.constData()) == 0)
                changed = true;
        }
    }
    // A file replaced by a link to another one changes where the link points, not here.
    if (lost || (changed && fileCanChangeUnseen()))
        stop();
    return changed;
}

// A symbolic link, whose target changes elsewhere, or a file with a second hard link, which a
// write through the other name changes without an event in this folder.
bool FileChangeWatch::fileCanChangeUnseen() const
{
    struct stat info
    {};
    if (::lstat(mEncodedFilePath.constData(), &info) != 0)
        return false;
    return S_ISLNK(info.st_mode) || info.st_nlink > 1;
}

void FileChangeWatch::stop()
{
    if (mWatch < 0)
        return;
    // Fails harmlessly when the kernel has dropped the watch already.
    ::inotify_rm_watch(mInotify, mWatch);
    mWatch = -1;
}

} // namespace quillmend
