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
