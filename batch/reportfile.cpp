#include "batch/reportfile.h"

#include "core/errorreporter.h"

using namespace Qt::StringLiterals;

namespace quillmend {

Status ReportFile::open(const QString &path)
{
    if (mFile.isOpen())
        ignoreFailure(close());
    mFailure.reset();
    mGathered.truncate(0);
    mFile.setFileName(path);
    // Unbuffered: the text is gathered here already, and each write's failure shows at once.
    if (!mFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return writeError();
    mGathered.reserve(BufferSize + 4096);
    return {};
}

Status ReportFile::close()
{
    if (!mFile.isOpen())
        return {};
    Status written = writeGathered();
    mFile.close();
    // close() sets an error when the file system refuses to close the file (data it had
    // accepted never reached the disk).
    if (written && mFile.error() != QFileDevice::NoError)
        written = writeError();
    mGathered.truncate(0);
    mFailure.reset();
    return written;
}

Status ReportFile::writeLine(QStringView text, int lineBreaks)
{
    if (!mFile.isOpen())
        return writeError();
    if (mFailure)
        return *mFailure;
    const qsizetype before = mGathered.size();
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
    const bool whole = mFile.write(mGathered) == mGathered.size();
    mGathered.truncate(0);
    if (!whole)
        mFailure = writeError();
    return mFailure ? Status(*mFailure) : Status();
}

Error ReportFile::writeError() const
{
    return Error{ErrorNumber::CannotWrite,
                 u"Cannot write the report %1: %2"_s.arg(mFile.fileName(), mFile.errorString())};
}

} // namespace quillmend
