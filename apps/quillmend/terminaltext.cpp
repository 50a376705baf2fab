#include "apps/quillmend/terminaltext.h"

using namespace Qt::StringLiterals;

namespace quillmend::cli {

namespace {

// C0 controls, DEL and the C1 controls, which terminals take as the start of a sequence.
bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

bool isKept(const QString &text, qsizetype at)
{
    const QChar c = text.at(at);
    // A lone CR is escaped, for it would return the cursor and let later text overwrite the line.
    return c == u'\t' || c == u'\n' ||
           (c == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n');
}

} // namespace

QString terminalText(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && (!isControl(text.at(first).unicode()) || isKept(text, first)))
        ++first;
    if (first == text.size())
        return text;
    QString shown = text.first(first);
    shown.reserve(text.size() + 8);
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!isControl(c) || isKept(text, i))
            shown.append(QChar(c));
        else if (c < 0x80)
            shown.append(u"\\x"_s + QString::number(c, 16).rightJustified(2, u'0'));
        else
            shown.append(u"\\u"_s + QString::number(c, 16).rightJustified(4, u'0'));
    }
    return shown;
}

} // namespace quillmend::cli
