#pragma once

#include "apps/quillmend/command.h"
#include "core/error.h"
#include "store/profilelock.h"
#include "store/storeapplication.h"

#include <QMap>
#include <QStringList>

#include <memory>
#include <optional>

namespace quillmend::cli {

// The arguments of one command: its options (each known by name, with or without a value)
// and the rest. Every command takes --profile.
class CommandLine
{
public:
    static constexpr qsizetype AnyNumber = -1;
    // More than `maxPositional` arguments besides the options are refused, naming the first
    // one too many.
    [[nodiscard]] static Result<CommandLine> parse(const QStringList &arguments,
                                                   const QStringList &valueOptions,
                                                   const QStringList &flags = {},
                                                   qsizetype maxPositional = AnyNumber);

    [[nodiscard]] QString value(const QString &option) const { return mValues.value(option); }
    [[nodiscard]] bool has(const QString &option) const { return mValues.contains(option); }
    [[nodiscard]] const QStringList &positional() const { return mPositional; }
    // The profile folder: --profile, else the environment variable, else the default.
    [[nodiscard]] QString profile() const;

    // Opens the host over the profile; says why not on the error stream.
    [[nodiscard]] std::shared_ptr<store::StoreApplication>
    openHost(CommandContext &context, store::StoreSession::Purpose purpose) const;

private:
    QMap<QString, QString> mValues;
    QStringList mPositional;
};

// A command ready to go: its arguments and the host over its profile, and for a command that
// changes the profile its lock, which it holds until the host has closed.
struct PreparedCommand
{
    std::optional<CommandLine> line;
    std::shared_ptr<store::ProfileLock> lock;
    std::shared_ptr<store::StoreApplication> host;
    int exitCode = ExitCode::Done; // other than Done when the command cannot go on
};

// Parses a command's arguments, checks that it got `positionalCount` of them (and --folder
// when `needsFolder`), and opens the host for what the command does with it (a command that
// only reads works on a read-only profile; one that changes it first takes the profile's lock,
// waiting as long as writers of the command line wait); says what is wrong otherwise.
[[nodiscard]] PreparedCommand prepareCommand(CommandContext &context, const QString &command,
                                             const QStringList &valueOptions,
                                             const QStringList &flags, int positionalCount,
                                             bool needsFolder,
                                             store::StoreSession::Purpose purpose);

// Says of each store of an older layout that could not be upgraded, since the profile cannot
// be written, that it is read as it is until it can be.
void tellPendingUpgrades(CommandContext &context, const store::StoreSession &session);

// Writes a usage error with the command's synopsis and gives the exit code for it.
int usageError(CommandContext &context, const QString &command, const QString &message);
// Writes a failure and gives the exit code for it.
int failure(CommandContext &context, const QString &command, const QString &message);

// Enters Quillmend in the profile's list of add-ins, loaded at the host's start, and saves
// the profile.
[[nodiscard]] Status enterQuillmendInHost(store::StoreSession &session);

int runInit(CommandContext &context);
int runDemo(CommandContext &context);
int runFolders(CommandContext &context);
int runCheck(CommandContext &context);
int runImport(CommandContext &context);
int runExport(CommandContext &context);
int runList(CommandContext &context);

} // namespace quillmend::cli
