#pragma once

#include <QString>

namespace quillmend {

// Removes leading and trailing plain spaces only; tabs and no-break spaces stay, as the
// host's own trimming leaves them.
[[nodiscard]] inline QStringView trimmedSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

// The same as a text of its own; a text without such spaces is shared, not copied.
[[nodiscard]] inline QString trimSpaces(const QString &text)
{
    const QStringView trimmed = trimmedSpaces(text);
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

} // namespace quillmend
