#pragma once

#include "core/error.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>

#include <optional>

namespace quillmend {

// The open preview report: UTF-8 text whose every written piece ends with CR LF, the way
// people's text viewers on every platform show it.
//
// A preview writes one block per contact, and a write() per block cost more than composing
// it: the text gathers in memory and goes to the file in pieces of BufferSize. A piece the
// file does not take whole fails the line that completed it, and every later line and the
// close, so that a report with a gap is never taken for a whole one.
class ReportFile
{
public:
    static constexpr qsizetype BufferSize = 64 * 1024;

    // Creates or replaces the file at `path`.
    [[nodiscard]] Status open(const QString &path);
    // Writes out what is gathered and closes the file; a report whose end did not reach the
    // disk is a failure.
    [[nodiscard]] Status close();
    [[nodiscard]] bool isOpen() const { return mFile.isOpen(); }
    [[nodiscard]] QString path() const { return mFile.fileName(); }

    // Adds the text and `lineBreaks` line breaks; writes to the file once BufferSize is
    // gathered.
    [[nodiscard]] Status writeLine(QStringView text = {}, int lineBreaks = 1);

private:
    [[nodiscard]] Status writeGathered();
    [[nodiscard]] Error writeError() const;

    QFile mFile;
    QStringEncoder mEncoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QByteArray mGathered;
    std::optional<Error> mFailure;
};

} // namespace quillmend
