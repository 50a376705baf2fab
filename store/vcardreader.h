#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillmend::store {

struct VCardParameter
{
    QString name; // as written
    QStringList values;
};

// One property of a card: what it says, and the bytes it came as.
struct VCardProperty
{
    QString group;
    QString name; // as written; compare with `is`
    QList<VCardParameter> parameters;
    QString value;  // decoded text, still escaped as vCard escapes it
    QByteArray raw; // the physical lines, folds and line ends included
    int line = 0;

    [[nodiscard]] bool is(QStringView propertyName) const
    {
        return name.compare(propertyName, Qt::CaseInsensitive) == 0;
    }
    // Every TYPE value (and the bare types of version 2.1), lower-cased.
    [[nodiscard]] QStringList types() const;
    [[nodiscard]] QString parameter(QStringView parameterName) const;
};

struct VCardCard
{
    QByteArray raw; // from BEGIN to END, line ends included
    QByteArray beginRaw;
    QByteArray endRaw;
    QByteArray lineEnd = QByteArrayLiteral("\r\n");
    QString version;
    int firstLine = 0;
    QList<VCardProperty> properties; // BEGIN and END not included

    [[nodiscard]] int indexOf(QStringView propertyName, int from = 0) const;
};

struct VCardProblem
{
    QString file;
    int line = 0;
    QString message;

    [[nodiscard]] QString text() const
    {
        return file + u':' + QString::number(line) + u": " + message;
    }
};

// Reads the cards of one file (vCard 2.1, 3.0 and 4.0). A malformed card is reported with
// its line and left out; the others are read. Text is read as the card declares it
// (CHARSET, quoted-printable) and otherwise must be UTF-8.
class VCardReader
{
public:
    struct Outcome
    {
        QList<VCardCard> cards;
        QList<VCardProblem> problems;
    };

    [[nodiscard]] static Outcome read(const QByteArray &data, const QString &fileName);
};

// The escaping of vCard text values: backslash, comma, semicolon and line breaks.
[[nodiscard]] QString vcardEscape(const QString &text);
[[nodiscard]] QString vcardUnescape(const QString &text);
// Splits a structured value at its unescaped semicolons (or another separator).
[[nodiscard]] QStringList vcardSplit(const QString &value, QChar separator = u';');

} // namespace quillmend::store
