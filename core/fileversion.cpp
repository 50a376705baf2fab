/*
 * Finds the version resource in a file's bytes and formats it. The whole file is read, each
 * occurrence of the marker is tried in turn, and the first one followed by four dotted numbers
 * gives the version.
 */
#include "core/fileversion.h"

#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

// The marker text itself is in every program that reads versions, so only a marker that is
// followed by a version counts.
std::optional<QList<qint16>> findVersion(const QByteArray &bytes)
{
    static const QRegularExpression fourNumbers(
        u"^(\\d{1,5})\\.(\\d{1,5})\\.(\\d{1,5})\\.(\\d{1,5})"_s);
    const QByteArrayView marker(VersionResourceMarker);
    for (qsizetype at = bytes.indexOf(marker); at >= 0; at = bytes.indexOf(marker, at + 1)) {
        // 24 bytes hold the longest match, since four five-digit numbers and three dots make 23
        // characters; the anchored pattern must match right after the marker.
        const QString tail = QString::fromLatin1(bytes.mid(at + marker.size(), 24));
        const QRegularExpressionMatch match = fourNumbers.match(tail);
        if (!match.hasMatch())
            continue;
        QList<qint16> numbers;
        for (int i = 1; i <= 4; ++i)
            numbers.append(qint16(quint16(match.captured(i).toUInt())));
        return numbers;
    }
    return std::nullopt;
}

} // namespace

QString GetFileVersion(const QString &filePath)
{
    QFile file(filePath);
    QList<qint16> numbers{0, 0, 0, 0};
    if (!filePath.isEmpty() && file.open(QIODevice::ReadOnly)) {
        if (const auto found = findVersion(file.readAll()))
            numbers = *found;
    }
    return u"%1.%2.%3"_s.arg(numbers[0]).arg(numbers[1]).arg(numbers[3]);
}

} // namespace quillmend
