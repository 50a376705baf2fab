/*
 * Runs the wind-down in order: it closes the dialogs, drops the error reporter, then releases the
 * first-name service and the form wrappers.
 */
#include "addin/uninithandler.h"

#include "addin/inspectorwrappers.h"
#include "batch/sessionparts.h"
#include "core/addinsession.h"
#include "core/settings.h"
#include "engine/germanfirstnames.h"

namespace quillmend::addin {

void UninitHandler(AddInSession &session)
{
    CloseAllForms();
    session.setErrorReporter(nullptr);
    germanFirstNamesOf(session).release();
    InspectorWrappers::of(session).release();
}

} // namespace quillmend::addin
