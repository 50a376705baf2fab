#pragma once

#include <QStringList>
#include <QTextStream>

#include <span>

namespace quillmend {
class AddInSession;
}

namespace quillmend::cli {

namespace ExitCode {
inline constexpr int Done = 0;
inline constexpr int Failure = 1;
inline constexpr int Usage = 2;
inline constexpr int Cancelled = 3;
} // namespace ExitCode

struct CommandContext
{
    QStringList arguments; // after the command's name
    QTextStream &out;
    QTextStream &err;
    // The command's own: what a run's options change in it ends with the command.
    AddInSession &session;
};

// One subcommand of the command line. Each lives in its own source file and is listed in
// commands.cpp.
struct Command
{
    QString name;
    QString usage;   // arguments, as shown by --help
    QString summary; // one line
    int (*run)(CommandContext &context);
};

[[nodiscard]] std::span<const Command> commands();
[[nodiscard]] const Command *findCommand(const QString &name);

// The help of the whole program, and of one command.
void printHelp(QTextStream &out);
void printCommandHelp(QTextStream &out, const Command &command);

// Runs the command line's arguments (without the program's name): the command they name,
// or the help, the version, or a usage error.
[[nodiscard]] int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace quillmend::cli
