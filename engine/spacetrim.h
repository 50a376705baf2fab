#pragma once

#include <QString>

namespace quillmend {

// Removes leading and trailing plain spaces only; tabs and no-break spaces stay, as the
// host's own trimming leaves them.
[[nodiscard]] inline QString trimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace quillmend
