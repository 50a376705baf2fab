#include "addin/quillmendclick.h"

#include "addin/addininterfaces.h"
#include "addin/writecontact.h"
#include "core/addinsession.h"
#include "core/settings.h"

namespace quillmend::addin {

void Quillmend_Click(AddInSession &session)
{
    AddInFrontEnd &frontEnd = AddInFrontEnd::of(session);
    // A mark left by a dialog whose window is gone does not keep the dialog from opening.
    if (IsFormVisible(Key::frmChange) && frontEnd.restoreWindow(MainDialogTitle.toString()))
        return;
    startSecureSessionIfNeeded(session);
    frontEnd.ShowFrmChange();
}

} // namespace quillmend::addin
