#include "engine/changeblock.h"

#include "core/language.h"
#include "engine/fileastext.h"
#include "engine/textreplace.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

constexpr QStringView CrLf = u"\r\n";

QString tabs(int count)
{
    return QString(count, u'\t');
}

QString withSpacesForLineBreaks(QString text)
{
    return replaceAll(text, u"\r\n", u" ").replace(u'\r', u' ').replace(u'\n', u' ');
}

// The new File as as shown: the template braces become parentheses, lines become one.
QString shownNewFileAs(QString fileAs)
{
    replaceAll(fileAs, u"{{", u"(");
    return withSpacesForLineBreaks(replaceAll(fileAs, u"}}", u")"));
}

// The labels, tab counts and markers of one language and layout.
struct Words
{
    Words(const QString &language, BlockLayout layout)
        : german(isGerman(language))
        , report(layout == BlockLayout::Report)
    {}

    [[nodiscard]] QString oldMarker() const { return german ? u"  alt:"_s : u"old:"_s; }
    [[nodiscard]] QString newMarker() const
    {
        return german ? (report ? u"  neu:"_s : u"neu:"_s) : u"new:"_s;
    }

    [[nodiscard]] QString storeLine(const QString &store) const
    {
        const int count = german ? 2 : (report ? 3 : 2);
        return (german ? u"Speicher:"_s : u"Store:"_s) + tabs(count) + store + tabs(2);
    }
    [[nodiscard]] QString folderLine(const QString &folder) const
    {
        const int count = report ? 3 : 2;
        return (german ? u"Ordner:"_s : u"Folder:"_s) + tabs(count) + folder;
    }
    [[nodiscard]] QString contactLine(const QString &fileAs) const
    {
        return (german ? u"Kontakt:"_s : u"Contact:"_s) + tabs(2) + withSpacesForLineBreaks(fileAs);
    }

    // label + tabs + marker + tab + value
    [[nodiscard]] static QString entry(const QString &label, int tabCount, const QString &marker,
                                       const QString &value)
    {
        return label + tabs(tabCount) + marker + u'\t' + value;
    }

    [[nodiscard]] QStringList names(const QString &marker, const QString &first,
                                    const QString &last) const
    {
        if (german)
            return {entry(u"Vorname"_s, 2, marker, first), entry(u"Nachname"_s, 1, marker, last)};
        const int count = report ? 1 : 2;
        return {entry(u"Firstname"_s, count, marker, first),
                entry(u"Lastname"_s, count, marker, last)};
    }
    [[nodiscard]] QString fileAs(const QString &marker, const QString &value) const
    {
        return german ? entry(u"Speichern unter"_s, 1, marker, value)
                      : entry(u"File as"_s, 2, marker, value);
    }
    [[nodiscard]] QString oldDisplayAs(int number, const QString &value) const
    {
        const QString label = (german ? u"Anzeigen als (%1)"_s : u"Display as (%1)"_s).arg(number);
        if (german && report)
            return label + oldMarker() + u'\t' + value;
        return entry(label, 1, oldMarker(), value);
    }
    [[nodiscard]] QString newDisplayAs(int number, const QString &value) const
    {
        const QString label = (german ? u"Anzeigen als (%1)"_s : u"Display as (%1)"_s).arg(number);
        if (german && report)
            return label + u"  neu:\t"_s + value + tabs(2);
        return entry(label, 1, newMarker(), value) + tabs(2);
    }

    bool german;
    bool report;
};

} // namespace

QList<FieldWrite> fieldWrites(const ChangeBlock &block)
{
    QList<FieldWrite> writes;
    if (block.titleAdded)
        writes.append({u"Title"_s, QString(), block.newTitle});
    if (block.namesAssigned) {
        // Commas mark a name part in the dialogs; the contact receives the names without them.
        writes.append(
            {u"FirstName"_s, block.oldFirstName, QString(block.newFirstName).remove(u',')});
        writes.append({u"LastName"_s, block.oldLastName, QString(block.newLastName).remove(u',')});
    }
    if (block.fullNameChanged)
        writes.append({u"FullName"_s, block.oldFullName, block.newFullName});
    if (block.fileAsChanged)
        writes.append({u"FileAs"_s, block.oldFileAs, block.writtenFileAs});
    for (int index = 0; index < 3; ++index) {
        if (block.countsDisplayAs(index))
            writes.append({u"Email%1DisplayName"_s.arg(index + 1), block.oldDisplayAs[index],
                           block.newDisplayAs[index]});
    }
    return writes;
}

QString composeChangeBlock(const ChangeBlock &block, BlockLayout layout, const QString &language,
                           int separatorWidth)
{
    const Words words(language, layout);
    const QString separator(separatorWidth, u'-');
    const QString title = words.german ? u"Anrede"_s : u"Title"_s;

    QStringList oldEntries;
    QStringList newEntries;
    if (block.titleAdded) {
        oldEntries << title + tabs(2) + words.oldMarker();
        newEntries << Words::entry(title, 2, words.newMarker(), block.newTitle);
    }
    if (block.namesAssigned) {
        oldEntries << words.names(words.oldMarker(), block.oldFirstName, block.oldLastName);
        newEntries << words.names(words.newMarker(), block.newFirstName, block.newLastName);
    }
    if (block.fullNameChanged) {
        oldEntries << Words::entry(u"Name"_s, 2, words.oldMarker(), block.oldFullName);
        newEntries << Words::entry(u"Name"_s, 2, words.newMarker(), block.newFullName);
    }
    if (block.fileAsChanged) {
        oldEntries << words.fileAs(words.oldMarker(), oneLineFileAs(block.oldFileAs));
        newEntries << words.fileAs(words.newMarker(), shownNewFileAs(block.newFileAs));
    }
    for (int index = 0; index < 3; ++index) {
        if (!block.countsDisplayAs(index))
            continue;
        oldEntries << words.oldDisplayAs(index + 1, block.oldDisplayAs[index]);
        newEntries << words.newDisplayAs(index + 1, block.newDisplayAs[index]);
    }

    QString text = separator + CrLf;
    text += words.storeLine(block.storeName) + CrLf;
    text += words.folderLine(block.folderName) + CrLf;
    text += words.contactLine(block.currentFileAs) + CrLf;
    text += separator + CrLf;
    for (const QString &entry : std::as_const(oldEntries))
        text += entry + CrLf;
    text += CrLf;
    text += newEntries.join(CrLf);
    text += CrLf + separator + CrLf;
    return text;
}

} // namespace quillmend
