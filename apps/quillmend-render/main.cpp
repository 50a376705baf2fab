// quillmend-render DIR: every form in German and English as PNG files in DIR, drawn
// off screen with a settings store of its own.
// quillmend-render --icons DIR: the picture files of the program folder's "Icons" folder.
// quillmend-render --theme-icons DIR: the desktop icon in the icon theme's sizes below DIR.

#include "core/settings.h"
#include "ui/views/formrenderer.h"
#include "ui/views/iconfiles.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 2 && arguments.first() == u"--icons") {
        const QStringList written = quillmend::ui::writeIconFiles(arguments.at(1));
        if (written.isEmpty()) {
            err << "the icon files could not be written to " << arguments.at(1) << '\n';
            return 1;
        }
        return 0;
    }
    if (arguments.size() == 2 && arguments.first() == u"--theme-icons") {
        if (quillmend::ui::writeThemeIcons(arguments.at(1), u"quillmend"_s).isEmpty()) {
            err << "the theme icons could not be written to " << arguments.at(1) << '\n';
            return 1;
        }
        return 0;
    }
    if (arguments.size() != 1 || arguments.first().startsWith(u'-')) {
        err << "usage: quillmend-render DIR | quillmend-render --icons DIR | quillmend-render "
               "--theme-icons DIR\n";
        return 2;
    }
    // The forms read and write settings; the user's own must stay untouched.
    QTemporaryDir settingsDir;
    if (!settingsDir.isValid()) {
        err << "cannot create a temporary folder for the settings\n";
        return 1;
    }
    quillmend::Settings::useStore(std::make_shared<quillmend::SettingsStore>(
        settingsDir.filePath(u"Orvel-Tools/settings.conf"_s)));
    const QStringList written = quillmend::ui::renderAllForms(arguments.first());
    for (const QString &file : written)
        out << file << '\n';
    if (written.isEmpty()) {
        err << "no form could be written to " << arguments.first() << '\n';
        return 1;
    }
    return 0;
}
