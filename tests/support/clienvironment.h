// The environment in which tests start the command line: settings, data and the machine's
// values of the build tree, all below one temporary folder.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillmend::testsupport {

inline QProcessEnvironment cliEnvironment(const QTemporaryDir &dir)
{
    using namespace Qt::StringLiterals;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
    env.insert(u"XDG_DATA_HOME"_s, dir.filePath(u"data"_s));
    env.insert(u"QUILLMEND_MACHINE_CONFIG"_s, QStringLiteral(QUILLMEND_BUILD_MACHINE_CONFIG));
    env.insert(u"LANG"_s, u"C.UTF-8"_s);
    return env;
}

// What a finished run of the command line left.
struct CliOutcome
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits for a started program to end and takes what it printed.
inline CliOutcome outcomeOf(QProcess &process, int timeoutMs = 60'000)
{
    EXPECT_TRUE(process.waitForFinished(timeoutMs));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Runs a program to its end in `environment`, with `input` on its standard input, which is
// closed then.
inline CliOutcome runToEnd(const QString &program, const QStringList &arguments,
                           const QProcessEnvironment &environment, const QByteArray &input = {},
                           int timeoutMs = 60'000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    return outcomeOf(process, timeoutMs);
}

} // namespace quillmend::testsupport
