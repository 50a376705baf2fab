#include "core/filelocations.h"

#include "core/dialogservice.h"
#include "core/errorreporter.h"
#include "core/language.h"
#include "core/registry.h"
#include "core/safefile.h"

#include <QDir>
#include <QFileInfo>

#include <tuple>

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

QString withSlash(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace

QString GetProgramFolder()
{
    const QString installPath =
        RegRead(RegistryRoot::LocalMachine, MachineSettingsKey.toString(), u"InstallPath"_s);
    if (installPath.isEmpty())
        return {};
    const QString folder = withSlash(installPath);
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString GetSpecialFolder(SpecialFolder folder)
{
    const QString home = qEnvironmentVariable("HOME");
    switch (folder) {
    case SpecialFolder::AppData: {
        // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
        const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        if (!dataHome.isEmpty() && QDir::isAbsolutePath(dataHome))
            return withSlash(dataHome);
        return home.isEmpty() ? QString() : withSlash(home) + u".local/share/"_s;
    }
    case SpecialFolder::Home:
        return home.isEmpty() ? QString() : withSlash(home);
    }
    return {};
}

QString GetAppDataFolder(bool dontCreate, const QString &language)
{
    const QString appData = GetSpecialFolder(SpecialFolder::AppData);
    if (appData.trimmed().isEmpty()) {
        MessageRequest message;
        message.text = isGerman(language)
                           ? u"Fehler beim Ermitteln des Ordners \"Anwendungsdaten\"."_s
                           : u"Error while retrieving folder \"Application Data\"."_s;
        message.icon = MessageIcon::Error;
        std::ignore = Dialogs::service().messageBox(message);
        return {};
    }
    const QString makerFolder = withSlash(appData) + u"Orvel-Tools"_s;
    const QString folder = makerFolder + u"/Quillmend/"_s;
    if (!dontCreate && !QFileInfo(folder).isDir()) {
        // A folder that cannot be made shows up later, when a report cannot be written. A
        // new account may not have its data folder yet; it is made along with ours, and what
        // is made only its user may read: the reports hold names and addresses.
        ignoreFailure(SafeFile::makePrivatePath(folder));
    }
    return folder;
}

QString GetFileName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.mid(slash + 1);
}

} // namespace quillmend
