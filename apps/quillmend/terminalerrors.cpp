/*
 * ErrHandler writes each reported error to the error stream with the command, source, number and
 * line, flushes it at once, and records the description in mTold.
 */
#include "apps/quillmend/terminalerrors.h"
#include "apps/quillmend/terminaltext.h"

namespace quillmend::cli {

bool TerminalErrorReporter::ErrHandler(const QString &source, const QString &description,
                                       long number, int line)
{
    mErr << "quillmend " << mCommand << ": " << terminalText(description) << " ("
         << terminalText(source) << ", error " << number << " at line " << line << ")\n";
    mErr.flush();
    mTold.insert(description);
    return true;
}

} // namespace quillmend::cli
