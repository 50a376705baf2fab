// What a label or a tool tip puts on the screen, worked out as Qt does: the text itself where
// Qt takes it for plain text, otherwise what is left of it once read as HTML.
#pragma once

#include <QLabel>
#include <QString>
#include <QTextDocument>

namespace quillmend::testsupport {

inline QString textOfHtml(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

inline QString shownText(const QLabel &label)
{
    const Qt::TextFormat format = label.textFormat();
    const bool rich = format == Qt::RichText || format == Qt::MarkdownText ||
                      (format == Qt::AutoText && Qt::mightBeRichText(label.text()));
    return rich ? textOfHtml(label.text()) : label.text();
}

// Qt has no plain-text setting for tips: it guesses from the text.
inline QString shownToolTip(const QString &tip)
{
    return Qt::mightBeRichText(tip) ? textOfHtml(tip) : tip;
}

} // namespace quillmend::testsupport
