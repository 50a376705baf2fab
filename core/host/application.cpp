#include "core/host/application.h"

namespace quillmend::host {

int hostVersionNumber(const QString &versionText)
{
    bool ok = false;
    const int number = versionText.left(2).trimmed().toInt(&ok);
    if (ok)
        return number;
    // "9." and similar: a single digit followed by a dot.
    const int single = versionText.left(1).toInt(&ok);
    return ok ? single : 0;
}

} // namespace quillmend::host
