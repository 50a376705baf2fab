/*
 * Picks the add-in's start language. The stored setting comes first, with the machine-wide
 * registry value as its default, and the host's interface language comes last.
 */
#include "addin/languagechoice.h"

#include "core/filelocations.h"
#include "core/host/application.h"
#include "core/registry.h"
#include "core/settings.h"

using namespace Qt::StringLiterals;

namespace quillmend::addin {

namespace {

bool hostSpeaksGerman(const host::Application *application)
{
    if (!application)
        return false;
    const auto settings = application->LanguageSettings();
    if (!settings || !settings.value())
        return false;
    // A failed LanguageID read counts as 0, which is taken as not German.
    return settings.value()->LanguageID(host::LanguageKind::UserInterface).valueOr(0) ==
           host::GermanLanguageId;
}

} // namespace

QString chooseLanguage(const host::Application *application)
{
    const QString machineLanguage =
        RegRead(RegistryRoot::LocalMachine, MachineSettingsKey.toString(), u"Language"_s);
    const QString language =
        GetSetting(Key::Language.application.toString(), Key::Language.section.toString(),
                   Key::Language.name.toString(), machineLanguage);
    // When the setting and the machine value are both empty, the host's language decides.
    if (!language.isEmpty())
        return language;
    return hostSpeaksGerman(application) ? u"German"_s : u"English"_s;
}

} // namespace quillmend::addin
