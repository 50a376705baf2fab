#pragma once

#include "core/host/hostfwd.h"

#include <QString>

namespace quillmend::addin {

// The language text the add-in starts with: the stored choice, else the machine-wide one,
// else "German" for a host whose interface is German and "English" for any other. A stored
// text is taken as it stands; any text but "German" shows English.
[[nodiscard]] QString chooseLanguage(const host::Application *application);

} // namespace quillmend::addin
