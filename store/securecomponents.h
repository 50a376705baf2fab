#pragma once

#include "core/componentregistry.h"

namespace quillmend::store {

// Registers the secure session and the secure contact, implemented over the store, under
// their component names. The secure session logs on to the profile that `Profile::location`
// names, or shares the host's session when it is handed its `MAPIOBJECT`.
void registerSecureComponents(ComponentRegistry &registry = ComponentRegistry::instance());
void unregisterSecureComponents(ComponentRegistry &registry = ComponentRegistry::instance());

} // namespace quillmend::store
