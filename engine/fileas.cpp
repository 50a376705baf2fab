#include "engine/fileas.h"

#include "engine/crlf.h"
#include "engine/fileastext.h"
#include "engine/spacetrim.h"
#include "engine/textreplace.h"

using namespace Qt::StringLiterals;

namespace quillmend {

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
    const QString newLine =
        order == NameOrder::User ? oneLineFileAs(newText) : FileAsOneLine(newText);
    return newLine != oneLineFileAs(oldFileAs);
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
    result.changed = IsFileAsChanged(order, text, oldFileAs);
    return result;
}

} // namespace quillmend
