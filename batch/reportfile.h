#pragma once

#include "core/error.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>

namespace quillmend {

// The open preview report: UTF-8 text whose every written piece ends with CR LF, the way
// people's text viewers on every platform show it.
class ReportFile
{
public:
    // Creates or replaces the file at `path`.
    [[nodiscard]] Status open(const QString &path);
    // Writes out what is buffered; a report whose end did not reach the disk is a failure.
    [[nodiscard]] Status close();
    [[nodiscard]] bool isOpen() const { return mFile.isOpen(); }
    [[nodiscard]] QString path() const { return mFile.fileName(); }

    // Writes the text and `lineBreaks` line breaks in one write.
    [[nodiscard]] Status writeLine(QStringView text = {}, int lineBreaks = 1);

private:
    QFile mFile;
    // Reused for every line: a preview writes one block per contact.
    QStringEncoder mEncoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QByteArray mLine;
};

} // namespace quillmend
