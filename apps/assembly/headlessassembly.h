#pragma once

#include <memory>

namespace quillmend {

class AddInSession;

namespace store {
class StoreApplication;
}

// Builds the session of a program that hosts the add-in on a profile of the store, in the
// order the add-in's connection expects to find it: the components created by name (secure
// session, German first-name service), the profile's per-user values, the host application,
// and the language the add-in chooses for it. Front ends add their dialogs afterwards.
void assembleHeadlessSession(AddInSession &session,
                             const std::shared_ptr<store::StoreApplication> &application);

} // namespace quillmend
