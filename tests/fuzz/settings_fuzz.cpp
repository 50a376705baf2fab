// The settings file reader on any bytes: it must refuse or accept without crashing, and
// whatever it accepts must come back unchanged through writing and reading again.
#include "core/settingsfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto parsed = quillmend::SettingsFile::parse(bytes);
    if (!parsed)
        return 0;
    const QByteArray written = parsed->serialize();
    const auto again = quillmend::SettingsFile::parse(written);
    if (!again || again->serialize() != written)
        std::abort();
    return 0;
}
