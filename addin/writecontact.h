#pragma once

#include "core/host/hostfwd.h"

#include <QString>

namespace quillmend {
class AddInSession;
}

namespace quillmend {
class SettingsStore;
}

namespace quillmend::addin {

// The road of a contact saved from its form, and of one that another program hands over:
// it goes through the change pipeline in automatic mode unless another add-in holds the
// event lock, the contact is another add-in's template, or automatic change is off. The
// save itself is never held up; failures are passed over. The Write event that the change's
// own save raises starts no second pass (see ContactsInChange).
void Write_Contact(AddInSession &session, const host::ContactItemPtr &contactItem);

// Whether another add-in marked the contact with this EntryID as its template.
[[nodiscard]] bool IsTemplate(const SettingsStore &settings, const QString &entryId);

// Creates the secure session when there is none yet; without a host nothing happens.
void startSecureSessionIfNeeded(AddInSession &session);

// The name of the store whose folder the active main window shows; empty without a secure
// session or a window.
[[nodiscard]] QString activeStoreName(const AddInSession &session);

} // namespace quillmend::addin
