#pragma once

#include <QString>

namespace quillmend {

// The language text chosen at connection: "German" shows German texts, any other text
// English ones.
[[nodiscard]] inline bool isGerman(const QString &language)
{
    return language == u"German";
}

// German or English, whichever the language text selects.
[[nodiscard]] inline QString byLanguage(const QString &language, const QString &german,
                                        const QString &english)
{
    return isGerman(language) ? german : english;
}

} // namespace quillmend
