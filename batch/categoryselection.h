#pragma once

#include "core/host/hostfwd.h"

#include <QString>
#include <QStringList>

namespace quillmend {

class AddInSession;

namespace host {
class SecureSession;
}

// Choosing the categories of the filter when the user checks the filter box: through the
// host's own category dialog on a temporary contact (hosts after version 9), or through the
// add-in's list of the host's category master list (version 9). Each returns whether the
// filter box is to be checked afterwards and stores the chosen list.
[[nodiscard]] bool CheckBoxCatFilterAbove2000_Click(AddInSession &session,
                                                    host::Application &application);
[[nodiscard]] bool CheckBoxCatFilter2000_Click(AddInSession &session);

// The whole click: a checked box chooses the categories, an unchecked one only stores its
// state. Returns the state the box is to show. The session gives the settings, the dialogs,
// the error reporter, the secure session and the language.
[[nodiscard]] bool CheckBoxCatFilter_Click(AddInSession &session, bool checked,
                                           host::Application &application);

// The default master lists, when the host keeps none.
[[nodiscard]] QStringList defaultCategoryMasterList(const QString &language);

// Deletes a temporary item for good, through the secure session; true when it is gone (or
// was never stored).
[[nodiscard]] bool DestroyItem(const host::ItemPtr &item, const host::SecureSession *secure);

} // namespace quillmend
