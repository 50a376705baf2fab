#pragma once

#include <QString>

namespace quillmend {

class SettingsStore;

// What "Display as" is written from in one run.
enum class DisplayAsVariant
{
    AsStored,        // the stored choice
    NameOnly,        // without the e-mail address
    EmailAddressOnly // without the name
};

// What one run is asked to do. It travels with the run from the main dialog or the command
// line; nothing of it goes through the settings file to reach the run.
struct RunRequest
{
    bool preview = true;
    // "Selection", "Folder", "Folders", "Store" or "Outlook"; empty: the main dialog's.
    QString scope;
    DisplayAsVariant displayAs = DisplayAsVariant::AsStored;
};

// Lays a request's values over the settings for its lifetime; the settings file keeps what
// it had.
class RunRequestValues
{
public:
    RunRequestValues(SettingsStore &settings, const RunRequest &request);
    ~RunRequestValues();
    RunRequestValues(const RunRequestValues &) = delete;
    RunRequestValues &operator=(const RunRequestValues &) = delete;

private:
    SettingsStore &mSettings;
};

} // namespace quillmend
