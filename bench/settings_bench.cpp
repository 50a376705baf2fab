// How fast settings are read while a run asks for a dozen of them per contact, and how
// fast single writes are. Prints one table.
#include "core/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace quillmend;
using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto store = std::make_shared<SettingsStore>(dir.filePath(u"Orvel-Tools/settings.conf"_s));
    Settings::useStore(store);
    for (const SettingKey &key : allSettingKeys())
        (void)SaveSetting(key, key.kind == SettingKind::Boolean
                                   ? Settings::boolText(key.defaultBool)
                                   : key.defaultText.toString());

    QTextStream out(stdout);
    out << "benchmark                                   figure\n";

    constexpr int Contacts = 100'000;
    constexpr int ReadsPerContact = 12;
    QElapsedTimer timer;
    timer.start();
    int trueCount = 0;
    for (int contact = 0; contact < Contacts; ++contact) {
        for (int read = 0; read < ReadsPerContact; ++read)
            trueCount += GetBoolSetting(allSettingKeys()[read % allSettingKeys().size()]);
    }
    const double readSeconds = timer.nsecsElapsed() / 1e9;
    out << "settings reads (" << Contacts * ReadsPerContact << ")             "
        << qRound(Contacts * ReadsPerContact / readSeconds) << " reads/s, " << readSeconds
        << " s in all (" << trueCount << " true)\n";

    constexpr int Writes = 500;
    timer.restart();
    for (int i = 0; i < Writes; ++i)
        (void)SaveSetting(Key::Runs, QString::number(i));
    const double writeMs = timer.nsecsElapsed() / 1e6 / Writes;
    out << "settings write (one value, atomic)          " << writeMs << " ms each\n";
    return 0;
}
