#pragma once

#include "core/componentregistry.h"

namespace quillmend::store {

// Registers the secure session and the secure contact, implemented over the store, under
// their component names. The secure session shares the host's session when it is handed
// its `MAPIOBJECT`; its log-on joins the host running in this process, and opens the profile
// that `Profile::location` names only when there is none (or a new session or another
// profile is asked for).
void registerSecureComponents(ComponentRegistry &registry = ComponentRegistry::instance());
void unregisterSecureComponents(ComponentRegistry &registry = ComponentRegistry::instance());

} // namespace quillmend::store
