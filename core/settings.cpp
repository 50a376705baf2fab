#include "core/settings.h"

#include "core/addinsession.h"
#include "core/errorreporter.h"
#include "core/processwide.h"

#include <QLocale>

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
    if (QLocale().language() == QLocale::German)
        return value ? u"Wahr"_s : u"Falsch"_s;
    return value ? u"True"_s : u"False"_s;
}

QString GetSetting(const QString &application, const QString &section, const QString &key,
                   const QString &defaultValue)
{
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
    const QString value = GetSetting(application, section, key).toLower();
    if (value.isEmpty())
        return defaultValue;
    return value == u"wahr" || value == u"true" || value == Settings::boolText(true);
}

QString GetSetting(const SettingKey &key)
{
    return GetSetting(string(key.application), string(key.section), string(key.name),
                      string(key.defaultText));
}

bool GetBoolSetting(const SettingKey &key)
{
    return GetBoolSetting(key, key.defaultBool);
}

bool GetBoolSetting(const SettingKey &key, bool readerDefault)
{
    return GetBoolSetting(string(key.application), string(key.section), string(key.name),
                          readerDefault);
}

Status SaveSetting(const SettingKey &key, const QString &value)
{
    return SaveSetting(string(key.application), string(key.section), string(key.name), value);
}

namespace {

std::map<QString, OpenForms::Unload> &openForms()
{
    return ProcessWide::session().openForms();
}

} // namespace

void OpenForms::registerForm(QStringView formName, Unload unload)
{
    openForms().insert_or_assign(formName.toString(), std::move(unload));
}

void OpenForms::unregisterForm(QStringView formName)
{
    openForms().erase(formName.toString());
}

void OpenForms::unload(QStringView formName)
{
    const auto it = openForms().find(formName.toString());
    if (it == openForms().end())
        return;
    // Unloading ends the dialog, which unregisters it; keep the function alive meanwhile.
    const Unload unload = it->second;
    if (unload)
        unload();
}

bool IsFormVisible(const SettingKey &windowStateKey)
{
    return GetSetting(windowStateKey) == Visible;
}

bool MarkFormVisible(const SettingKey &windowStateKey)
{
    if (IsFormVisible(windowStateKey))
        return false;
    ignoreFailure(SaveSetting(windowStateKey, string(Visible)));
    return true;
}

void MarkFormClosed(const SettingKey &windowStateKey)
{
    ignoreFailure(SaveSetting(windowStateKey, QString()));
}

void CloseAllForms()
{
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
