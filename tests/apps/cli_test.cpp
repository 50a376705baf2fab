#include "store/profilelock.h"

#include "../support/storedamage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the command line with its own settings folder.
class CliFixture : public ::testing::Test
{
protected:
    Outcome run(const QStringList &arguments)
    {
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CONFIG_HOME"_s, mDir.path());
        environment.insert(u"XDG_DATA_HOME"_s, mDir.filePath(u"data"_s));
        environment.insert(u"QUILLMEND_PROFILE"_s, mDir.filePath(u"profile"_s));
        environment.insert(u"QUILLMEND_MACHINE_CONFIG"_s,
                           QStringLiteral(QUILLMEND_BUILD_MACHINE_CONFIG));
        environment.insert(u"LANG"_s, u"C.UTF-8"_s);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QUILLMEND_CLI), arguments);
        EXPECT_TRUE(process.waitForFinished(60'000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QTemporaryDir mDir;
};

} // namespace

TEST_F(CliFixture, SettingsSetThenGetInOtherCapitals)
{
    EXPECT_EQ(run({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, u"Settings"_s,
                   u"CheckBoxFileAs"_s, u"False"_s})
                  .exitCode,
              0);
    const Outcome got = run(
        {u"settings"_s, u"get"_s, u"orvel-tools\\QUILLMEND"_s, u"settings"_s, u"checkboxfileas"_s});
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(got.out, u"False\n"_s);

    const Outcome listed = run({u"settings"_s, u"list"_s, u"Orvel-Tools"_s});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_TRUE(
        listed.out.contains(u"[Orvel-Tools\\Quillmend\\Settings]\nCheckBoxFileAs=False\n"_s))
        << qPrintable(listed.out);
}

TEST_F(CliFixture, GetOfAnUnwrittenKeyGivesTheTableDefaultOrFails)
{
    const Outcome known = run({u"settings"_s, u"get"_s, u"Orvel-Tools\\Quillmend"_s,
                               u"Processing"_s, u"ComboBoxSequenceEnglish"_s});
    EXPECT_EQ(known.exitCode, 0);
    EXPECT_EQ(known.out, u"Last, First\n"_s);

    const Outcome unknown = run({u"settings"_s, u"get"_s, u"App"_s, u"Section"_s, u"Key"_s});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains(u"is not set"_s));
}

TEST_F(CliFixture, ExitCodesForHelpVersionAndWrongUsage)
{
    const struct
    {
        const char *name;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {"help", {u"--help"_s}, 0},
        {"version", {u"--version"_s}, 0},
        {"nothing", {}, 2},
        {"unknown command", {u"frobnicate"_s}, 2},
        {"settings without verb", {u"settings"_s}, 2},
        {"get with too few words", {u"settings"_s, u"get"_s, u"A"_s}, 2},
    };
    for (const auto &row : cases)
        EXPECT_EQ(run(row.arguments).exitCode, row.exitCode) << row.name;
    EXPECT_TRUE(run({u"--version"_s}).out.startsWith(u"quillmend "_s));
}

TEST_F(CliFixture, ADamagedSettingsFileIsNamedAndKeptAside)
{
    QDir().mkpath(mDir.filePath(u"Orvel-Tools"_s));
    QFile file(mDir.filePath(u"Orvel-Tools/settings.conf"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\n");
    file.close();

    const Outcome got = run(
        {u"settings"_s, u"get"_s, u"Orvel-Tools\\Quillmend"_s, u"Settings"_s, u"CheckBoxFileAs"_s});
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(got.out, u"True\n"_s);
    EXPECT_TRUE(got.err.contains(file.fileName())) << qPrintable(got.err);
    EXPECT_EQ(QDir(mDir.filePath(u"Orvel-Tools"_s))
                  .entryList({u"settings.conf.damaged-*"_s}, QDir::Files)
                  .size(),
              1);
}

namespace {

QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST_F(CliFixture, PreviewPrintsTheReportAndChangesNothing)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const QString before = run({u"list"_s, u"--json"_s}).out;

    const Outcome preview = run({u"preview"_s, u"--scope"_s, u"outlook"_s, u"--print"_s});
    EXPECT_EQ(preview.exitCode, 0) << qPrintable(preview.err);
    const QString path = preview.out.section(u'\n', 0, 0);
    EXPECT_TRUE(path.endsWith(u"Orvel-Tools/Quillmend/Quillmend(001).txt"_s)) << qPrintable(path);
    EXPECT_TRUE(preview.out.contains(u"o Selection:\t\tAll contacts in Outlook\r\n"_s));
    EXPECT_TRUE(preview.out.contains(u"Processed contacts:\t"_s));
    EXPECT_EQ(fileText(path), preview.out.section(u'\n', 1));
    EXPECT_EQ(run({u"list"_s, u"--json"_s}).out, before);
}

TEST_F(CliFixture, RunAsksItsSafetyQuestionsAndNothingAnsweredIsNo)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const QString before = run({u"list"_s, u"--json"_s}).out;

    // Unanswered, the question about all contacts is answered no: cancelled, nothing changed.
    const Outcome declined = run({u"run"_s, u"--scope"_s, u"outlook"_s});
    EXPECT_EQ(declined.exitCode, 3) << qPrintable(declined.err);
    EXPECT_TRUE(declined.err.contains(u"Do you really want to change all contacts in Outlook?"_s));
    EXPECT_EQ(run({u"list"_s, u"--json"_s}).out, before);

    const Outcome changed =
        run({u"run"_s, u"--scope"_s, u"outlook"_s, u"--answers"_s, u"yes,yes"_s});
    EXPECT_EQ(changed.exitCode, 0) << qPrintable(changed.err);
    const QString after = run({u"list"_s, u"--json"_s}).out;
    EXPECT_NE(after, before);
    // A second preview finds nothing more to change.
    const Outcome again = run({u"preview"_s, u"--scope"_s, u"outlook"_s, u"--print"_s});
    EXPECT_TRUE(again.out.contains(u"Contacts to change:\t0\r\n"_s)) << qPrintable(again.out);
}

TEST_F(CliFixture, RunOptionsAreChecked)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const struct
    {
        const char *name;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {"unknown scope", {u"preview"_s, u"--scope"_s, u"everything"_s}, 2},
        {"select without ids", {u"preview"_s, u"--select"_s}, 2},
        {"words without select", {u"preview"_s, u"stray"_s}, 2},
        {"unknown folder", {u"preview"_s, u"--folder"_s, u"Nowhere/Else"_s}, 1},
        {"unknown entry id",
         {u"preview"_s, u"--scope"_s, u"selection"_s, u"--select"_s, u"00"_s},
         1},
        {"mail folder", {u"preview"_s, u"--folder"_s, u"Personal Folders/Deleted Items"_s}, 1},
        {"both display keys", {u"preview"_s, u"--name-only"_s, u"--email-only"_s}, 1},
    };
    for (const auto &row : cases)
        EXPECT_EQ(run(row.arguments).exitCode, row.exitCode) << row.name;
}

TEST_F(CliFixture, OnlyOneRunAtATimeChangesAProfile)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const auto held = quillmend::store::ProfileLock::tryAcquire(mDir.filePath(u"profile"_s));
    ASSERT_TRUE(held.ok());

    const Outcome second = run({u"run"_s, u"--answers"_s, u"yes,yes"_s});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains(u"Another run (process "_s)) << qPrintable(second.err);
    // A preview changes nothing and may run beside it.
    EXPECT_EQ(run({u"preview"_s, u"--scope"_s, u"folder"_s}).exitCode, 0);
}

TEST_F(CliFixture, CheckNamesEachStoreAndFailsWhenOneIsDamaged)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const QStringList stores =
        QDir(mDir.filePath(u"profile"_s)).entryList({u"*.qmstore"_s}, QDir::Files, QDir::Name);
    ASSERT_EQ(stores.size(), 2);
    const QString damaged = mDir.filePath(u"profile/"_s + stores.first());

    const struct
    {
        const char *name;
        QStringList arguments;
        QString kind;
    } checks[] = {
        {"quick", {u"check"_s}, u"(quick check)"_s},
        {"full", {u"check"_s, u"--full"_s}, u"(full check)"_s},
    };
    for (const auto &check : checks) {
        SCOPED_TRACE(check.name);
        const Outcome sound = run(check.arguments);
        EXPECT_EQ(sound.exitCode, 0) << qPrintable(sound.err);
        for (const QString &store : stores)
            EXPECT_TRUE(sound.out.contains(store + u": ok "_s + check.kind))
                << qPrintable(sound.out);
    }

    quillmend::testsupport::spoilItemsTable(damaged);
    if (HasFatalFailure())
        return;
    for (const auto &check : checks) {
        SCOPED_TRACE(check.name);
        const Outcome found = run(check.arguments);
        EXPECT_EQ(found.exitCode, 1);
        EXPECT_TRUE(found.out.contains(damaged + u": damaged "_s + check.kind))
            << qPrintable(found.out);
        EXPECT_TRUE(found.out.contains(stores.last() + u": ok "_s + check.kind))
            << qPrintable(found.out);
        EXPECT_TRUE(found.err.contains(u"1 of 2 stores are damaged"_s)) << qPrintable(found.err);
    }
    EXPECT_EQ(run({u"check"_s, u"extra"_s}).exitCode, 2);
}
