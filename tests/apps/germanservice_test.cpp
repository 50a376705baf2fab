// The command line finds the German first-name service in its program folder, the build
// tree's as the installed one, and says once per run when it is absent.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What one run of the command line gave back: its exit code and its standard output and error as
// text.
struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
};

class GermanServiceFixture : public ::testing::Test
{
protected:
    // Makes a demo profile in the temporary folder and turns the title setting on, so that a
    // preview asks the service; any failure stops the test before its body runs.
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
        // Salutations are what asks the service.
        ASSERT_EQ(run({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, u"Settings"_s,
                       u"CheckBoxAddTitle"_s, u"True"_s})
                      .exitCode,
                  0);
    }

    // Config, data and profile all point into the fixture's temporary folder, so no run touches
    // the user's own files.
    Outcome run(const QStringList &arguments, const QString &germanNames = QString())
    {
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CONFIG_HOME"_s, mDir.path());
        environment.insert(u"XDG_DATA_HOME"_s, mDir.filePath(u"data"_s));
        environment.insert(u"QUILLMEND_PROFILE"_s, mDir.filePath(u"profile"_s));
        environment.insert(u"QUILLMEND_MACHINE_CONFIG"_s,
                           QStringLiteral(QUILLMEND_BUILD_MACHINE_CONFIG));
        // Removed first, so an inherited setting cannot steer the lookup when germanNames is
        // empty.
        environment.remove(u"QUILLMEND_GERMAN_NAMES"_s);
        if (!germanNames.isEmpty())
            environment.insert(u"QUILLMEND_GERMAN_NAMES"_s, germanNames);
        // The child runs under the C.UTF-8 locale whatever the machine's is.
        environment.insert(u"LANG"_s, u"C.UTF-8"_s);
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(QUILLMEND_CLI), arguments);
        // A run still going after a minute fails this expectation, but the outcome is built from
        // what was read.
        EXPECT_TRUE(process.waitForFinished(60'000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Keeps only the standard error lines about the service; two such lines among ten give a list
    // of two.
    QStringList serviceLines(const QString &err) const
    {
        QStringList lines;
        for (const QString &line : err.split(u'\n'))
            if (line.contains(u"German first-name"_s))
                lines.append(line);
        return lines;
    }

    const QStringList mPreview = {u"preview"_s, u"--scope"_s, u"outlook"_s, u"--print"_s};
    QTemporaryDir mDir;
};

} // namespace

TEST_F(GermanServiceFixture, BuildTreeProgramsFindTheServiceInTheirProgramFolder)
{
    const QString built = QStringLiteral(QUILLMEND_BUILT_GERMAN_NAMES);
    if (built.isEmpty() || !QFileInfo::exists(built))
        GTEST_SKIP() << "the German first-name list was not fetched; the service is not built";

    // No QUILLMEND_GERMAN_NAMES is set here, so the program must find the service by itself.
    const Outcome preview = run(mPreview);
    ASSERT_EQ(preview.exitCode, 0) << qPrintable(preview.err);
    EXPECT_EQ(serviceLines(preview.err), QStringList()) << qPrintable(preview.err);
    // Only the service knows this name; the census tables are of American use.
    const qsizetype becker = preview.out.indexOf(u"Jürgen Becker"_s);
    ASSERT_GE(becker, 0) << qPrintable(preview.out);
    // The block runs from the name to the next dashes; if none follow, the length is negative and
    // mid takes the rest of the output.
    const QString block = preview.out.mid(becker, preview.out.indexOf(u"-----"_s, becker) - becker);
    EXPECT_TRUE(block.contains(u"Title\t\tnew:\tMr."_s)) << qPrintable(block);
}

TEST_F(GermanServiceFixture, AnAbsentServiceIsReportedOncePerRun)
{
    const QString missing = mDir.filePath(u"no-such-germannames.tsv"_s);
    // A path to a file that does not exist makes the service absent, yet the preview still ends
    // with exit code 0.
    const Outcome preview = run(mPreview, missing);
    ASSERT_EQ(preview.exitCode, 0) << qPrintable(preview.err);
    const QStringList lines = serviceLines(preview.err);
    // Exactly one service line for the whole run, and it names the path that was given.
    ASSERT_EQ(lines.size(), 1) << qPrintable(preview.err);
    EXPECT_TRUE(lines.first().contains(missing)) << qPrintable(lines.first());
}
