#pragma once

#include "core/error.h"

#include <QString>

namespace quillmend::store {

// File names taken from outside the program (a server's href, a card's UID, a vdir file
// name, a server's name for an address book) as the name of one entry in a folder the user
// named: never a path, never "." or "..", never hidden, never longer than a file system takes.
class SafePath
{
public:
    // The longest file name, in bytes, that the usual Linux file systems take.
    static constexpr int MaxNameBytes = 255;

    // `name` reduced to one safe path component: separators and control characters become
    // "_", a leading dot gets `prefix` before it, an empty name becomes `prefix`, and a name
    // too long is shortened, keeping its extension.
    [[nodiscard]] static QString component(const QString &name, const QString &prefix);

    // The path of the entry `name` in `folder`, checked to stay inside it: `name` must be one
    // safe component, and the entry must not be a symbolic link (a link, dangling or not,
    // could take the write anywhere).
    [[nodiscard]] static Result<QString> inside(const QString &folder, const QString &name);
};

} // namespace quillmend::store
