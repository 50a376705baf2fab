// The template expander with any template and any field values.
#include "engine/usertemplate.h"

#include <QStringList>

using namespace quillmend;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // U+001F splits the input into the template and the values.
    const qsizetype split = text.indexOf(QChar(u'\x1f'));
    const QString format = split < 0 ? text : text.first(split);
    const QStringList values = split < 0 ? QStringList() : text.sliced(split + 1).split(u'\x1f');
    qsizetype next = 0;
    // The callback hands out values in turn, wrapping round, so repeated placeholders get
    // different texts; without values every field is empty.
    const QString expanded = ExpandUserFormat(format, [&](const QString &) {
        return values.isEmpty() ? QString() : values.at(next++ % values.size());
    });
    (void)expanded;
    return 0;
}
