#pragma once

namespace quillmend {
class AddInSession;
}

namespace quillmend::addin {

// The wind-down when the host has no window of its own left: every dialog closes, and the
// error reporter, the German first-name service and the contact-form wrappers are let go.
// Objects that are needed again are created anew on their next use.
void UninitHandler(AddInSession &session);

} // namespace quillmend::addin
