#pragma once

#include <QString>

namespace quillmend {

// Replaces every occurrence as QString::replace does. The clean-ups of names replace a few
// patterns that most names do not hold; looking first spares a search table built per call.
inline QString &replaceAll(QString &text, QStringView before, QStringView after)
{
    if (text.contains(before))
        text.replace(before.data(), before.size(), after.data(), after.size());
    return text;
}

} // namespace quillmend
