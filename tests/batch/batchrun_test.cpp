/*
 * Checks BatchRun, the state kept for one batch run. A new run has zeroed counters, no stop
 * request and a separator width fixed by its constructor flag: 65 for true and 75 for false.
 * record() turns each pipeline outcome into a change count and, for cancellation or failure, into
 * a stop request. summary() copies the counters out, so they stay readable after the run is gone,
 * and each run has its own report file.
 */
#include "batch/batchrun.h"
#include "engine/changecontact.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

// The first run is filled and stopped only to show that a later run shares none of its state.
// Nothing but its width is read back from it.
TEST(RunTest, EachRunStartsCleanWithTheSeparatorOfItsKind)
{
    BatchRun cancelled(true);
    cancelled.counters().contactsTotal = 10;
    cancelled.counters().contactsVisited = 4;
    cancelled.counters().contactsChanged = 2;
    cancelled.requestStop();
    EXPECT_EQ(cancelled.separatorWidth(), 65);

    const BatchRun next(false);
    EXPECT_FALSE(next.isStopRequested());
    EXPECT_EQ(next.counters().contactsTotal, 0);
    EXPECT_EQ(next.counters().contactsVisited, 0);
    EXPECT_EQ(next.counters().contactsChanged, 0);
    EXPECT_TRUE(next.counters().previewFilePath.isEmpty());
    EXPECT_EQ(next.separatorWidth(), 75);
}

TEST(RunTest, CountsWhatThePipelineDidWithEachContact)
{
    // One row per outcome: how many changes record() should count for it, and whether the run
    // should then be asked to stop.
    struct Row
    {
        const char *name;
        ContactChange change;
        qint32 changed;
        bool stop;
    };
    const Row rows[] = {
        {"saved", ChangeOutcome::Saved, 1, false},
        {"previewed and reported", ContactChange::toPreview(ChangeBlock{}), 1, false},
        {"nothing to change", ChangeOutcome::Unchanged, 0, false},
        {"answered No to the confirmation", ChangeOutcome::NotSaved, 0, false},
        {"changed on its server meanwhile", ChangeOutcome::ChangedElsewhere, 0, false},
        {"cancelled in a question", ChangeOutcome::Cancelled, 0, true},
        {"write failed", ContactChange::failed(Error{ErrorKind::WriteFailed, u"disk full"_s}), 0,
         true},
    };
    // A fresh run for each row, so every count starts at 0 and a stop from an earlier row cannot
    // carry over.
    for (const Row &row : rows) {
        BatchRun run(false);
        run.record(row.change);
        EXPECT_EQ(run.counters().contactsChanged, row.changed) << row.name;
        EXPECT_EQ(run.isStopRequested(), row.stop) << row.name;
    }
}

TEST(RunTest, TheSummaryOutlivesTheRun)
{
    RunSummary summary;
    {
        BatchRun run(true);
        run.counters().contactsVisited = 12;
        run.record(ChangeOutcome::Saved);
        run.counters().previewFilePath = u"/tmp/Quillmend(001).txt"_s;
        // The summary is taken inside the block, and the checks below run after the run's
        // destructor.
        summary = run.summary();
    }
    // Visited came from a direct counter write and changed came from record(); both reach the
    // summary.
    EXPECT_EQ(summary.contactsVisited, 12);
    EXPECT_EQ(summary.contactsChanged, 1);
    EXPECT_EQ(summary.previewFilePath, u"/tmp/Quillmend(001).txt"_s);
}

TEST(RunTest, EachRunWritesItsOwnReport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    BatchRun first(true);
    ASSERT_TRUE(first.report().open(dir.filePath(u"first.txt"_s)).ok());
    // The second run is made while the first report is open, which shows that an open report
    // belongs to one run only.
    BatchRun second(true);
    EXPECT_TRUE(first.report().isOpen());
    EXPECT_FALSE(second.report().isOpen());
    EXPECT_TRUE(first.report().close().ok());
}
