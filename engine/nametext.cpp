/*
 * Decides which characters belong to a word of a name and compares names in their composed form.
 * The position test joins a surrogate pair into one code point before asking the letter test, and
 * the comparison tries the plain texts before normalising both.
 */
#include "engine/nametext.h"

namespace quillmend {

bool isNameLetter(char32_t codePoint)
{
    return QChar::isLetter(codePoint) || QChar::isMark(codePoint);
}

bool isNameLetterAt(QStringView text, qsizetype index)
{
    const QChar unit = text.at(index);
    // A lone surrogate matches neither pair test, so it falls through to the last line and is
    // tested by its own value.
    if (unit.isLowSurrogate() && index > 0 && text.at(index - 1).isHighSurrogate())
        return isNameLetter(QChar::surrogateToUcs4(text.at(index - 1), unit));
    if (unit.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
        return isNameLetter(QChar::surrogateToUcs4(unit, text.at(index + 1)));
    return isNameLetter(unit.unicode());
}

QString composedName(const QString &name)
{
    return name.normalized(QString::NormalizationForm_C);
}

bool isSameName(const QString &left, const QString &right)
{
    // Equal texts return true here without either side being normalised.
    return left == right || composedName(left) == composedName(right);
}

} // namespace quillmend
