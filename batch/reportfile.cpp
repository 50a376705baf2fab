#include "batch/reportfile.h"

using namespace Qt::StringLiterals;

namespace quillmend {

Status ReportFile::open(const QString &path)
{
    mFile.close();
    mFile.setFileName(path);
    if (!mFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Error{ErrorNumber::CannotWrite,
                     u"Cannot write the report %1: %2"_s.arg(path, mFile.errorString())};
    return {};
}

Status ReportFile::close()
{
    if (!mFile.isOpen())
        return {};
    const bool flushed = mFile.flush();
    const QString why = mFile.errorString();
    mFile.close();
    if (!flushed)
        return Error{ErrorNumber::CannotWrite,
                     u"Cannot write the report %1: %2"_s.arg(mFile.fileName(), why)};
    return {};
}

Status ReportFile::writeLine(QStringView text, int lineBreaks)
{
    mLine.resize(mEncoder.requiredSpace(text.size()) + 2 * qMax(lineBreaks, 0));
    char *end = mEncoder.appendToBuffer(mLine.data(), text);
    for (int index = 0; index < lineBreaks; ++index) {
        *end++ = '\r';
        *end++ = '\n';
    }
    mLine.truncate(end - mLine.constData());
    if (!mFile.isOpen() || mFile.write(mLine) != mLine.size())
        return Error{ErrorNumber::CannotWrite, u"Cannot write the report %1: %2"_s.arg(
                                                   mFile.fileName(), mFile.errorString())};
    return {};
}

} // namespace quillmend
