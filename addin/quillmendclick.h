#pragma once

#include <QStringView>

namespace quillmend {
class AddInSession;
}

namespace quillmend::addin {

// A click on the add-in's ribbon or command-bar button: brings the open main dialog back to
// the front, or opens it, making sure first that the secure session exists.
void Quillmend_Click(AddInSession &session);

// The title of the main dialog's window: the product name and one blank.
inline constexpr QStringView MainDialogTitle = u"Quillmend ";

} // namespace quillmend::addin
