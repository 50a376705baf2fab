#pragma once

#include "engine/contactsettings.h"

#include <QString>

namespace quillmend {

// What one run is asked to do. It travels with the run from the main dialog or the command
// line as a value; nothing of it goes through the settings to reach the run.
struct RunRequest
{
    bool preview = true;
    // "Selection", "Folder", "Folders", "Store" or "Outlook"; empty: the main dialog's.
    QString scope;
    DisplayAsVariant displayAs = DisplayAsVariant::AsStored;

    [[nodiscard]] RunChoice choice() const { return {preview, displayAs}; }
};

} // namespace quillmend
