/*
 * Parses text in registry export form into a hash keyed by case-folded "key path\value name", and
 * answers lookups from it. parse decodes UTF-8, joins continued hex lines and tracks the current
 * [key] section. It turns each value line into a RegistryValue through quoted, typedValue and
 * hexBytes, and the first bad line fails the whole parse with its line number. read caches the
 * parsed values with the file's stamp and parses again only when the stamp differs.
 */
#include "core/registryfile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

QString lookupKey(const QString &keyPath, const QString &valueName)
{
    // Folding the joined text makes lookups ignore case: the key [HKEY\A] with "X" and a query for
    // "hkey\a" and "x" fold to the same string.
    return QString(keyPath + u'\\' + valueName).toCaseFolded();
}

Error damaged(int lineNumber, const QString &why)
{
    return Error{ErrorKind::FileDamaged, u"line %1: %2"_s.arg(lineNumber).arg(why)};
}

// A quoted string starting at `from` (the opening quote); `end` receives the position
// after the closing quote.
std::optional<QString> quoted(QStringView line, qsizetype from, qsizetype &end)
{
    if (from >= line.size() || line[from] != u'"')
        return std::nullopt;
    QString out;
    for (qsizetype i = from + 1; i < line.size(); ++i) {
        if (line[i] == u'"') {
            end = i + 1;
            return out;
        }
        // Only a backslash or a quote may follow a backslash; any other escape, or a string with
        // no closing quote, fails.
        if (line[i] == u'\\') {
            if (++i == line.size() || (line[i] != u'\\' && line[i] != u'"'))
                return std::nullopt;
        }
        out += line[i];
    }
    return std::nullopt;
}

std::optional<QByteArray> hexBytes(QStringView list)
{
    QByteArray bytes;
    // A blank list is an empty byte string, so "hex:" gives zero bytes.
    if (list.trimmed().isEmpty())
        return bytes;
    for (const QStringView part : list.split(u',')) {
        bool ok = false;
        const uint byte = part.trimmed().toUInt(&ok, 16);
        // Each item must be one or two hex digits: "4" and "41" pass, while "041" fails, and so
        // does the empty item in "41,,42".
        if (!ok || byte > 0xff || part.trimmed().size() > 2)
            return std::nullopt;
        bytes.append(char(byte));
    }
    return bytes;
}

std::optional<RegistryValue> typedValue(QStringView data)
{
    RegistryValue value;
    qsizetype end = 0;
    if (data.startsWith(u'"')) {
        const auto text = quoted(data, 0, end);
        // Any text after the closing quote makes the value unreadable.
        if (!text || end != data.size())
            return std::nullopt;
        value.type = RegistryValue::Type::String;
        value.text = *text;
        return value;
    }
    if (data.startsWith(u"dword:")) {
        bool ok = false;
        const QStringView digits = data.sliced(6);
        const uint number = digits.toUInt(&ok, 16);
        // Exactly eight hex digits are needed. "0000001f" gives 31, and "ffffffff" becomes -1
        // through the qint32 conversion.
        if (!ok || digits.size() != 8)
            return std::nullopt;
        value.type = RegistryValue::Type::Number;
        value.number = qint32(number);
        return value;
    }
    if (!data.startsWith(u"hex"))
        return std::nullopt;
    const qsizetype colon = data.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QStringView kind = data.first(colon);
    const auto bytes = hexBytes(data.sliced(colon + 1));
    if (!bytes)
        return std::nullopt;
    // Both "hex" and "hex(3)" give a byte string.
    if (kind == u"hex" || kind == u"hex(3)") {
        value.type = RegistryValue::Type::Binary;
        value.bytes = *bytes;
    } else if (kind == u"hex(1)") {
        // Byte pairs form UTF-16 units, low byte first: 48,00,69,00,00,00 gives "Hi" and a NUL,
        // which asText later cuts off.
        if (bytes->size() % 2)
            return std::nullopt;
        value.type = RegistryValue::Type::String;
        for (qsizetype i = 0; i < bytes->size(); i += 2)
            value.text += QChar(char16_t(quint8((*bytes)[i]) | quint8((*bytes)[i + 1]) << 8));
    } else if (kind == u"hex(4)") {
        if (bytes->size() != 4)
            return std::nullopt;
        value.type = RegistryValue::Type::Number;
        // The bytes are read little-endian: 1f,00,00,00 gives 31.
        value.number = qint32(quint8((*bytes)[0]) | quint8((*bytes)[1]) << 8 |
                              quint8((*bytes)[2]) << 16 | quint32(quint8((*bytes)[3])) << 24);
    } else if (kind.startsWith(u"hex(") && kind.endsWith(u')')) {
        // Any other hex(n) parses but is kept as Other, so it reads as empty text.
        value.type = RegistryValue::Type::Other;
    } else {
        return std::nullopt;
    }
    return value;
}

} // namespace

RegistryFile::RegistryFile(QString filePath, QString rootName)
    : mFilePath(std::move(filePath))
    , mRootName(std::move(rootName))
{}

QString RegistryFile::machineConfigPath()
{
    const QString configured = qEnvironmentVariable("QUILLMEND_MACHINE_CONFIG");
    return configured.isEmpty() ? QStringLiteral(QUILLMEND_MACHINE_CONFIG_DEFAULT) : configured;
}

Result<RegistryFile::Values> RegistryFile::parse(const QByteArray &data)
{
    // A stateless decoder with hasError rejects a file that has any invalid UTF-8 sequence instead
    // of substituting it.
    auto decode = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(data);
    if (decode.hasError())
        return Error{ErrorKind::FileDamaged, u"the file is not UTF-8 text"_s};

    Values values;
    QString currentKey;
    const QStringList lines = text.split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int lineNumber = int(index + 1);
        QString line = lines[index].trimmed();
        // Continued hex lists.
        while (line.endsWith(u'\\') && line.contains(u"=hex") && index + 1 < lines.size()) {
            // Only lines holding "=hex" continue. The backslash is dropped and the next trimmed
            // line is appended, so "hex:41,\" then "42" becomes "hex:41,42". An error in the
            // joined line names its first line.
            line.chop(1);
            line += lines[++index].trimmed();
        }
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                return damaged(lineNumber, u"a key name is not closed by \"]\""_s);
            // The key keeps the text between the brackets as written; it is case-folded only when
            // a value is inserted.
            currentKey = line.sliced(1, line.size() - 2);
            continue;
        }
        if (currentKey.isEmpty())
            return damaged(lineNumber, u"a value stands before the first key"_s);
        qsizetype end = 0;
        QString name;
        // "@" stands for the value with the empty name.
        if (line.startsWith(u'@')) {
            end = 1;
        } else if (const auto parsedName = quoted(line, 0, end)) {
            name = *parsedName;
        } else {
            return damaged(lineNumber, u"a value name is not quoted"_s);
        }
        if (end >= line.size() || line[end] != u'=')
            return damaged(lineNumber, u"a value name is not followed by \"=\""_s);
        const auto value = typedValue(QStringView(line).sliced(end + 1).trimmed());
        if (!value)
            return damaged(lineNumber, u"a value has no readable type"_s);
        // A later line with the same key and name, in any case, replaces the earlier one.
        values.insert(lookupKey(currentKey, name), *value);
    }
    return values;
}

Result<std::optional<RegistryValue>> RegistryFile::read(const QString &keyPath,
                                                        const QString &valueName) const
{
    const auto stamp = FileStamp::of(mFilePath);
    // When no stamp can be taken, every lookup reads as no value rather than as an error.
    if (!stamp)
        return std::optional<RegistryValue>{};
    // A failed open or parse leaves the cached values, stamp and loaded mark as they were, so the
    // next read tries again.
    if (!mLoaded || stamp != mStamp) {
        QFile file(mFilePath);
        if (!file.open(QIODevice::ReadOnly))
            return Error{ErrorKind::ReadFailed,
                         u"Cannot read %1: %2"_s.arg(mFilePath, file.errorString())};
        auto parsed = parse(file.readAll());
        if (!parsed)
            return Error{parsed.error().kind,
                         u"%1 is damaged: %2"_s.arg(mFilePath, parsed.error().description)};
        mValues = std::move(parsed).value();
        mStamp = stamp;
        mLoaded = true;
    }
    // The file's key paths begin with the root name. With rootName "HKEY_LOCAL_MACHINE" and
    // keyPath "SOFTWARE\X", the lookup is the folded "hkey_local_machine\software\x\" followed by
    // the value name.
    const auto found = mValues.constFind(lookupKey(mRootName + u'\\' + keyPath, valueName));
    if (found == mValues.cend())
        return std::optional<RegistryValue>{};
    return std::optional<RegistryValue>{*found};
}

} // namespace quillmend
