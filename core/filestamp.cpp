/*
 * Takes a file's stamp from one stat() call, which follows symbolic links; `of` only encodes the
 * path first.
 */
#include "core/filestamp.h"

#include <QFile>

#include <sys/stat.h>

namespace quillmend {

std::optional<FileStamp> FileStamp::of(const QString &path)
{
    return ofEncoded(QFile::encodeName(path).constData());
}

std::optional<FileStamp> FileStamp::ofEncoded(const char *encodedPath) noexcept
{
    struct stat info
    {};
    if (::stat(encodedPath, &info) != 0)
        return std::nullopt;
    // Seconds and nanoseconds of the modification time join into one count: 2 s and 5 ns give
    // 2000000005.
    return FileStamp{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

} // namespace quillmend
