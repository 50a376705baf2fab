#pragma once

#include <QString>

namespace quillmend::cli {

// Text as the command line writes it for a terminal to show: every control character that
// came with it is written out visibly, as \x1b for ESC or \u009b for a C1 control, so that a
// name, a note, a file name or a server's answer cannot move the cursor, erase a line, set
// the window's title, make a link or write the clipboard. Tabs and line ends (LF and CR LF)
// stay, for the program's own lines and reports use them. Output meant for programs (--json)
// escapes in its own way and does not go through this.
[[nodiscard]] QString terminalText(const QString &text);

} // namespace quillmend::cli
