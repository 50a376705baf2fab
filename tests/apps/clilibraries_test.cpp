// The command line starts on Qt Core alone: the libraries its program file asks the loader
// for, as the file itself lists them.
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(CliLibraries, TheCommandLineLoadsNeitherQtGuiNorDBus)
{
    const QString readelf = QStandardPaths::findExecutable(u"readelf"_s);
    if (readelf.isEmpty())
        GTEST_SKIP() << "readelf (binutils) is not installed";
    QProcess process;
    process.start(readelf, {u"--dynamic"_s, QStringLiteral(QUILLMEND_CLI)});
    ASSERT_TRUE(process.waitForFinished(30'000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString dynamic = QString::fromUtf8(process.readAllStandardOutput());
    ASSERT_TRUE(dynamic.contains(u"libQt6Core"_s)) << dynamic.toStdString();
    for (const QString &unwanted : {u"libQt6Gui"_s, u"libQt6DBus"_s, u"libQt6Widgets"_s})
        EXPECT_FALSE(dynamic.contains(unwanted)) << unwanted.toStdString();
}
