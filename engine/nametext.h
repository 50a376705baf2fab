#pragma once

#include <QString>

namespace quillmend {

// Which characters make up a word of a name. Every Unicode letter does, and so do the
// combining marks that belong to a letter: "José" typed with a combining acute is one
// word as much as "José" with the composed letter. Everything else (spaces, hyphens,
// apostrophes, dots, digits) separates the words of a name.
[[nodiscard]] bool isNameLetter(char32_t codePoint);

// Whether the character at `index` belongs to a letter; the low half of a surrogate pair
// counts as the letter the pair makes.
[[nodiscard]] bool isNameLetterAt(QStringView text, qsizetype index);

// Names are compared and looked up in their composed form (NFC), so that a name typed with
// combining marks is the same name as one typed with the composed letters. The stored text
// is never rewritten for this: only the comparison and the look-up see the composed form.
[[nodiscard]] QString composedName(const QString &name);
[[nodiscard]] bool isSameName(const QString &left, const QString &right);

} // namespace quillmend
