/*
 * Turns the bytes of a vCard file into cards whose properties each carry a group, name, parameters
 * and decoded value. A leading UTF-8 byte order mark is dropped, the bytes are split into physical
 * lines that keep their line ends, and unfold joins those into logical lines. read then parses the
 * logical lines between BEGIN:VCARD and END:VCARD. Every card and property keeps its raw bytes so
 * that untouched parts can be written back as read. A line that cannot be parsed stays in its card
 * as a malformed property with its raw bytes, and each problem is reported with the file name and
 * line number. The escape, unescape and split helpers work on text values.
 */
#include "store/vcard/vcardreader.h"

#include <QStringDecoder>

#include <optional>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// One line as read from the file; content is raw without its CR, LF or CR LF, and number counts
// from 1.
struct PhysicalLine
{
    QByteArray raw; // with its line end
    QByteArray content;
    int number = 0;
};

// A line ends at CR, LF or CR LF, so "a\r\nb" gives raw "a\r\n" with content "a", then "b" with
// equal raw and content because the last line has no line end.
QList<PhysicalLine> splitLines(const QByteArray &data)
{
    QList<PhysicalLine> lines;
    qsizetype start = 0;
    int number = 1;
    while (start < data.size()) {
        qsizetype end = start;
        while (end < data.size() && data.at(end) != '\n' && data.at(end) != '\r')
            ++end;
        qsizetype next = end;
        if (next < data.size() && data.at(next) == '\r')
            ++next;
        if (next < data.size() && data.at(next) == '\n')
            ++next;
        lines.append(
            PhysicalLine{data.mid(start, next - start), data.mid(start, end - start), number++});
        start = next;
    }
    return lines;
}

// "=41" becomes the byte 0x41. An "=" not followed by two hex digits, or by fewer than two bytes,
// is copied as it stands.
QByteArray decodeQuotedPrintable(const QByteArray &value)
{
    QByteArray result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        bool ok = false;
        const int byte =
            value.at(i) == '=' && i + 2 < value.size() ? value.mid(i + 1, 2).toInt(&ok, 16) : 0;
        if (ok) {
            result.append(char(byte));
            i += 2;
        } else {
            result.append(value.at(i));
        }
    }
    return result;
}

// A line break that quoted-printable carried in is a line break of the text, which the
// store keeps as CR LF, as it keeps a written "\n"; a lone CR or LF would otherwise
// come back from the next export and import as CR LF, a different text.
QString withCrLfLineBreaks(const QString &text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // "a\nb", "a\rb" and "a\r\nb" all come out as "a\r\nb"; "\n\r" counts as two breaks.
        if (c == u'\r' || c == u'\n') {
            result.append(u"\r\n"_s);
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            result.append(c);
        }
    }
    return result;
}

// The position of the colon that ends the name and parameters, outside quotes.
qsizetype valueSeparator(const QByteArray &line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A quote only toggles the quoted state; there is no escape for a quote, and without an
        // outside colon the result is -1.
        if (line.at(i) == '"')
            quoted = !quoted;
        else if (line.at(i) == ':' && !quoted)
            return i;
    }
    return -1;
}

// Splits on semicolons outside quotes, and the quote characters stay in each part. Empty parts
// such as those from ";;" are skipped. A part without "=" becomes a parameter with a name and no
// values, like the bare "WORK" of version 2.1.
QList<VCardParameter> parseParameters(const QString &text)
{
    QList<VCardParameter> parameters;
    QString current;
    bool quoted = false;
    QStringList parts;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        if (c == u';' && !quoted) {
            parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(current);
    for (const QString &part : parts) {
        if (part.isEmpty())
            continue;
        const qsizetype equals = part.indexOf(u'=');
        VCardParameter parameter;
        if (equals < 0) {
            parameter.name = part;
        } else {
            parameter.name = part.left(equals);
            // "TYPE=WORK,VOICE" gives the values WORK and VOICE; a value wholly enclosed in quotes
            // loses them.
            for (QString value : vcardSplit(part.mid(equals + 1), u',')) {
                if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                    value = value.mid(1, value.size() - 2);
                parameter.values.append(value);
            }
        }
        parameters.append(parameter);
    }
    return parameters;
}

// The parameters after a property's name, as written up to its value separator.
QList<VCardParameter> parametersOf(const QString &head)
{
    const qsizetype firstSemicolon = head.indexOf(u';');
    return firstSemicolon < 0 ? QList<VCardParameter>{}
                              : parseParameters(head.mid(firstSemicolon + 1));
}

// ENCODING=QUOTED-PRINTABLE, or the type of version 2.1.
bool declaresQuotedPrintable(const QList<VCardParameter> &parameters)
{
    // A temporary property lets parameter() and types() do the matching, so a bare
    // "QUOTED-PRINTABLE" parameter counts as well.
    VCardProperty property;
    property.parameters = parameters;
    return property.parameter(u"ENCODING").compare(u"QUOTED-PRINTABLE"_s, Qt::CaseInsensitive) ==
               0 ||
           property.types().contains(u"quoted-printable"_s);
}

struct LogicalLine
{
    QByteArray content;
    // Every physical line joined into this logical line, line ends included, so it can be written
    // back byte for byte.
    QByteArray raw;
    int number = 0;
};

// A logical line as its physical lines come in. Whether its value is quoted-printable is
// decided once, when the colon after its name and parameters has come in: a crafted line
// folded a hundred thousand times would otherwise be searched for that colon again at each
// fold, and reading it would take time growing with the square of its length.
class LogicalLineBuilder
{
public:
    explicit LogicalLineBuilder(const PhysicalLine &first)
        : mLine{first.content, first.raw, first.number}
    {}

    void appendFold(const PhysicalLine &line)
    {
        // Only the one leading space or tab of the continuation is dropped from the content; raw
        // keeps it.
        mLine.content += QByteArrayView(line.content).sliced(1);
        mLine.raw += line.raw;
    }

    // A line ending in "=" of a quoted-printable value goes on in the next physical line.
    [[nodiscard]] bool endsInSoftBreak()
    {
        // The '=' test comes first, so the search for the colon runs only for lines that might
        // continue.
        return mLine.content.endsWith('=') && isQuotedPrintable();
    }

    void appendAfterSoftBreak(const PhysicalLine &line)
    {
        // Drops the '=' of the soft break; the next line's content is joined whole, with no
        // whitespace removed.
        mLine.content.chop(1);
        mLine.content += line.content;
        mLine.raw += line.raw;
    }

    // Moves the line out; unfold starts a new builder after each take.
    [[nodiscard]] LogicalLine take() { return std::move(mLine); }

private:
    // Looks for the value separator (a colon outside quotes, as valueSeparator finds it)
    // only in what came in since the last look.
    [[nodiscard]] bool isQuotedPrintable()
    {
        // Once the colon has been found the answer is fixed for the rest of the line.
        if (mQuotedPrintable)
            return *mQuotedPrintable;
        // mScanned and mInQuotes carry over between calls, so each byte is looked at once however
        // often the line grows.
        for (; mScanned < mLine.content.size(); ++mScanned) {
            const char c = mLine.content.at(mScanned);
            if (c == '"') {
                mInQuotes = !mInQuotes;
            } else if (c == ':' && !mInQuotes) {
                mQuotedPrintable = declaresQuotedPrintable(
                    parametersOf(QString::fromUtf8(mLine.content.left(mScanned))));
                return *mQuotedPrintable;
            }
        }
        // Without a colon so far nothing is cached, and the next call resumes where this one
        // stopped.
        return false;
    }

    LogicalLine mLine;
    qsizetype mScanned = 0;
    bool mInQuotes = false;
    std::optional<bool> mQuotedPrintable;
};

// Joins folded lines (and soft line breaks of quoted-printable values).
QList<LogicalLine> unfold(const QList<PhysicalLine> &lines)
{
    QList<LogicalLine> logical;
    std::optional<LogicalLineBuilder> current;
    for (const PhysicalLine &line : lines) {
        // A fold is checked before a soft break, so a line starting with a space or tab after a
        // trailing "=" is joined as a fold, losing that character. An empty line is never a fold.
        const bool folded = current && !line.content.isEmpty() &&
                            (line.content.at(0) == ' ' || line.content.at(0) == '\t');
        if (folded) {
            current->appendFold(line);
        } else if (current && current->endsInSoftBreak()) {
            current->appendAfterSoftBreak(line);
        } else {
            if (current)
                logical.append(current->take());
            current.emplace(line);
        }
    }
    if (current)
        logical.append(current->take());
    return logical;
}

struct ParsedLine
{
    VCardProperty property;
    QString problem;
};

ParsedLine parseLine(const LogicalLine &line)
{
    ParsedLine parsed;
    VCardProperty &property = parsed.property;
    property.raw = line.raw;
    property.line = line.number;
    // A colon at position 0 means there is no name, so it is rejected together with a line that
    // has no colon at all.
    const qsizetype colon = valueSeparator(line.content);
    if (colon <= 0) {
        parsed.problem = u"a line without a property name and a colon"_s;
        return parsed;
    }
    const QString head = QString::fromUtf8(line.content.left(colon));
    const qsizetype firstSemicolon = head.indexOf(u';');
    QString name = firstSemicolon < 0 ? head : head.left(firstSemicolon);
    // "item1.EMAIL;TYPE=WORK" gives group "item1" and name "EMAIL".
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0) {
        property.group = name.left(dot);
        name = name.mid(dot + 1);
    }
    property.name = name.trimmed();
    if (property.name.isEmpty()) {
        parsed.problem = u"a property without a name"_s;
        return parsed;
    }
    property.parameters = parametersOf(head);

    QByteArray value = line.content.mid(colon + 1);
    const bool quotedPrintable = declaresQuotedPrintable(property.parameters);
    // Quoted-printable is decoded to bytes before any character set is applied, so the declared
    // charset decodes the real bytes.
    if (quotedPrintable)
        value = decodeQuotedPrintable(value);
    const QString charset = property.parameter(u"CHARSET");
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (!decoder.isValid()) {
            parsed.problem = u"the character set \"%1\" is unknown"_s.arg(charset);
            return parsed;
        }
        property.value = decoder.decode(value);
    } else {
        // Without CHARSET the value must be UTF-8. If it is not, the problem makes read keep the
        // line only as a malformed raw property.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        property.value = utf8.decode(value);
        if (utf8.hasError())
            parsed.problem = u"the text is not UTF-8 and the card declares no character set"_s;
    }
    // Only quoted-printable values are normalized here; backslash escapes in the value are left as
    // written.
    if (quotedPrintable)
        property.value = withCrLfLineBreaks(property.value);
    return parsed;
}

bool isMarker(const QByteArray &content, const char *marker)
{
    // Surrounding whitespace and case are ignored, so " begin:vcard " matches but "BEGIN: VCARD"
    // does not.
    return content.trimmed().compare(marker, Qt::CaseInsensitive) == 0;
}

} // namespace

// "TEL;WORK;TYPE=VOICE,CELL" gives work, voice, cell, in parameter order and all lowercased.
QStringList VCardProperty::types() const
{
    QStringList result;
    for (const VCardParameter &parameter : parameters) {
        if (parameter.name.compare(u"TYPE"_s, Qt::CaseInsensitive) == 0) {
            for (const QString &value : parameter.values)
                result.append(value.toLower());
        } else if (parameter.values.isEmpty()) {
            result.append(parameter.name.toLower());
        }
    }
    return result;
}

// The first parameter of that name wins, its values joined by commas; an empty string comes back
// when it is absent or has no values.
QString VCardProperty::parameter(QStringView parameterName) const
{
    for (const VCardParameter &parameter : parameters) {
        if (parameter.name.compare(parameterName, Qt::CaseInsensitive) == 0)
            return parameter.values.join(u',');
    }
    return {};
}

// Starts at `from`, and returns -1 when no later property matches.
int VCardCard::indexOf(QStringView propertyName, int from) const
{
    for (int i = from; i < properties.size(); ++i) {
        if (properties.at(i).is(propertyName))
            return i;
    }
    return -1;
}

VCardReader::Outcome VCardReader::read(const QByteArray &data, const QString &fileName)
{
    Outcome outcome;
    QByteArray bytes = data;
    // A UTF-8 byte order mark would otherwise become part of the first line and hide its
    // BEGIN:VCARD.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QList<LogicalLine> lines = unfold(splitLines(bytes));

    bool inCard = false;
    bool justEnded = false;
    VCardCard card;
    const auto report = [&](int line, const QString &message) {
        outcome.problems.append(VCardProblem{fileName, line, message});
    };
    for (const LogicalLine &line : lines) {
        if (!inCard) {
            if (isMarker(line.content, "BEGIN:VCARD")) {
                justEnded = false;
                inCard = true;
                card = VCardCard{};
                card.firstLine = line.number;
                card.raw = line.raw;
                card.beginRaw = line.raw;
                // The line end of the BEGIN line, taken from the bytes after its content, is the
                // one the card uses. A BEGIN that ends the file gets CR LF.
                const qsizetype contentSize = line.content.size();
                card.lineEnd = line.raw.mid(contentSize);
                if (card.lineEnd.isEmpty())
                    card.lineEnd = "\r\n";
            } else if (!line.content.trimmed().isEmpty()) {
                // A non-blank line between cards is reported, and the blank lines after it are no
                // longer kept with the previous card.
                report(line.number, u"text outside a card"_s);
                // Only blank lines right after a card belong to it.
                justEnded = false;
            } else if (!outcome.cards.isEmpty() && justEnded) {
                // Blank lines after a card stay with it, so that it is written back as read.
                outcome.cards.last().raw += line.raw;
                outcome.cards.last().endRaw += line.raw;
            }
            continue;
        }
        // A second BEGIN before END drops the open card and starts a new one from this line.
        if (isMarker(line.content, "BEGIN:VCARD")) {
            report(card.firstLine, u"the card has no END:VCARD; it is left out"_s);
            card = VCardCard{};
            card.firstLine = line.number;
            card.raw = line.raw;
            card.beginRaw = line.raw;
            card.lineEnd = line.raw.mid(line.content.size());
            continue;
        }
        // Raw collects every line of the card, the END line, blank lines and malformed lines
        // included.
        card.raw += line.raw;
        if (isMarker(line.content, "END:VCARD")) {
            inCard = false;
            card.endRaw = line.raw;
            // A card without a VERSION line is taken as version 3.0.
            if (card.version.isEmpty())
                card.version = u"3.0"_s;
            outcome.cards.append(card);
            justEnded = true;
            continue;
        }
        // Blank lines inside a card stay in raw but give no property.
        if (line.content.trimmed().isEmpty())
            continue;
        ParsedLine parsed = parseLine(line);
        if (!parsed.problem.isEmpty()) {
            // A line that fails to parse is a warning, not a lost line: it stays in place, marked
            // malformed.
            outcome.problems.append(
                VCardProblem{fileName, line.number,
                             parsed.problem + u"; the line is skipped and kept as it is"_s,
                             VCardProblem::Severity::Warning});
            VCardProperty kept;
            kept.raw = line.raw;
            kept.line = line.number;
            kept.malformed = true;
            card.properties.append(kept);
            continue;
        }
        // If a card has several VERSION lines, the last one sets the version.
        if (parsed.property.is(u"VERSION"))
            card.version = parsed.property.value.trimmed();
        card.properties.append(parsed.property);
    }
    // A card still open at the end of the data is reported and not returned.
    if (inCard)
        report(card.firstLine, u"the card has no END:VCARD; it is left out"_s);
    return outcome;
}

// Backslash, comma and semicolon get a backslash; CR LF, a lone CR and a lone LF each become "\n".
// For example "a,b\r\nc" becomes "a\,b\nc". Colons are not escaped.
QString vcardEscape(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' || c == u',' || c == u';') {
            result.append(u'\\');
            result.append(c);
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            result.append(u"\\n"_s);
            ++i;
        } else if (c == u'\n' || c == u'\r') {
            result.append(u"\\n"_s);
        } else {
            result.append(c);
        }
    }
    return result;
}

QString vcardUnescape(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A lone backslash at the end is kept as it is.
        if (c != u'\\' || i + 1 >= text.size()) {
            result.append(c);
            continue;
        }
        const QChar next = text.at(++i);
        // "\n" and "\N" become CR LF, the same line break that quoted-printable text is stored
        // with; any other escaped character is taken literally, so "\," gives ",".
        if (next == u'n' || next == u'N')
            result.append(u"\r\n"_s);
        else
            result.append(next);
    }
    return result;
}

// Escapes stay in the parts for a later unescape: "a\;b;c" split on ';' gives "a\;b" and "c".
// There is always at least one part, so an empty value gives one empty string.
QStringList vcardSplit(const QString &value, QChar separator)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\' && i + 1 < value.size()) {
            current.append(c);
            current.append(value.at(++i));
        } else if (c == separator) {
            parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts.append(current);
    return parts;
}

} // namespace quillmend::store
