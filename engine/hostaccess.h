#pragma once

#include "core/componentregistry.h"
#include "core/errorreporter.h"

#include <memory>

namespace quillmend {

namespace host {
class SecureSession;
}

// What the engine's steps that reach the host use besides the contact: where failures are
// reported, where components are created from, and the secure session that names folders.
// The callers above hand these down from their session; the engine looks nothing up.
struct HostAccess
{
    // None: a failure is logged and ends its procedure.
    ErrorReporter *reporter = nullptr;
    // None: no component can be created (no e-mail view, no summary's extra lines).
    const ComponentRegistry *components = nullptr;
    // None: folder paths read as empty.
    std::shared_ptr<host::SecureSession> secureSession;
};

} // namespace quillmend
