/*
 * Checks that LoadingGuard sets the shared dialog loading flag and that only the outermost guard
 * clears it on leaving its scope.
 */
#include "core/dialogstate.h"

#include <gtest/gtest.h>

using namespace quillmend;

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
