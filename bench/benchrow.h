// What every benchmark of this folder prints: one line per figure, tab-separated, so that
// run-all.sh can put all of them into one table. A figure is set beside its raw counterpart
// measured in the same process where there is one.
#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QTextStream>

#include <algorithm>

namespace quillmend::bench {

// A field of /proc/self/status in KiB, such as "VmRSS:" (resident now) or "VmHWM:" (the
// peak resident size since the process began or since `resetPeak`); -1 when unreadable.
inline long statusKiB(const char *field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    }
    return -1;
}

inline long peakKiB()
{
    return statusKiB("VmHWM:");
}

// Starts a new peak from the current resident size.
inline void resetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// The middle one of several timings, which one slow outlier does not move.
inline double median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? 0 : times.at(times.size() / 2);
}

// Whether a higher figure is the better one (contacts/s) or a lower one (ms).
enum class Better
{
    Higher,
    Lower,
};

struct Row
{
    QString measure;
    QString size; // contacts, or "-" when the figure does not depend on a store
    double figure = 0;
    QString unit;
    Better better = Better::Higher;
    QString counterpart; // empty when there is none
    double counterpartFigure = 0;
    QString target;
    QString note;
};

// How many times longer the measured work takes than its raw counterpart.
inline double slowdown(const Row &row)
{
    if (row.counterpart.isEmpty() || row.figure <= 0 || row.counterpartFigure <= 0)
        return 0;
    return row.better == Better::Higher ? row.counterpartFigure / row.figure
                                        : row.figure / row.counterpartFigure;
}

inline QString figureText(double value)
{
    if (value >= 1000)
        return QString::number(qRound64(value));
    return QString::number(value, 'f', value >= 10 ? 1 : 3);
}

inline void print(const Row &row)
{
    QTextStream out(stdout);
    const double ratio = slowdown(row);
    const QString none = QStringLiteral("-");
    out << "row\t" << row.measure << '\t' << row.size << '\t' << figureText(row.figure) << ' '
        << row.unit << '\t' << (row.counterpart.isEmpty() ? none : row.counterpart) << '\t'
        << (row.counterpart.isEmpty() ? none : figureText(row.counterpartFigure) + u' ' + row.unit)
        << '\t' << (ratio > 0 ? QString::number(ratio, 'f', 2) + u'x' : none) << '\t'
        << QString::number(peakKiB() / 1024.0, 'f', 1) << '\t'
        << (row.target.isEmpty() ? none : row.target) << '\t'
        << (row.note.isEmpty() ? none : row.note) << '\n';
}

} // namespace quillmend::bench
