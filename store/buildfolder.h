#pragma once

#include "core/error.h"

#include <QString>

namespace quillmend::store {

// A private folder in which new files (a store, a whole profile) are made before they are put
// in their place, so that a failure or a killed process leaves nothing where the program would
// take it for a real store or profile.
//
// The folder ("." PREFIX ".partial-XXXXXX") is locked while its maker lives; the kernel
// releases the lock when the process ends, however it ends. A later maker removes the folders
// of the same prefix whose lock is free: what a killed build left behind.
class BuildFolder
{
public:
    [[nodiscard]] static Result<BuildFolder> make(const QString &parent, const QString &prefix);
    // Removes the builds of `prefix` in `parent` that nobody is making any more.
    static void removeAbandoned(const QString &parent, const QString &prefix);

    BuildFolder(BuildFolder &&other) noexcept;
    BuildFolder &operator=(BuildFolder &&) = delete;
    BuildFolder(const BuildFolder &) = delete;
    BuildFolder &operator=(const BuildFolder &) = delete;
    // Removes the folder with what is in it, unless it was put in its place.
    ~BuildFolder();

    [[nodiscard]] const QString &path() const { return mPath; }
    [[nodiscard]] QString filePath(const QString &name) const;

    // Makes the folder `target` in one step; `target` must not exist or be an empty folder
    // on the same file system.
    [[nodiscard]] Status placeAs(const QString &target);
    // Moves the named entries into `target` in their order, none over anything there, and
    // removes the folder; an entry that cannot be moved ends it, the ones moved before stay.
    [[nodiscard]] Status moveInto(const QString &target, const QStringList &names);

private:
    BuildFolder(QString path, int fd)
        : mPath(std::move(path))
        , mFd(fd)
    {}

    QString mPath;
    int mFd = -1;
    bool mPlaced = false;
};

// Removes a store file and what SQLite and the open mark keep beside it.
void removeStoreFiles(const QString &storePath);

} // namespace quillmend::store
