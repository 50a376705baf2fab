#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A real small file system (tmpfs) on a new folder for its lifetime, where this process may
// mount one (as root, outside a container that forbids it); isMounted() says whether it could.
// Its writes fail with "No space left on device" once fill() has used it up.
class SmallDisk
{
public:
    SmallDisk(const QString &folder, qint64 bytes)
        : mFolder(folder)
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        mMounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                           options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mMounted)
            ::umount2(QFile::encodeName(mFolder).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    [[nodiscard]] bool isMounted() const { return mMounted; }
    [[nodiscard]] const QString &folder() const { return mFolder; }

    // Writes a filler file until the disk takes no more, then gives `leave` bytes back, so
    // that about that much room is left.
    bool fill(qint64 leave = 0)
    {
        const QByteArray path = QFile::encodeName(mFolder + QStringLiteral("/.filler"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        qint64 size = 0;
        for (;;) {
            const ssize_t written = ::write(fd, block.constData(), size_t(block.size()));
            if (written <= 0)
                break;
            size += written;
        }
        const bool full = errno == ENOSPC;
        const bool trimmed = ::ftruncate(fd, qMax<qint64>(0, size - leave)) == 0;
        ::close(fd);
        return full && trimmed;
    }
    // Gives all room back.
    void empty() { QFile::remove(mFolder + QStringLiteral("/.filler")); }

private:
    QString mFolder;
    bool mMounted = false;
};
