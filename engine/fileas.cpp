#include "engine/fileas.h"

#include "engine/crlf.h"
#include "engine/fileastext.h"
#include "engine/spacetrim.h"
#include "engine/textreplace.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

// Whether the clean-up can change the text at all. Most File as texts hold none of its
// patterns, and one pass over the text costs less than a search for each of them.
bool holdsCleanUpPattern(QStringView text)
{
    QChar previous;
    for (const QChar c : text) {
        if (c == QChar(0xA0) || c == u'(' || c == u')' ||
            (previous == u' ' && (c == u' ' || c == u',')))
            return true;
        previous = c;
    }
    return false;
}

// The same for the one-line form: the markers and the line break of a company order.
bool holdsLinePattern(QStringView text)
{
    for (const QChar c : text) {
        if (c == u'{' || c == u'}' || c == u'\r')
            return true;
    }
    return false;
}

bool changedFrom(const QString &newText, const QString &newLine, const QString &oldFileAs)
{
    return !newText.isEmpty() && newLine != oneLineFileAs(oldFileAs);
}

} // namespace

QString GetFileAs(NameOrder order, const QString &first, const QString &last,
                  const QString &company)
{
    // The second part goes on a line of its own, between markers, until it is written.
    return ComposeOrder(order, first, last, company, [](const QString &a, const QString &b) {
        return QString(a + CrLf + u"{{"_s + b + u"}}"_s);
    });
}

QString CleanFileAs(const QString &text)
{
    QString result = trimSpaces(text);
    if (!holdsCleanUpPattern(result))
        return result;
    result.replace(QChar(0xA0), u' ');
    replaceAll(result, u"  ", u" ");
    replaceAll(result, u" ,", u",");
    replaceAll(result, u"((", u"(");
    replaceAll(result, u"))", u")");
    result.remove(u"()"_s);
    return result;
}

QString FileAsOneLine(const QString &composed)
{
    if (!holdsLinePattern(composed))
        return composed;
    QString result = composed;
    replaceAll(result, u"{{", u"(");
    replaceAll(result, CrLf, u" ");
    replaceAll(result, u"}}", u")");
    return result;
}

bool IsFileAsChanged(NameOrder order, const QString &newText, const QString &oldFileAs)
{
    if (newText.isEmpty())
        return false;
    // A user template may yield two lines without markers; it is written as it stands, so
    // it is compared in the stored form's one-line shape. Compared raw, a two-line result
    // would count as changed on every run.
    return changedFrom(newText,
                       order == NameOrder::User ? oneLineFileAs(newText) : FileAsOneLine(newText),
                       oldFileAs);
}

QString FileAsWrittenForm(const QString &composed)
{
    if (!composed.contains(CrLf))
        return composed;
    QString result = composed;
    result.remove(u"{{"_s);
    result.remove(u"}}"_s);
    return result;
}

FileAsComposition ComposeFileAs(NameOrder order, const NameParts &parts, const QString &userFormat,
                                const QString &oldFileAs, const FileAsSettings &settings)
{
    const ComposedNames names = JoinMiddleAndSuffix(parts, settings.middleAndSuffix);
    QString text = order == NameOrder::User
                       ? userFormat
                       : GetFileAs(order, names.first, names.last, parts.company);
    text = CleanFileAs(text);
    if (settings.titleFileAs)
        text = AddSalutationPrefix(text, parts.oldTitle, parts.newTitle);
    text = ApplyCommaRule(text, settings.commaFileAs);

    FileAsComposition result;
    result.text = text;
    result.oneLine = order == NameOrder::User ? oneLineFileAs(text) : FileAsOneLine(text);
    result.written = FileAsWrittenForm(text);
    // The one-line form is the one IsFileAsChanged() compares. Its line breaks and markers
    // are not those of the stored text: a company that holds a line break of its own, or a
    // second line that is only spaces, differs in one-line form from the very text written
    // for it, and would be written again on every run. A text that stores what is stored
    // already is no change; every other result stays as the one-line test gives it, since
    // the test comes out the same again after such a write and could never settle.
    result.changed = changedFrom(text, result.oneLine, oldFileAs) &&
                     trimmedSpaces(result.written) != trimmedSpaces(oldFileAs);
    return result;
}

} // namespace quillmend
