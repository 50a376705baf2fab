// The vCard reader on any bytes: no crash, every card it accepts is a piece of its input,
// and escaping then unescaping any value it read gives the value back.
#include "store/vcard/vcardreader.h"

#include <cstdlib>

using namespace quillmend::store;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const VCardReader::Outcome outcome = VCardReader::read(bytes, QStringLiteral("fuzz.vcf"));
    for (const VCardCard &card : outcome.cards) {
        if (!bytes.contains(card.raw))
            std::abort();
        for (const VCardProperty &property : card.properties) {
            const QString text = vcardUnescape(property.value);
            if (vcardUnescape(vcardEscape(text)) != text)
                std::abort();
        }
    }
    return 0;
}
