// How fast settings are read while a run asks for a dozen of them per contact, and how
// fast single writes are.
#include "core/settings.h"

#include "bench/benchrow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace quillmend;
using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The store file is created inside the temporary directory, so the benchmark writes nothing
    // outside it and the directory is removed when main returns.
    auto store = std::make_shared<SettingsStore>(dir.filePath(u"Orvel-Tools/settings.conf"_s));
    Settings::useStore(store);
    // Each key is saved once with its default value, booleans as Settings::boolText, so the timed
    // reads below find a stored value; the results of these saves are discarded.
    for (const SettingKey &key : allSettingKeys())
        (void)SaveSetting(key, key.kind == SettingKind::Boolean
                                   ? Settings::boolText(key.defaultBool)
                                   : key.defaultText.toString());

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
    // The figure is 100,000 × 12 = 1,200,000 reads divided by the elapsed seconds.
    bench::print({.measure = u"settings reads, a dozen per contact"_s,
                  .size = u"-"_s,
                  .figure = Contacts * ReadsPerContact / readSeconds,
                  .unit = u"reads/s"_s,
                  .note = u"%1 reads, %2 true"_s.arg(Contacts * ReadsPerContact).arg(trueCount)});

    constexpr int Writes = 500;
    timer.restart();
    for (int i = 0; i < Writes; ++i)
        (void)SaveSetting(Key::Runs, QString::number(i));
    // Total nanoseconds divided by 1e6 gives milliseconds, then by 500 gives the mean time of one
    // write.
    const double writeMs = timer.nsecsElapsed() / 1e6 / Writes;
    bench::print({.measure = u"settings write, one value, atomic"_s,
                  .size = u"-"_s,
                  .figure = writeMs,
                  .unit = u"ms"_s,
                  .better = bench::Better::Lower});
    return 0;
}
