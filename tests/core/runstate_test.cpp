/*
 * Checks RunState. resetForRun clears the counters, the stop request, the preview path and the
 * viewer window, and returns the window it held. It also sets the separator width by its flag: 65
 * for true and 75 for false. resetForProgressWindow clears only progressWindowClosed. LoadingGuard
 * keeps SharedState::dialog().loading set until the outermost guard ends.
 */
#include "core/runstate.h"

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

TEST(RunStateTest, ASecondRunAfterACancelledOneStartsClean)
{
    RunState state;
    state.resetForRun(true);
    state.contactsTotal = 10;
    state.contactsVisited = 4;
    state.contactsChanged = 2;
    state.stopRequested = true;
    state.previewFilePath = u"/tmp/Quillmend1.txt"_s;
    state.viewerWindow = 77;

    // The old viewer window, 77, comes back, so the caller still has it after the field is zeroed.
    EXPECT_EQ(state.resetForRun(false), 77);
    EXPECT_FALSE(state.stopRequested);
    EXPECT_EQ(state.contactsTotal, 0);
    EXPECT_EQ(state.contactsVisited, 0);
    EXPECT_EQ(state.contactsChanged, 0);
    EXPECT_EQ(state.viewerWindow, 0);
    EXPECT_TRUE(state.previewFilePath.isEmpty());
}

TEST(RunStateTest, SeparatorWidthDependsOnTheKindOfRun)
{
    RunState state;
    state.resetForRun(true);
    EXPECT_EQ(state.separatorWidth, 65);
    state.resetForRun(false);
    EXPECT_EQ(state.separatorWidth, 75);
}

TEST(RunStateTest, CountersKeepTheirValuesUntilTheNextRun)
{
    // SharedState::run() is one shared instance, so it is reset first to drop values left by
    // earlier tests.
    RunState &state = SharedState::run();
    state.resetForRun(false);
    state.contactsVisited = 12;
    state.contactsChanged = 5;
    // The progress window closing does not touch the counters.
    state.progressWindowClosed = true;
    state.resetForProgressWindow();
    EXPECT_FALSE(state.progressWindowClosed);
    EXPECT_EQ(SharedState::run().contactsVisited, 12);
    EXPECT_EQ(SharedState::run().contactsChanged, 5);
}

TEST(LoadingGuardTest, ClearsTheFlagOnEveryPathAndNests)
{
    auto &dialog = SharedState::dialog();
    dialog.loading = false;
    {
        LoadingGuard outer;
        EXPECT_TRUE(dialog.loading);
        {
            LoadingGuard inner;
            EXPECT_TRUE(dialog.loading);
        }
        // Ending the inner guard leaves the flag set while the outer guard still lives.
        EXPECT_TRUE(dialog.loading);
    }
    EXPECT_FALSE(dialog.loading);
}
