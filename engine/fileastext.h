#pragma once

#include <QString>

namespace quillmend {

// "File as" of the company orders is stored on two lines. Wherever an old value is compared
// or shown it is put on one line: each line break becomes " (" and, when there was one, ")"
// closes the text, so "Müller, Hans" CR LF "ACME" reads "Müller, Hans (ACME)".
[[nodiscard]] QString oneLineFileAs(const QString &fileAs);

} // namespace quillmend
