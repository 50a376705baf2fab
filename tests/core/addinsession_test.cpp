#include "core/addinsession.h"
#include "core/dialogservice.h"
#include "core/processwide.h"
#include "core/settings.h"

#include "../support/qtprinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace quillmend;

namespace {

SettingAddress addressOf(const SettingKey &key)
{
    return {key.application.toString(), key.section.toString(), key.name.toString()};
}

} // namespace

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

// A run's values are read before the file's and never reach it; another process, and the
// reads after the run, see the file as it was.
TEST(AddInSessionTest, RunValuesAreReadButNeverWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"Orvel-Tools/settings.conf"_s);
    AddInSession session;
    const SessionScope current(session);
    session.useSettings(std::make_shared<SettingsStore>(path));
    ASSERT_TRUE(SaveSetting(Key::NameOnly, u"False"_s).ok());

    // Names match without regard to case, as the file's do.
    SettingAddress address = addressOf(Key::NameOnly);
    address.key = address.key.toUpper();
    session.settings().setRunValue(address, u"True"_s);
    EXPECT_TRUE(GetBoolSetting(Key::NameOnly));
    EXPECT_EQ(SettingsStore(path).value(address.application, address.section, address.key),
              std::optional<QString>(u"False"_s));

    // A write during the run goes to the file; the run still reads its own value.
    ASSERT_TRUE(SaveSetting(Key::NameOnly, u"False"_s).ok());
    EXPECT_TRUE(GetBoolSetting(Key::NameOnly));

    session.settings().clearRunValues();
    EXPECT_FALSE(GetBoolSetting(Key::NameOnly));
}
