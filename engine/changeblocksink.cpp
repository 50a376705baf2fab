#include "engine/changeblocksink.h"

#include "core/errorreporter.h"
#include "core/reportfile.h"
#include "core/runstate.h"

namespace quillmend {

ReportChangeWriter::ReportChangeWriter(ReportFile &report, QString language)
    : mReport(report)
    , mLanguage(std::move(language))
{}

void ReportChangeWriter::add(const ChangeBlock &block)
{
    // A line that cannot be written leaves a gap in the report, not a stop of the run: the
    // contacts are left as they were either way.
    ignoreFailure(mReport.writeLine(composeChangeBlock(block, BlockLayout::Report, mLanguage,
                                                       SharedState::run().bytSeparatorWidth)));
    ignoreFailure(mReport.writeLine());
}

} // namespace quillmend
