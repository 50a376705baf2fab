#include "engine/fileastext.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace quillmend {

QString oneLineFileAs(const QString &fileAs)
{
    // Most File as texts hold no line break: they are passed on without a pattern search.
    if (!fileAs.contains(u'\r') && !fileAs.contains(u'\n'))
        return fileAs;
    static const QRegularExpression lineBreak(u"\r\n|\r|\n"_s);
    QString result = fileAs;
    result.replace(lineBreak, u" ("_s);
    return result + u')';
}

} // namespace quillmend
