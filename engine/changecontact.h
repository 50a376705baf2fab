#pragma once

#include "core/host/hostfwd.h"

#include <QString>

namespace quillmend {

class ChangeBlockSink;

// Changes one contact: assigns first and last name, adds a missing salutation, lets the
// host compose the full name, composes File as and the e-mail display names, and then
// either writes the change block to the open preview report or writes the fields, asks
// for confirmation when so configured, and saves.
//
// True when the contact has been dealt with, changed or not; false when the user
// cancelled in a question or in the confirmation, and then blnStop is set. Automatic mode
// (new and saved contacts) never previews and never asks for confirmation.
bool ChangeContact(const host::ContactItemPtr &objContact, const QString &strStoreName,
                   bool blnAutoMode);
// The same, handing each change block of a preview to `preview` instead of the report.
bool ChangeContact(const host::ContactItemPtr &objContact, const QString &strStoreName,
                   bool blnAutoMode, ChangeBlockSink &preview);

} // namespace quillmend
