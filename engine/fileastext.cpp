#include "engine/fileastext.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace quillmend {

QString oneLineFileAs(const QString &fileAs)
{
    static const QRegularExpression lineBreak(u"\r\n|\r|\n"_s);
    if (!fileAs.contains(lineBreak))
        return fileAs;
    QString result = fileAs;
    result.replace(lineBreak, u" ("_s);
    return result + u')';
}

} // namespace quillmend
