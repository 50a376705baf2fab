#pragma once

#include "core/error.h"

#include <QString>

namespace quillmend::store {

// A password kept in a file instead of the desktop keyring.
class PasswordFile
{
public:
    // The password of a file that only its owner may read or write; a file others may read
    // is refused, so that a password is not used from where it is already exposed.
    [[nodiscard]] static Result<QString> read(const QString &path);
};

} // namespace quillmend::store
