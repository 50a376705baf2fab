// Writes COUNT settings named PREFIX0..PREFIXn into the settings file FILE, one write at a
// time, as another process of the maker's add-ins would.
#include "core/settingsstore.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        return 2;
    quillmend::SettingsStore store(args[1]);
    const int count = args[3].toInt();
    for (int i = 0; i < count; ++i) {
        const QString key = args[2] + QString::number(i);
        if (!store.setValue(QStringLiteral("Orvel-Tools"), QStringLiteral("Temp"), key, key).ok())
            return 1;
    }
    return 0;
}
