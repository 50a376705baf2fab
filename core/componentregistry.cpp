/*
 * Forwards the process registry to the process-wide session's components.
 */
#include "core/componentregistry.h"

#include "core/addinsession.h"
#include "core/processwide.h"

namespace quillmend {

ComponentRegistry &ComponentRegistry::instance()
{
    return ProcessWide::session().components();
}

} // namespace quillmend
