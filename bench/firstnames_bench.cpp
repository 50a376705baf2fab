// How fast the first-name lookups answer, beside a plain scan of the same tables.
// Salutation and name assignment ask several times per contact.
#include "data/firstnametables.h"
#include "engine/firstnametable.h"

#include "bench/benchrow.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

// Names from the end of the female table and names found nowhere: the worst cases of a scan.
QStringList probeNames()
{
    QStringList names;
    // These are the last 50 female names, which a linear find reaches only after nearly the whole
    // table.
    for (std::size_t i = data::FemaleFirstNames.size() - 50; i < data::FemaleFirstNames.size(); ++i)
        names.append(QString::fromLatin1(data::FemaleFirstNames[i].data(),
                                         qsizetype(data::FemaleFirstNames[i].size())));
    // These 50 names are in no table, so each scan of them runs the full length of both tables.
    for (int i = 0; i < 50; ++i)
        names.append(u"nobody"_s + QString::number(i));
    return names;
}

} // namespace

int main()
{
    const QStringList names = probeNames();
    constexpr int Rounds = 2000;
    // Each name is looked up twice per round, once as male and once as female: 2000 rounds × 100
    // names × 2 = 400 000 lookups.
    const int lookups = Rounds * int(names.size()) * 2;

    QElapsedTimer timer;
    timer.start();
    int found = 0;
    for (int round = 0; round < Rounds; ++round) {
        for (const QString &name : names) {
            qint32 rank = 0;
            bool uniSex = false;
            // Each bool adds 0 or 1. rank and uniSex are reset for every name and only receive
            // output.
            found += IsMenUS(name, rank, uniSex) + IsWomanUS(name, rank, uniSex);
        }
    }
    const double hashSeconds = timer.nsecsElapsed() / 1e9;

    timer.restart();
    int scanned = 0;
    // The scan runs only a twentieth of the rounds (100), because one scan is far slower than one
    // hashed lookup.
    for (int round = 0; round < Rounds / 20; ++round) {
        for (const QString &name : names) {
            const QByteArray latin = name.toLatin1();
            const std::string_view key(latin.constData(), std::size_t(latin.size()));
            scanned += std::find(data::MaleFirstNames.begin(), data::MaleFirstNames.end(), key) !=
                       data::MaleFirstNames.end();
            scanned += std::find(data::FemaleFirstNames.begin(), data::FemaleFirstNames.end(),
                                 key) != data::FemaleFirstNames.end();
        }
    }
    // The time is scaled back to all rounds so that both rates divide the same lookup count. For
    // example, 0.5 s for 100 scan rounds counts as 10 s for 2000.
    const double scanSeconds = timer.nsecsElapsed() / 1e9 * 20;

    // Better stays Higher by default, since the figure is lookups per second. The scan's hits are
    // scaled by 20 to compare with found.
    bench::print({.measure = u"first-name lookups, hashed"_s,
                  .size = u"-"_s,
                  .figure = lookups / hashSeconds,
                  .unit = u"lookups/s"_s,
                  .counterpart = u"linear scan of the census lists"_s,
                  .counterpartFigure = lookups / scanSeconds,
                  .note = u"%1 found, %2 by the scan"_s.arg(found).arg(scanned * 20)});
    return 0;
}
