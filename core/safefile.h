#pragma once

#include "core/error.h"

#include <QByteArray>
#include <QString>

namespace quillmend {

// Who may read what the program writes. Contacts are personal data: what the program makes is
// its user's alone unless the user asks for the usual permissions of their umask.
enum class FileAccess
{
    Private,   // files 0600, folders 0700
    UserUmask, // files 0666, folders 0777, less the process's umask
};

// Writes whole files so that a reader finds the old file or the complete new one, never a
// part: the bytes go to a private temporary file beside the target, every write is checked,
// the data is synced, and only then is the file put in place, followed by a sync of the folder.
// A failure removes the temporary file and names its cause ("No space left on device"); its
// kind is ErrorKind::FileExists where something was in the way, else WriteFailed.
//
// Nothing at the target is followed: a symbolic link planted there is replaced (replace()) or
// refuses the write (createNew()), never written through.
class SafeFile
{
public:
    // Replaces the file at `path` (or creates it) in one step.
    [[nodiscard]] static Status replace(const QString &path, const QByteArray &bytes,
                                        FileAccess access = FileAccess::Private);
    // Creates a new file at `path`; refuses when anything is there, also when it appears
    // while the file is written.
    [[nodiscard]] static Status createNew(const QString &path, const QByteArray &bytes,
                                          FileAccess access = FileAccess::Private);

    // Makes the folder new: refuses one that exists (or a symbolic link in its place), so
    // that nobody else can have prepared it. The parent must exist.
    [[nodiscard]] static Status makeNewFolder(const QString &path,
                                              FileAccess access = FileAccess::Private);
    // Makes the folder and its missing parents; what is made is private. An existing folder
    // is kept as it is.
    [[nodiscard]] static Status makePrivatePath(const QString &path);

    // Writes all of `size` bytes to `fd`, going on after a write cut short; false with errno
    // set when the file takes no more (a write that takes nothing counts as a full disk).
    [[nodiscard]] static bool writeAll(int fd, const char *data, qsizetype size);
    // The system's text for errno as it is now.
    [[nodiscard]] static QString systemError();
    [[nodiscard]] static QString systemError(int number);
    // The mode bits for a new file or folder of the given access.
    [[nodiscard]] static unsigned fileMode(FileAccess access);
    [[nodiscard]] static unsigned folderMode(FileAccess access);
};

} // namespace quillmend
