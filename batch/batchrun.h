#pragma once

#include "batch/reportfile.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace quillmend {

class ContactChange;

// What a run leaves behind: its counters and its report's path. The progress window's end
// state, the command line's summary and the report footer read them; they stay as they were
// until the next run hands back its own.
struct RunSummary
{
    bool stopRequested = false;
    qint32 contactsTotal = 0;
    qint32 contactsVisited = 0;
    qint32 contactsChanged = 0;
    QString previewFilePath;
    // The contacts left as they are because they were changed elsewhere (in their store by
    // another process, or on their server) while the run decided them, and again when it
    // decided anew: "Subject" in "store".
    QStringList leftChangedElsewhere;
};

// One run over a scope, from its start to its end: the counters the walk keeps and the
// preview report it writes. The run driver creates one per run and hands it to the walk,
// the report and the progress window; a change of one contact outside a run has its own.
class BatchRun
{
public:
    explicit BatchRun(bool preview);
    BatchRun(const BatchRun &) = delete;
    BatchRun &operator=(const BatchRun &) = delete;

    [[nodiscard]] bool isPreview() const { return mPreview; }
    // The width of the report's and the confirmation's separator lines.
    [[nodiscard]] quint8 separatorWidth() const
    {
        return mPreview ? PreviewSeparatorWidth : RunSeparatorWidth;
    }

    [[nodiscard]] RunSummary &counters() { return mCounters; }
    [[nodiscard]] const RunSummary &counters() const { return mCounters; }
    [[nodiscard]] bool isStopRequested() const { return mCounters.stopRequested; }
    void requestStop() { mCounters.stopRequested = true; }

    // Counts what the pipeline did with one contact: a contact saved, or previewed and
    // reported, is changed; a cancel or a failed write stops the run.
    void record(const ContactChange &change);

    [[nodiscard]] ReportFile &report() { return mReport; }

    [[nodiscard]] RunSummary summary() const { return mCounters; }

    static constexpr quint8 PreviewSeparatorWidth = 65;
    static constexpr quint8 RunSeparatorWidth = 75;

private:
    bool mPreview = false;
    RunSummary mCounters;
    ReportFile mReport;
};

} // namespace quillmend
