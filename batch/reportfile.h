#pragma once

#include "core/error.h"

#include <QByteArray>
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
// close, so that a report with a gap is never taken for a whole one; such a report is removed
// when it is closed, and so is one that is discarded.
//
// The file is made new and private (0600): a report holds names and addresses, and a link or
// file somebody put at its name is never written through or over.
class ReportFile
{
public:
    ReportFile() = default;
    ~ReportFile();
    ReportFile(const ReportFile &) = delete;
    ReportFile &operator=(const ReportFile &) = delete;

    static constexpr qsizetype BufferSize = 64 * 1024;

    // Creates a new file at `path`; fails with ErrorKind::FileExists when anything is there.
    [[nodiscard]] Status open(const QString &path);
    // Writes out what is gathered, syncs and closes the file; a report whose end did not reach
    // the disk is a failure, and is removed.
    [[nodiscard]] Status close();
    // Closes and removes the report: the preview it belongs to failed.
    void discard();
    [[nodiscard]] bool isOpen() const { return mFd >= 0; }
    [[nodiscard]] QString path() const { return mPath; }

    // Adds the text and `lineBreaks` line breaks; writes to the file once BufferSize is
    // gathered.
    [[nodiscard]] Status writeLine(QStringView text = {}, int lineBreaks = 1);

private:
    [[nodiscard]] Status writeGathered();
    [[nodiscard]] Error writeError(int number) const;

    int mFd = -1;
    QString mPath;
    QStringEncoder mEncoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QByteArray mGathered;
    std::optional<Error> mFailure;
};

} // namespace quillmend
