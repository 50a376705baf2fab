/*
 * Composes the text that shows one contact's old and new values, in a report or a dialog layout
 * and in German or English, and lists the field writes a real run makes for the same block.
 * BlockText appends labels, tabs, markers and values to a string it borrows. compose() runs one
 * BlockText over the composer's main text for the header and old entries, and a second one over a
 * side buffer for the new entries. It then joins the two after an empty line. fieldWrites() walks
 * the block's flags in write order.
 */
#include "engine/changeblock.h"
#include "engine/changeblockcomposer.h"

#include "core/language.h"
#include "engine/fileastext.h"
#include "engine/textreplace.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

constexpr QStringView CrLf = u"\r\n";

bool hasLineBreak(QStringView text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

QString withSpacesForLineBreaks(QString text)
{
    if (!hasLineBreak(text))
        return text;
    // The CR LF pair is replaced first so that it turns into one space, not two; then each lone CR
    // or LF becomes a space, e.g. "a\r\nb\nc" gives "a b c".
    return replaceAll(text, u"\r\n", u" ").replace(u'\r', u' ').replace(u'\n', u' ');
}

// The new File as as shown: the template braces become parentheses, lines become one.
QString shownNewFileAs(QString fileAs)
{
    replaceAll(fileAs, u"{{", u"(");
    return withSpacesForLineBreaks(replaceAll(fileAs, u"}}", u")"));
}

// Composes the lines of one language and layout into one text, so that a run's report makes
// no string per label, entry or line.
class BlockText
{
public:
    // Composes into `text`, emptied first; its capacity stays for the next block.
    BlockText(QString &text, bool inGerman, bool forReport)
        : german(inGerman)
        , report(forReport)
        , mText(text)
    {
        mText.truncate(0);
    }

    // German markers carry two leading spaces, and the new one drops them in the dialog layout;
    // English markers have none.
    [[nodiscard]] QStringView oldMarker() const { return german ? u"  alt:" : u"old:"; }
    [[nodiscard]] QStringView newMarker() const
    {
        return german ? (report ? u"  neu:" : u"neu:") : u"new:";
    }

    BlockText &operator<<(QStringView text)
    {
        mText += text;
        return *this;
    }
    // resize() with a fill character appends `count` copies of `c`, e.g. repeat(3, u'-') on "ab"
    // gives "ab---"; a count of zero adds nothing.
    BlockText &repeat(int count, QChar c)
    {
        mText.resize(mText.size() + count, c);
        return *this;
    }
    BlockText &tabs(int count) { return repeat(count, u'\t'); }

    void storeLine(QStringView store)
    {
        const int count = german ? 2 : (report ? 3 : 2);
        (*this << (german ? u"Speicher:" : u"Store:")).tabs(count) << store;
        tabs(2) << CrLf;
    }
    void folderLine(QStringView folder)
    {
        (*this << (german ? u"Ordner:" : u"Folder:")).tabs(report ? 3 : 2) << folder << CrLf;
    }
    // The File as is flattened so that a value with line breaks stays on this one line.
    void contactLine(const QString &fileAs)
    {
        (*this << (german ? u"Kontakt:" : u"Contact:")).tabs(2)
            << withSpacesForLineBreaks(fileAs) << CrLf;
    }

    // label + tabs + marker + tab + value
    BlockText &entry(QStringView label, int tabCount, QStringView marker, QStringView value)
    {
        (*this << label).tabs(tabCount) << marker << u"\t" << value;
        return *this;
    }
    // German labels use fixed counts: two tabs after the shorter "Vorname" and one after
    // "Nachname". English uses one tab in the report and two in the dialog for both.
    void names(QStringView marker, QStringView first, QStringView last)
    {
        if (german) {
            entry(u"Vorname", 2, marker, first) << CrLf;
            entry(u"Nachname", 1, marker, last) << CrLf;
            return;
        }
        const int count = report ? 1 : 2;
        entry(u"Firstname", count, marker, first) << CrLf;
        entry(u"Lastname", count, marker, last) << CrLf;
    }
    void fileAs(QStringView marker, QStringView value)
    {
        if (german)
            entry(u"Speichern unter", 1, marker, value) << CrLf;
        else
            entry(u"File as", 2, marker, value) << CrLf;
    }
    // In the German report the old marker follows the label directly, with no tab. Every other
    // case goes through entry() with an empty label, so one tab separates label and marker.
    void oldDisplayAs(int number, QStringView value)
    {
        displayAsLabel(number);
        if (german && report)
            *this << oldMarker() << u"\t" << value << CrLf;
        else
            entry({}, 1, oldMarker(), value) << CrLf;
    }
    void newDisplayAs(int number, QStringView value)
    {
        displayAsLabel(number);
        if (german && report)
            *this << u"  neu:\t" << value;
        else
            entry({}, 1, newMarker(), value);
        tabs(2) << CrLf;
    }

    const bool german;
    const bool report;

private:
    // QChar(u'0' + number) gives one digit, so this holds for 0 to 9; compose() passes 1 to 3,
    // giving "Display as (1)" and so on.
    void displayAsLabel(int number)
    {
        *this << (german ? u"Anzeigen als (" : u"Display as (") << QChar(u'0' + number) << u")";
    }
    BlockText &operator<<(QChar c)
    {
        mText += c;
        return *this;
    }

    QString &mText;
};

} // namespace

QList<FieldWrite> fieldWrites(const ChangeBlock &block)
{
    QList<FieldWrite> writes;
    if (block.titleAdded)
        writes.append({u"Title"_s, QString(), block.newTitle});
    if (block.namesAssigned) {
        // Commas mark a name part in the dialogs; the contact receives the names without them.
        writes.append({u"FirstName"_s, block.oldFirstName, writtenName(block.newFirstName)});
        writes.append({u"LastName"_s, block.oldLastName, writtenName(block.newLastName)});
    }
    if (block.fullNameFollows)
        writes.append({u"FullName"_s, block.oldFullName, block.storedFullName});
    if (block.fullNameChanged) {
        writes.append({u"FullName"_s, block.oldFullName, block.storedFullName});
        // After a new full name, the stored File as is listed only when no new File as follows and
        // it differs from the old one, so FileAs appears at most once.
        if (!block.fileAsChanged && block.storedFileAs != block.oldFileAs)
            writes.append({u"FileAs"_s, block.oldFileAs, block.storedFileAs});
    }
    if (block.fileAsChanged)
        writes.append({u"FileAs"_s, block.oldFileAs, block.writtenFileAs});
    // The three addresses map to Email1DisplayName through Email3DisplayName; countsDisplayAs()
    // admits the second and third only with allEmails.
    for (int index = 0; index < 3; ++index) {
        if (block.countsDisplayAs(index))
            writes.append({u"Email%1DisplayName"_s.arg(index + 1), block.oldDisplayAs[index],
                           block.newDisplayAs[index]});
    }
    return writes;
}

QStringView ChangeBlockComposer::compose(const ChangeBlock &block, BlockLayout layout,
                                         const QString &language, int separatorWidth)
{
    const bool german = isGerman(language);
    const bool report = layout == BlockLayout::Report;
    BlockText text(mText, german, report);
    const auto separatorLine = [&] { text.repeat(separatorWidth, u'-') << CrLf; };
    separatorLine();
    text.storeLine(block.storeName);
    text.folderLine(block.folderName);
    text.contactLine(block.currentFileAs);
    separatorLine();

    // The old entries follow at once, the new ones after an empty line: they are composed
    // aside in the same pass over the stages.
    BlockText &oldText = text;
    // Its constructor empties mNewEntries, so nothing of the previous block is carried over.
    BlockText newText(mNewEntries, german, report);
    const QStringView title = german ? u"Anrede" : u"Title";
    if (block.titleAdded) {
        (oldText << title).tabs(2) << oldText.oldMarker() << CrLf;
        newText.entry(title, 2, newText.newMarker(), block.newTitle) << CrLf;
    }
    if (block.namesAssigned) {
        oldText.names(oldText.oldMarker(), block.oldFirstName, block.oldLastName);
        newText.names(newText.newMarker(), block.newFirstName, block.newLastName);
    }
    if (block.fullNameChanged) {
        oldText.entry(u"Name", 2, oldText.oldMarker(), block.oldFullName) << CrLf;
        newText.entry(u"Name", 2, newText.newMarker(), block.newFullName) << CrLf;
    }
    if (block.fileAsChanged) {
        oldText.fileAs(oldText.oldMarker(), oneLineFileAs(block.oldFileAs));
        newText.fileAs(newText.newMarker(), shownNewFileAs(block.newFileAs));
    }
    for (int index = 0; index < 3; ++index) {
        if (!block.countsDisplayAs(index))
            continue;
        oldText.oldDisplayAs(index + 1, block.oldDisplayAs[index]);
        newText.newDisplayAs(index + 1, block.newDisplayAs[index]);
    }

    text << CrLf;
    // Every new entry ends its line but the last, which the closing separator's line break
    // ends.
    text << QStringView(mNewEntries).chopped(mNewEntries.isEmpty() ? 0 : CrLf.size()) << CrLf;
    separatorLine();
    return mText;
}

QString composeChangeBlock(const ChangeBlock &block, BlockLayout layout, const QString &language,
                           int separatorWidth)
{
    ChangeBlockComposer composer;
    // toString() copies the view before the composer and its mText are destroyed at the end of
    // this function; the view alone would point into freed text.
    return composer.compose(block, layout, language, separatorWidth).toString();
}

} // namespace quillmend
