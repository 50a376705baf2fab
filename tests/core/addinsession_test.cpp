#include "core/addinsession.h"
#include "core/dialogservice.h"
#include "core/processwide.h"
#include "core/settings.h"

#include "../support/qtprinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace quillmend;

// What one session is told stays in it: the entry points see the session installed last, and
// the one before comes back when it ends.
TEST(AddInSessionTest, TheCurrentSessionIsTheInnermostAndTheOuterComesBack)
{
    AddInSession outer;
    AddInSession inner;
    const SessionScope outerScope(outer);
    ProcessWide::session().setLanguage(u"German"_s);
    auto dialogs = std::make_shared<ScriptedDialogService>();
    {
        const SessionScope innerScope(inner);
        EXPECT_EQ(&ProcessWide::session(), &inner);
        EXPECT_EQ(ProcessWide::session().language(), u"English"_s);
        Dialogs::set(dialogs);
        EXPECT_EQ(&Dialogs::service(), dialogs.get());
    }
    EXPECT_EQ(&ProcessWide::session(), &outer);
    EXPECT_EQ(ProcessWide::session().language(), u"German"_s);
    EXPECT_NE(&Dialogs::service(), dialogs.get());
    EXPECT_EQ(&inner.dialogs(), dialogs.get());
}
