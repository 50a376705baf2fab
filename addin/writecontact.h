#pragma once

#include "core/host/hostfwd.h"
#include "engine/changecontact.h"

#include <QString>

namespace quillmend::addin {

// The road of a contact saved from its form, and of one that another program hands over:
// it goes through the change pipeline in automatic mode unless another add-in holds the
// event lock, the contact is another add-in's template, or automatic change is off. The
// save itself is never held up; failures are passed over.
void Write_Contact(const host::ContactItemPtr &contactItem);

// Whether another add-in marked the contact with this EntryID as its template.
[[nodiscard]] bool IsTemplate(const QString &entryId);

// Creates the secure session when there is none yet; without a host nothing happens.
void startSecureSessionIfNeeded();

// The name of the store whose folder the active main window shows; empty without a secure
// session or a window.
[[nodiscard]] QString activeStoreName();

// What the pipeline uses for a contact changed automatically: it confirms nothing, so it
// shows no separator lines.
[[nodiscard]] PipelineContext automaticChangeContext();

} // namespace quillmend::addin
