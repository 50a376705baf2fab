/*
 * Writes the preview report through a raw descriptor that open creates new, gathering UTF-8 text
 * in mGathered and handing it to the file once BufferSize is reached. The first write that fails
 * is kept in mFailure and returned by every later writeLine and by close, which then removes the
 * file; discard removes it without writing. open comes first, and close or discard ends the file.
 */
#include "batch/reportfile.h"

#include "core/errorreporter.h"
#include "core/safefile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmend {

ReportFile::~ReportFile()
{
    if (isOpen())
        ignoreFailure(close());
}

Status ReportFile::open(const QString &path)
{
    // A report still open is closed first, and the failure of that close is dropped, so nothing
    // from the old report reaches the new one.
    if (isOpen())
        ignoreFailure(close());
    mFailure.reset();
    mGathered.truncate(0);
    mPath = path;
    // Unbuffered: the text is gathered here already, and each write's failure shows at once.
    mFd = ::open(QFile::encodeName(path).constData(),
                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 SafeFile::fileMode(FileAccess::Private));
    if (mFd < 0) {
        const int number = errno;
        if (number == EEXIST)
            return Error{ErrorKind::FileExists,
                         u"The report %1 exists already; it is not overwritten."_s.arg(path)};
        return writeError(number);
    }
    // writeLine can take the buffer past BufferSize by one line before it flushes, which is why
    // extra room is reserved.
    mGathered.reserve(BufferSize + 4096);
    return {};
}

Status ReportFile::close()
{
    if (!isOpen())
        return {};
    Status written = writeGathered();
    // A report is read as soon as the preview ends, and kept for later: its end must be on
    // the disk, and close() reports what a file system could not write in the end.
    if (written && ::fsync(mFd) != 0)
        written = writeError(errno);
    // A failed close is reported only when nothing failed before it, so the first error is the one
    // returned.
    if (::close(mFd) != 0 && written)
        written = writeError(errno);
    mFd = -1;
    if (!written)
        ::unlink(QFile::encodeName(mPath).constData());
    mGathered.truncate(0);
    mFailure.reset();
    return written;
}

void ReportFile::discard()
{
    if (!isOpen())
        return;
    ::close(mFd);
    mFd = -1;
    ::unlink(QFile::encodeName(mPath).constData());
    mGathered.truncate(0);
    mFailure.reset();
}

Status ReportFile::writeLine(QStringView text, int lineBreaks)
{
    if (!isOpen())
        return writeError(EBADF);
    if (mFailure)
        return *mFailure;
    const qsizetype before = mGathered.size();
    // Makes room for the worst case of the encoding plus two bytes per break, and a negative count
    // adds none. For 10 characters and one break that is requiredSpace(10) + 2; the truncate below
    // trims the buffer to what was really written.
    mGathered.resize(before + mEncoder.requiredSpace(text.size()) + 2 * qMax(lineBreaks, 0));
    char *end = mEncoder.appendToBuffer(mGathered.data() + before, text);
    for (int index = 0; index < lineBreaks; ++index) {
        *end++ = '\r';
        *end++ = '\n';
    }
    mGathered.truncate(end - mGathered.constData());
    if (mGathered.size() < BufferSize)
        return {};
    return writeGathered();
}

Status ReportFile::writeGathered()
{
    if (mFailure)
        return *mFailure;
    if (mGathered.isEmpty())
        return {};
    const bool whole = SafeFile::writeAll(mFd, mGathered.constData(), mGathered.size());
    // errno is read at once, before the truncate and writeError can change it.
    const int number = errno;
    mGathered.truncate(0);
    if (!whole)
        mFailure = writeError(number);
    return mFailure ? Status(*mFailure) : Status();
}

Error ReportFile::writeError(int number) const
{
    return Error{ErrorKind::WriteFailed,
                 u"Cannot write the report %1: %2"_s.arg(mPath, SafeFile::systemError(number))};
}

} // namespace quillmend
