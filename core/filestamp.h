#pragma once

#include <QString>

#include <optional>

namespace quillmend {

// Identity of a file's current content as far as one stat() call can tell: files written
// by replacing them (write aside, then rename) get a new inode on every write, so a cached
// reading stays valid exactly as long as the stamp does not change.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    // Nothing when the file does not exist.
    [[nodiscard]] static std::optional<FileStamp> of(const QString &path);
    // The same for a path already in the file system's encoding: one stat() and nothing
    // else, for callers that check the same file very often.
    [[nodiscard]] static std::optional<FileStamp> ofEncoded(const char *encodedPath) noexcept;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

} // namespace quillmend
