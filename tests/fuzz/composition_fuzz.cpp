// The composition and clean-up rules on arbitrary names: no crash, and the written File as
// never keeps its markers.
#include "engine/displayas.h"
#include "engine/fileas.h"
#include "engine/nameorder.h"
#include "engine/namesplitting.h"

#include <QStringList>

#include <cstdlib>

using namespace quillmend;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first two bytes choose the name order and the option flags, so shorter inputs leave no
    // text to try.
    if (size < 2)
        return 0;
    // Modulo 9 keeps the byte within the orders 0 to 8 that the cast below is given.
    const int orderIndex = data[0] % 9;
    const uint8_t flags = data[1];
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    // '|' separates the fields, and padding to ten parts keeps every index used below valid for
    // short inputs.
    QStringList parts = text.split(u'|');
    while (parts.size() < 10)
        parts << QString();

    const NameOrder order = static_cast<NameOrder>(orderIndex);
    const NameParts names{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]};
    // Bits 0 to 2 drive File as, and bits 0, 1 and 3 to 7 drive Display as, so some bits feed
    // both.
    const FileAsSettings fileAsSettings{bool(flags & 1), bool(flags & 2), bool(flags & 4)};
    const FileAsComposition fileAs =
        ComposeFileAs(order, names, parts[7], parts[8], fileAsSettings);
    // A two-line File as is written without its markers.
    if (fileAs.written.contains(QStringLiteral("\r\n")) &&
        (fileAs.written.contains(QStringLiteral("{{")) ||
         fileAs.written.contains(QStringLiteral("}}"))))
        std::abort();

    DisplayAsSettings displayAsSettings;
    displayAsSettings.middleAndSuffix = flags & 1;
    displayAsSettings.titleDisplayAs = flags & 8;
    displayAsSettings.commaDisplayAs = flags & 16;
    displayAsSettings.nameOnly = flags & 32;
    // E-mail-only can be set only while name-only is off, so the two are never both on.
    displayAsSettings.emailAddressOnly = !(flags & 32) && (flags & 64);
    displayAsSettings.company = flags & 128;
    displayAsSettings.allEMails = flags & 2;
    // Parts 7 to 9 are used again as addresses in reverse order, so the same text also reaches
    // File as.
    const EmailAddresses addresses{parts[9], parts[8], parts[7]};
    (void)ComposeDisplayNames(order, names, addresses, displayAsSettings);
    (void)CleanFileAs(text);
    (void)CleanDisplayAs(text);
    (void)ProperCase(text);
    (void)GetLeftName(text);
    (void)GetRightName(text);
    return 0;
}
