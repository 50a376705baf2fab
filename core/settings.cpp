/*
 * Routes every settings read and write through the store held in the process-wide session state,
 * and tracks which dialogs are open. The string-keyed and key-table forms of GetSetting and
 * SaveSetting differ only in where their defaults come from. Each dialog keeps a window-state
 * value in the settings and registers an unload function in a process-wide map. CloseAllForms uses
 * both: it unloads the forms whose value reads visible, then clears the values.
 */
#include "core/settings.h"

#include "core/addinsession.h"
#include "core/errorreporter.h"
#include "core/processwide.h"

#include <map>

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

QString string(QStringView view)
{
    return view.toString();
}

constexpr QStringView Visible = u"visible";

} // namespace

SettingsStore &Settings::store()
{
    return ProcessWide::session().settings();
}

void Settings::useStore(std::shared_ptr<SettingsStore> store)
{
    ProcessWide::session().useSettings(std::move(store));
}

QString Settings::boolText(bool value)
{
    return SettingsStore::boolText(value);
}

QString GetSetting(const QString &application, const QString &section, const QString &key,
                   const QString &defaultValue)
{
    // Only an absent key yields defaultValue; a stored empty text comes back as empty text.
    return Settings::store().value(application, section, key).value_or(defaultValue);
}

Status SaveSetting(const QString &application, const QString &section, const QString &key,
                   const QString &value)
{
    return Settings::store().setValue(application, section, key, value);
}

bool GetBoolSetting(const QString &application, const QString &section, const QString &key,
                    bool defaultValue)
{
    // Reads with an empty default, so a missing key reaches readsAsTrue as empty text and falls
    // back to defaultValue there.
    return SettingsStore::readsAsTrue(GetSetting(application, section, key), defaultValue);
}

QString GetSetting(const SettingKey &key)
{
    return Settings::store().text(key);
}

bool GetBoolSetting(const SettingKey &key)
{
    return Settings::store().flag(key);
}

bool GetBoolSetting(const SettingKey &key, bool readerDefault)
{
    return Settings::store().flag(key, readerDefault);
}

Status SaveSetting(const SettingKey &key, const QString &value)
{
    return Settings::store().set(key, value);
}

namespace {

std::map<QString, OpenForms::Unload> &openForms()
{
    return ProcessWide::session().openForms();
}

} // namespace

void OpenForms::registerForm(QStringView formName, Unload unload)
{
    // Registering the same name again replaces its unload function.
    openForms().insert_or_assign(formName.toString(), std::move(unload));
}

void OpenForms::unregisterForm(QStringView formName)
{
    openForms().erase(formName.toString());
}

void OpenForms::unload(QStringView formName)
{
    // A name that was never registered, or was registered with an empty function, does nothing.
    const auto it = openForms().find(formName.toString());
    if (it == openForms().end())
        return;
    // Unloading ends the dialog, which unregisters it; keep the function alive meanwhile.
    const Unload unload = it->second;
    if (unload)
        unload();
}

bool isFormVisible(const SettingsStore &settings, const SettingKey &windowStateKey)
{
    // Only the exact text visible counts; any other value, empty included, means closed.
    return settings.text(windowStateKey) == Visible;
}

bool markFormVisible(SettingsStore &settings, const SettingKey &windowStateKey)
{
    // Returns false without writing when the key already reads visible, so a caller can detect a
    // second open of the same dialog. A failed write is ignored and still returns true.
    if (isFormVisible(settings, windowStateKey))
        return false;
    ignoreFailure(settings.set(windowStateKey, string(Visible)));
    return true;
}

void markFormClosed(SettingsStore &settings, const SettingKey &windowStateKey)
{
    // Closing writes empty text rather than removing the key.
    ignoreFailure(settings.set(windowStateKey, QString()));
}

bool IsFormVisible(const SettingKey &windowStateKey)
{
    return isFormVisible(Settings::store(), windowStateKey);
}

bool MarkFormVisible(const SettingKey &windowStateKey)
{
    return markFormVisible(Settings::store(), windowStateKey);
}

void MarkFormClosed(const SettingKey &windowStateKey)
{
    markFormClosed(Settings::store(), windowStateKey);
}

void CloseAllForms()
{
    // ResetAllForms runs afterwards, so keys still reading visible are cleared whatever the unload
    // did, including for names with no registered function.
    for (const SettingKey &key : WindowStateKeys) {
        if (IsFormVisible(key))
            OpenForms::unload(key.name);
    }
    ResetAllForms();
}

void ResetAllForms()
{
    for (const SettingKey &key : WindowStateKeys) {
        if (key.name != Key::frmUser.name)
            MarkFormClosed(key);
    }
}

} // namespace quillmend
