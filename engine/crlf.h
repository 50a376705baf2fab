#pragma once

#include <QString>

namespace quillmend {

// The line break of every text the add-in composes for the host: carriage return and line
// feed.
inline const QString CrLf = QStringLiteral("\r\n");

} // namespace quillmend
