// How long reading a crafted vCard line takes as it grows: a property whose name and
// parameters never end in a colon, folded again and again, each fold ending in "=". Reading
// must stay in proportion to the line's length, for every export and every CardDAV card goes
// through the same reader.
#include "store/vcard/vcardreader.h"

#include "bench/benchrow.h"

#include <QElapsedTimer>
#include <QList>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

QByteArray craftedCard(int lines)
{
    QByteArray card = "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE;X-A=\"=\r\n";
    card.reserve(card.size() + qsizetype(lines) * 4 + 32);
    for (int i = 1; i < lines; ++i)
        card += " a=\r\n";
    card += "FN:Crafted\r\nEND:VCARD\r\n";
    return card;
}

// The median of three timings of `work`, in milliseconds.
template<class Work> double medianMs(const Work &work)
{
    QList<double> times;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        times << timer.nsecsElapsed() / 1e6;
    }
    return bench::median(times);
}

} // namespace

int main()
{
    for (const int lines : {25'000, 50'000, 100'000, 200'000}) {
        const QByteArray card = craftedCard(lines);
        qsizetype cards = 0;
        const double readMs = medianMs(
            [&] { cards += store::VCardReader::read(card, u"crafted.vcf"_s).cards.size(); });
        // The least a reader does: one pass that cuts the bytes into lines.
        qsizetype pieces = 0;
        const double splitMs = medianMs([&] { pieces += card.split('\n').size(); });
        bench::print({.measure = u"read a crafted folded vCard line"_s,
                      .size = QString::number(lines),
                      .figure = readMs,
                      .unit = u"ms"_s,
                      .better = bench::Better::Lower,
                      .counterpart = u"cut the same bytes into lines"_s,
                      .counterpartFigure = splitMs,
                      .note = u"%1 us per physical line; %2 card(s) read"_s
                                  .arg(readMs * 1000 / lines, 0, 'f', 3)
                                  .arg(cards / 3)});
        if (pieces == 0)
            return 1;
    }
    return 0;
}
