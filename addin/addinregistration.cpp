/*
 * Makes each creation under ProgId build a new ComAddIn, handed out as its ComAddInObject
 * interface.
 */
#include "addin/addinregistration.h"

#include "addin/comaddin.h"
#include "core/componentregistry.h"

namespace quillmend::addin {

void registerAddInComponent(ComponentRegistry &registry)
{
    registry.registerComponent<ComAddInObject>(ProgId.toString(),
                                               [] { return std::make_shared<ComAddIn>(); });
}

} // namespace quillmend::addin
