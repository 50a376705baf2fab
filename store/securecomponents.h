#pragma once

#include "core/componentregistry.h"

#include <functional>
#include <memory>

namespace quillmend::store {

class StoreApplication;

// The host running in this process, if any, when a secure session logs on.
using RunningHost = std::function<std::shared_ptr<const StoreApplication>()>;

// Registers the secure session and the secure contact, implemented over the store, under
// their component names. The secure session shares the host's session when it is handed
// its `MAPIOBJECT`; its log-on joins the running host's session, and opens the profile that
// `Profile::location` names only when there is none (or a new session or another profile is
// asked for).
void registerSecureComponents(ComponentRegistry &registry, const RunningHost &runningHost = {});
void unregisterSecureComponents(ComponentRegistry &registry);

} // namespace quillmend::store
