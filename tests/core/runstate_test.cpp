#include "core/runstate.h"

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

TEST(RunStateTest, ASecondRunAfterACancelledOneStartsClean)
{
    RunState state;
    state.resetForRun(true);
    state.lngTotal = 10;
    state.lngVisited = 4;
    state.lngChanged = 2;
    state.blnStop = true;
    state.strPreviewFile = u"/tmp/Quillmend1.txt"_s;
    state.lngViewerWindow = 77;

    EXPECT_EQ(state.resetForRun(false), 77);
    EXPECT_FALSE(state.blnStop);
    EXPECT_EQ(state.lngTotal, 0);
    EXPECT_EQ(state.lngVisited, 0);
    EXPECT_EQ(state.lngChanged, 0);
    EXPECT_EQ(state.lngViewerWindow, 0);
    EXPECT_TRUE(state.strPreviewFile.isEmpty());
}

TEST(RunStateTest, SeparatorWidthDependsOnTheKindOfRun)
{
    RunState state;
    state.resetForRun(true);
    EXPECT_EQ(state.bytSeparatorWidth, 65);
    state.resetForRun(false);
    EXPECT_EQ(state.bytSeparatorWidth, 75);
}

TEST(RunStateTest, CountersKeepTheirValuesUntilTheNextRun)
{
    RunState &state = SharedState::run();
    state.resetForRun(false);
    state.lngVisited = 12;
    state.lngChanged = 5;
    // The progress window closing does not touch the counters.
    state.blnStatusClosed = true;
    state.resetForProgressWindow();
    EXPECT_FALSE(state.blnStatusClosed);
    EXPECT_EQ(SharedState::run().lngVisited, 12);
    EXPECT_EQ(SharedState::run().lngChanged, 5);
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
        EXPECT_TRUE(dialog.loading);
    }
    EXPECT_FALSE(dialog.loading);
}
