#pragma once

#include "core/error.h"
#include "core/settingskeys.h"
#include "core/settingsstore.h"

#include <QString>

#include <concepts>
#include <functional>
#include <memory>

namespace quillmend {

// The settings store of this process: the per-user file below $XDG_CONFIG_HOME unless a
// test or a command installed another.
class Settings
{
public:
    [[nodiscard]] static SettingsStore &store();
    static void useStore(std::shared_ptr<SettingsStore> store);

    // The word the user's locale writes for a Boolean: "Wahr"/"Falsch" in a German locale,
    // "True"/"False" otherwise.
    [[nodiscard]] static QString boolText(bool value);
};

[[nodiscard]] QString GetSetting(const QString &application, const QString &section,
                                 const QString &key, const QString &defaultValue = {});
Status SaveSetting(const QString &application, const QString &section, const QString &key,
                   const QString &value);

// Empty reads as the default; "true" and "wahr" in any capitals, or the locale's own word
// for true, read as true; anything else (1, yes, ja) as false.
[[nodiscard]] bool GetBoolSetting(const QString &application, const QString &section,
                                  const QString &key, bool defaultValue);

// The same through the key table, with its defaults.
[[nodiscard]] QString GetSetting(const SettingKey &key);
[[nodiscard]] bool GetBoolSetting(const SettingKey &key);
[[nodiscard]] bool GetBoolSetting(const SettingKey &key, bool readerDefault);
Status SaveSetting(const SettingKey &key, const QString &value);
// Only a real bool: a string literal must never turn into a Boolean setting.
template<std::same_as<bool> Bool> Status SaveSetting(const SettingKey &key, Bool value)
{
    return SaveSetting(key, Settings::boolText(value));
}

// Reads the settings as one state for its lifetime: what another process writes meanwhile
// is seen by the first read after it ends.
class SettingsSnapshot
{
public:
    explicit SettingsSnapshot(const SettingsStore &store)
        : mStore(store)
    {
        mStore.hold();
    }
    ~SettingsSnapshot() { mStore.release(); }
    SettingsSnapshot(const SettingsSnapshot &) = delete;
    SettingsSnapshot &operator=(const SettingsSnapshot &) = delete;

private:
    const SettingsStore &mStore;
};

// Dialogs that are open register how to unload them, so that the clean-up of the
// window-state keys can close them.
class OpenForms
{
public:
    using Unload = std::function<void()>;
    static void registerForm(QStringView formName, Unload unload);
    static void unregisterForm(QStringView formName);
    static void unload(QStringView formName);
};

// Marks the dialog open; false when its key already reads "visible".
[[nodiscard]] bool markFormVisible(SettingsStore &settings, const SettingKey &windowStateKey);
[[nodiscard]] bool isFormVisible(const SettingsStore &settings, const SettingKey &windowStateKey);
void markFormClosed(SettingsStore &settings, const SettingKey &windowStateKey);
// The same on the current session's settings.
[[nodiscard]] bool MarkFormVisible(const SettingKey &windowStateKey);
[[nodiscard]] bool IsFormVisible(const SettingKey &windowStateKey);
void MarkFormClosed(const SettingKey &windowStateKey);

// Unloads every dialog whose key reads "visible", in the order of the key table, then
// resets the keys.
void CloseAllForms();
// Clears the keys of every dialog but the template dialog, which checks its own window
// before it trusts its key.
void ResetAllForms();

} // namespace quillmend
