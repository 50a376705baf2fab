#include "addin/quillmendclick.h"

#include "addin/addininterfaces.h"
#include "addin/writecontact.h"
#include "core/settings.h"

namespace quillmend::addin {

void Quillmend_Click()
{
    AddInFrontEnd &frontEnd = AddInFrontEnd::current();
    // A mark left by a dialog whose window is gone does not keep the dialog from opening.
    if (IsFormVisible(Key::frmChange) && frontEnd.restoreWindow(MainDialogTitle.toString()))
        return;
    startSecureSessionIfNeeded();
    frontEnd.ShowFrmChange();
}

} // namespace quillmend::addin
