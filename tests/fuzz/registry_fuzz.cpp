// The machine-wide value file reader on any bytes.
#include "core/registryfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto parsed = quillmend::RegistryFile::parse(bytes);
    (void)parsed;
    return 0;
}
