/*
 * Reads and writes the per-user settings text: a header line, then bracketed section lines, each
 * followed by escaped key=value lines. Sections and entries live in std::maps keyed by the
 * case-folded name, which gives case-insensitive lookup and sorted output, while each entry keeps
 * the spelling it was stored with. parseKeepingGoodLines does all the reading and collects the
 * lines it cannot take; parse is the strict form built on it. escaped and unescaped undo each
 * other for every character serialize writes.
 */
#include "core/settingsfile.h"

#include <QStringDecoder>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

QString fold(const QString &name)
{
    // Uses case folding rather than lowercasing, so names that differ only in letter case map to
    // the same key.
    return name.toCaseFolded();
}

QString escaped(const QString &text, bool isKey)
{
    QString out;
    out.reserve(text.size());
    // Line breaks and NUL are escaped so each setting stays on one line. For example, the key [a=b
    // is written \[a\=b, while the value a=b is written unchanged, because only the key ends at an
    // unescaped equals sign.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\t':
            out += u"\\t";
            break;
        case u'\0':
            out += u"\\0";
            break;
        case u'=':
            out += isKey ? u"\\="_s : u"="_s;
            break;
        case u'[':
        case u';':
            // Only at the start of a key could these be mistaken for a section or a comment.
            out += (isKey && out.isEmpty()) ? u"\\"_s + c : QString(c);
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Reads escaped text up to an unescaped stop character (or the end); sets `end` to the
// position of the stop character.
std::optional<QString> unescaped(QStringView line, qsizetype start, QChar stop, qsizetype &end)
{
    QString out;
    for (qsizetype i = start; i < line.size(); ++i) {
        const QChar c = line[i];
        // The stop character is checked before escapes, so \= is read as text and only a bare stop
        // character ends the key.
        if (c == stop) {
            end = i;
            return out;
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A backslash at the very end of the line has nothing to escape and makes the line bad, as
        // does an unknown escape such as \x.
        if (++i == line.size())
            return std::nullopt;
        switch (line[i].unicode()) {
        case u'\\':
            out += u'\\';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'0':
            out += QChar(u'\0');
            break;
        case u'=':
        case u'[':
        case u';':
            out += line[i];
            break;
        default:
            return std::nullopt;
        }
    }
    // With no stop character, end becomes the line's length, which the caller reads as a missing
    // equals sign.
    end = line.size();
    return out;
}

Error damaged(int lineNumber, const QString &why)
{
    return Error{ErrorKind::FileDamaged, u"line %1: %2"_s.arg(lineNumber).arg(why)};
}

} // namespace

QString SettingsFile::sectionPath(const QString &application, const QString &section)
{
    return application + u'\\' + section;
}

bool SettingsFile::isValidSectionPath(const QString &sectionPath)
{
    return !sectionPath.isEmpty() && !sectionPath.contains(u'\n') && !sectionPath.contains(u'\r') &&
           !sectionPath.contains(u']') && !sectionPath.contains(QChar(u'\0'));
}

Result<SettingsFile> SettingsFile::parse(const QByteArray &data)
{
    // Any bad line becomes an error naming the first one in file order.
    auto lenient = parseKeepingGoodLines(data);
    if (!lenient)
        return lenient.error();
    if (!lenient->badLines.isEmpty()) {
        const BadLine &first = lenient->badLines.first();
        return damaged(first.number, first.why);
    }
    return std::move(lenient->file);
}

Result<SettingsFile::Lenient> SettingsFile::parseKeepingGoodLines(const QByteArray &data)
{
    Lenient result;
    // An empty file is a valid file with no sections; no header is required.
    if (data.isEmpty())
        return result;

    // Each line on its own: one line that is not UTF-8 (written by another program, or
    // damaged) is set aside like any other bad line, and the others are kept.
    const QList<QByteArray> rawLines = data.split('\n');
    QStringList lines;
    QList<bool> decoded;
    lines.reserve(rawLines.size());
    for (const QByteArray &raw : rawLines) {
        // A fresh stateless decoder per line, so a decoding error cannot carry over into the next
        // line.
        auto decode = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        lines.append(decode(raw));
        decoded.append(!decode.hasError());
    }
    // Splitting non-empty data yields at least one element, so first() exists. A header that
    // cannot be decoded fails the whole file.
    if (!decoded.first())
        return Error{ErrorKind::FileDamaged, u"the file is not UTF-8 text"_s};
    if (lines.first() != Header)
        return Error{ErrorKind::FileDamaged, u"the file does not begin with \"%1\""_s.arg(Header)};

    SettingsFile &file = result.file;
    Section *current = nullptr;
    bool underBadSection = false;
    const auto bad = [&](qsizetype index, const QString &why) {
        result.badLines.append(BadLine{int(index + 1), lines[index], why, rawLines[index]});
    };
    // Starts at 1 because index 0 is the header. A trailing newline leaves an empty last line,
    // which is skipped like any blank line.
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QStringView line = lines[index];
        if (!decoded[index]) {
            bad(index, u"the line is not UTF-8 text"_s);
            // A section name that cannot be read leaves its settings without a home.
            if (rawLines[index].startsWith('[')) {
                current = nullptr;
                underBadSection = true;
            }
            continue;
        }
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            // Rejects [] and names without a closing ]; the shortest accepted line is one like
            // [a].
            if (!line.endsWith(u']') || line.size() < 3) {
                bad(index, u"a section name is not closed by \"]\""_s);
                current = nullptr;
                underBadSection = true;
                continue;
            }
            const QString name = line.sliced(1, line.size() - 2).toString();
            // A section that appears twice, in any letter case, merges into one and keeps its
            // first spelling.
            auto &section = file.mSections[fold(name)];
            if (section.name.isEmpty())
                section.name = name;
            current = &section;
            underBadSection = false;
            continue;
        }
        if (!current) {
            bad(index, underBadSection ? u"a setting stands below a damaged section name"_s
                                       : u"a setting stands before the first section"_s);
            continue;
        }
        qsizetype equals = -1;
        const auto key = unescaped(line, 0, u'=', equals);
        // equals equal to the line's length means no unescaped equals sign was found.
        if (!key || equals >= line.size()) {
            bad(index, u"a setting has no \"=\" or a bad escape"_s);
            continue;
        }
        qsizetype end = -1;
        const auto value = unescaped(line, equals + 1, QChar(u'\0'), end);
        if (!value) {
            bad(index, u"a value holds a bad escape"_s);
            continue;
        }
        // A repeated key overwrites the earlier entry, spelling included, so the last duplicate
        // line wins.
        current->entries.insert_or_assign(fold(*key), Entry{*key, *value});
    }
    return result;
}

QByteArray SettingsFile::serialize() const
{
    QString text = Header + u'\n';
    for (const auto &[folded, section] : mSections) {
        // Sections come out in the order of their folded paths, not in the order they were read,
        // each after a blank line. Names are written unescaped, which is why isValidSectionPath
        // forbids ] and line breaks.
        text += u"\n["_s + section.name + u"]\n";
        for (const auto &[foldedKey, entry] : section.entries)
            text += escaped(entry.key, true) + u'=' + escaped(entry.value, false) + u'\n';
    }
    return text.toUtf8();
}

const QString *SettingsFile::value(const QString &sectionPath, const QString &key) const
{
    const auto section = mSections.find(fold(sectionPath));
    if (section == mSections.end())
        return nullptr;
    const auto entry = section->second.entries.find(fold(key));
    // The pointer stays valid until this entry or its section is removed, or the file is
    // destroyed, because std::map insertion moves no elements.
    return entry == section->second.entries.end() ? nullptr : &entry->second.value;
}

void SettingsFile::setValue(const QString &sectionPath, const QString &key, const QString &value)
{
    auto &section = mSections[fold(sectionPath)];
    if (section.name.isEmpty())
        section.name = sectionPath;
    auto &entry = section.entries[fold(key)];
    // Keeps the first spelling: setting Foo after foo changes only the value.
    if (entry.key.isEmpty())
        entry.key = key;
    entry.value = value;
}

bool SettingsFile::removeValue(const QString &sectionPath, const QString &key)
{
    const auto section = mSections.find(fold(sectionPath));
    if (section == mSections.end())
        return false;
    const bool removed = section->second.entries.erase(fold(key)) > 0;
    // An emptied section is erased, so serialize writes no section line without settings.
    if (removed && section->second.entries.empty())
        mSections.erase(section);
    return removed;
}

} // namespace quillmend
