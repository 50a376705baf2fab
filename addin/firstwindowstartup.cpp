#include "addin/firstwindowstartup.h"

#include "addin/addininterfaces.h"
#include "addin/automaticchangewatcher.h"
#include "core/addinsession.h"
#include "core/dialogservice.h"
#include "core/errorreporter.h"
#include "core/filelocations.h"
#include "core/language.h"
#include "core/registry.h"
#include "core/settings.h"
#include "engine/crlf.h"

using namespace Qt::StringLiterals;

namespace quillmend::addin {

namespace {

QString machineValue(const QString &name)
{
    return RegRead(RegistryRoot::LocalMachine, MachineSettingsKey.toString(), name);
}

// What is stored, without the key table's default.
QString storedText(const SettingKey &key)
{
    return GetSetting(key.application.toString(), key.section.toString(), key.name.toString());
}

// The hint is switched back on whenever the installed version is the one the installer
// wrote last, and switched off once the user has been told of a mismatch, so that the
// message comes once per failed update.
void checkUpdate(AddInSession &session)
{
    if (machineValue(u"UpdateVersion"_s) == session.addInVersion()) {
        ignoreFailure(SaveSetting(Key::ShowUpdateHint, true));
        return;
    }
    if (GetBoolSetting(Key::ShowUpdateHint)) {
        MessageRequest request;
        request.text = failedUpdateMessage(session.language());
        request.icon = MessageIcon::Error;
        (void)session.dialogs().messageBox(request);
    }
    ignoreFailure(SaveSetting(Key::ShowUpdateHint, false));
}

// Copies an installer value into a setting; an empty result is replaced by `fallback`.
void copyInstallerValue(const QString &machineName, const SettingKey &key, const QString &fallback)
{
    ignoreFailure(SaveSetting(key, machineValue(machineName)));
    if (storedText(key).isEmpty())
        ignoreFailure(SaveSetting(key, fallback));
}

void copyInstallerDefaults()
{
    if (!GetBoolSetting(Key::FirstRun))
        return;
    ignoreFailure(SaveSetting(Key::FirstRun, false));
    copyInstallerValue(u"AutoUpdate"_s, Key::AutoUpdate, u"On"_s);
    copyInstallerValue(u"MenuBar"_s, Key::CheckBoxMenuBar, Settings::boolText(true));
}

} // namespace

QString failedUpdateMessage(const QString &language)
{
    return byLanguage(language,
                      u"Das letzte Update wurde nicht richtig installiert."_s + CrLf + CrLf +
                          u"Bitte laden Sie das Programm erneut herunter"_s + CrLf +
                          u"und installieren Sie es noch einmal."_s,
                      u"The last update was not installed correctly."_s + CrLf + CrLf +
                          u"Please download and install the program again."_s);
}

void writeHostWindowHandle(AddInSession &session)
{
    ignoreFailure(SaveSetting(Key::HwndOutlook,
                              QString::number(AddInFrontEnd::of(session).hostMainWindowHandle())));
}

void FirstWindowStartup(AddInSession &session, std::unique_ptr<AutomaticChangeWatcher> &watcher)
{
    writeHostWindowHandle(session);
    if (GetBoolSetting(Key::AddInLoaded))
        return;
    ignoreFailure(SaveSetting(Key::AddInLoaded, true));
    checkUpdate(session);
    if (!watcher)
        watcher = std::make_unique<AutomaticChangeWatcher>(session);
    copyInstallerDefaults();
}

} // namespace quillmend::addin
