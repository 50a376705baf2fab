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
    // A line that could not be read; it has no name and goes back out as its raw bytes.
    bool malformed = false;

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
    enum class Severity
    {
        Error,   // something was not imported
        Warning, // imported, and nothing lost, but not all of it could be read
    };

    QString file;
    int line = 0;
    QString message;
    Severity severity = Severity::Error;

    [[nodiscard]] bool isWarning() const { return severity == Severity::Warning; }
    [[nodiscard]] QString text() const
    {
        return file + u':' + QString::number(line) + u": " + message;
    }
};

// Reads the cards of one file (vCard 2.1, 3.0 and 4.0). A card without END:VCARD is
// reported with its line and left out; the others are read. A line of a card that cannot be
// read (no colon, text in an unknown character set) is reported as a warning and kept with
// the card as it came, so that nothing of it is lost. Text is read as the card declares it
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
