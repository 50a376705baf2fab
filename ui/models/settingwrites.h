#pragma once

#include "core/error.h"
#include "core/settings.h"

#include <QString>

#include <concepts>

namespace quillmend::ui {

// The settings a dialog writes as the user works in it. A write the settings file refuses
// (a full disk, a read-only home) is told to the user, once per dialog, so that a choice
// that was not kept does not look kept; the dialog itself goes on.
class SettingWrites
{
public:
    // Saves the setting; false when it was not written.
    bool save(const SettingKey &key, const QString &value, const QString &language);
    template<std::same_as<bool> Bool>
    bool save(const SettingKey &key, Bool value, const QString &language)
    {
        return save(key, Settings::boolText(value), language);
    }
    // Takes the outcome of a write made elsewhere (a form's window state, for example).
    bool check(const Status &written, const QString &language);

    [[nodiscard]] bool hasFailed() const { return mFailed; }

private:
    bool mFailed = false;
};

} // namespace quillmend::ui
