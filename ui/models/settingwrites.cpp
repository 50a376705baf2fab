/*
 * Writes settings and shows the first refused write to the user through the dialog service; later
 * failures only keep the flag set and return false.
 */
#include "ui/models/settingwrites.h"

#include "core/dialogservice.h"
#include "ui/messages.h"

namespace quillmend::ui {

bool SettingWrites::save(const SettingKey &key, const QString &value, const QString &language)
{
    return check(SaveSetting(key, value), language);
}

bool SettingWrites::check(const Status &written, const QString &language)
{
    if (written)
        return true;
    if (!mFailed)
        std::ignore = Dialogs::service().messageBox(
            Messages::settingNotSaved(language, written.error().description));
    mFailed = true;
    return false;
}

} // namespace quillmend::ui
