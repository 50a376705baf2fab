/*
 * Writes each preview block into the report file in report layout, followed by an empty line.
 */
#include "engine/changeblocksink.h"

#include "core/errorreporter.h"
#include "core/reportfile.h"
#include "core/runstate.h"

namespace quillmend {

ReportChangeWriter::ReportChangeWriter(ReportFile &report, QString language)
    : mReport(report)
    , mLanguage(std::move(language))
{}

Status ReportChangeWriter::add(const ChangeBlock &block)
{
    // A failed block returns at once, without the empty line.
    if (Status written = mReport.writeLine(composeChangeBlock(
            block, BlockLayout::Report, mLanguage, SharedState::run().bytSeparatorWidth));
        !written)
        return written;
    return mReport.writeLine();
}

} // namespace quillmend
