#pragma once

#include "core/readynotice.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace quillmend {

// Tells whether a file may have changed without a path lookup: an inotify watch on the file's
// folder for the file's name, which sees it replaced by rename, written in place, touched,
// created or removed. Where the kernel gives an io_uring, a question costs no system call at
// all (the ring tells when the watch has events to read); elsewhere it costs one non-blocking
// read().
//
// Where no watch can be had (no inotify instance left, a folder that does not exist yet, a
// file system whose changes by other machines inotify would not see, a file that is a
// symbolic link), the file may always have changed: the caller checks its stamp each time, as
// it would without a watch.
class FileChangeWatch
{
public:
    explicit FileChangeWatch(const QString &filePath);
    ~FileChangeWatch();
    FileChangeWatch(const FileChangeWatch &) = delete;
    FileChangeWatch &operator=(const FileChangeWatch &) = delete;

    // Starts the watch unless it runs; whether it runs now. Call it before reading the file's
    // stamp, so that a change between the two is not lost.
    bool start();
    [[nodiscard]] bool isWatching() const { return mWatch >= 0; }

    enum class Check
    {
        // No watch: the caller checks the file's stamp each time.
        None,
        // A read() of the watch's events each time.
        ReadEachTime,
        // The ring tells when there are events: no system call while there are none.
        Notified,
    };
    [[nodiscard]] Check check() const;

    // Whether the file may have changed since the watch started or since the last call that
    // answered so; always true without a watch. An event queue that overflowed or a watch the
    // kernel dropped (its folder removed or moved) counts as a change and ends the watch.
    [[nodiscard]] bool mayHaveChanged();

private:
    [[nodiscard]] bool drainEvents();
    [[nodiscard]] bool fileCanChangeUnseen() const;
    void stop();
    void armNotice();

    QByteArray mEncodedFilePath;
    QByteArray mEncodedFolder;
    QByteArray mEncodedName;
    int mInotify = -1;
    int mWatch = -1;
    // An instance that could not be had once is not asked for again: the limits that refused
    // it rarely change while a process runs, and every check would pay for the attempt.
    bool mInotifyRefused = false;
    std::unique_ptr<ReadyNotice> mNotice;
    bool mNoticeRefused = false;
};

} // namespace quillmend
