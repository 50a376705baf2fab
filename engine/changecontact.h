#pragma once

#include "core/error.h"
#include "core/host/hostfwd.h"

#include <QString>

#include <optional>

namespace quillmend {

// How a contact change ended: dealt with (changed or not), ended by the user's cancel, or
// ended because the host could not store what was planned. It reads as the Boolean that
// callers have always tested; a failure reads false like a cancel, and carries the host's
// error so that the run can say why it stopped.
class [[nodiscard]] ContactChange
{
public:
    ContactChange(bool dealtWith)
        : mDealtWith(dealtWith)
    {}
    ContactChange(Error failure)
        : mFailure(std::move(failure))
    {}

    explicit operator bool() const { return mDealtWith; }
    [[nodiscard]] bool hasFailed() const { return mFailure.has_value(); }
    // Only when hasFailed().
    [[nodiscard]] const Error &failure() const { return *mFailure; }

private:
    bool mDealtWith = false;
    std::optional<Error> mFailure;
};

class ChangeBlockSink;

// Changes one contact: assigns first and last name, adds a missing salutation, lets the
// host compose the full name, composes File as and the e-mail display names, and then
// either writes the change block to the open preview report or writes the fields, asks
// for confirmation when so configured, and saves.
//
// True when the contact has been dealt with, changed or not; false when the user
// cancelled in a question or in the confirmation, or when a write failed (a field, the
// deletion of a calendar entry, the save, a line of the preview report), and then blnStop is
// set. A failed save leaves the stored contact as it was, and lngChanged counts only contacts
// that were stored (or, in a preview, written to the report). Automatic mode (new and saved
// contacts) never previews and never asks for confirmation.
ContactChange ChangeContact(const host::ContactItemPtr &objContact, const QString &strStoreName,
                            bool blnAutoMode);
// The same, handing each change block of a preview to `preview` instead of the report.
ContactChange ChangeContact(const host::ContactItemPtr &objContact, const QString &strStoreName,
                            bool blnAutoMode, ChangeBlockSink &preview);

} // namespace quillmend
