/*
 * Writes one run's preview and display-as choice into the settings as run values for as long as a
 * RunRequestValues lives, and clears the run values when it is destroyed.
 */
#include "batch/runrequest.h"

#include "core/settings.h"

namespace quillmend {

namespace {

SettingAddress addressOf(const SettingKey &key)
{
    return {key.application.toString(), key.section.toString(), key.name.toString()};
}

} // namespace

RunRequestValues::RunRequestValues(SettingsStore &settings, const RunRequest &request)
    : mSettings(settings)
{
    // The pipeline and the report read these per contact; they see the request's values.
    mSettings.setRunValue(addressOf(Key::Preview), Settings::boolText(request.preview));
    // AsStored writes neither display setting, so both keep the values they already have.
    if (request.displayAs != DisplayAsVariant::AsStored) {
        mSettings.setRunValue(addressOf(Key::NameOnly),
                              Settings::boolText(request.displayAs == DisplayAsVariant::NameOnly));
        mSettings.setRunValue(
            addressOf(Key::EmailAddressOnly),
            Settings::boolText(request.displayAs == DisplayAsVariant::EmailAddressOnly));
    }
}

RunRequestValues::~RunRequestValues()
{
    mSettings.clearRunValues();
}

} // namespace quillmend
