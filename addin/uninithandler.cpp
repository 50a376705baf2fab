#include "addin/uninithandler.h"

#include "addin/inspectorwrappers.h"
#include "core/errorreporter.h"
#include "core/settings.h"
#include "engine/germanfirstnames.h"

namespace quillmend::addin {

void UninitHandler()
{
    CloseAllForms();
    ErrorReporting::release();
    GermanFirstNames::process().release();
    InspectorWrappers::process().release();
}

} // namespace quillmend::addin
