#include "core/componentregistry.h"

namespace quillmend {

ComponentRegistry &ComponentRegistry::instance()
{
    static ComponentRegistry registry;
    return registry;
}

} // namespace quillmend
