#pragma once

#include <QString>

// The version a file of the add-in carries, in the way a version resource carries it: a
// marker followed by four dot-separated numbers (major.minor.build.revision), embedded in
// the file's bytes. A component embeds it with
//
//     QUILLMEND_VERSION_RESOURCE("2.1.0.37");
#define QUILLMEND_VERSION_RESOURCE(fourPartVersion)                                                \
    [[gnu::used]] static const char quillmendVersionResource[] =                                   \
        "QUILLMEND-FILE-VERSION:" fourPartVersion

namespace quillmend {

inline constexpr char VersionResourceMarker[] = "QUILLMEND-FILE-VERSION:";

// major.minor.revision of the file's version (the build number is not shown), each read as a
// signed 16-bit number; "0.0.0" when the file carries no version or cannot be read.
[[nodiscard]] QString GetFileVersion(const QString &filePath);

} // namespace quillmend
