/*
 * Turns a command's arguments into options and positional arguments, and gets a command ready to
 * run. prepareCommand parses and checks the argument counts, takes the profile's lock when the
 * command changes the profile, and then opens the host through openHost, which also writes a
 * notice for each store waiting on an upgrade. usageError and failure write a message in one shape
 * on the error stream and give the exit code, so a caller can return their result directly. The
 * lock is taken before the host opens, and PreparedCommand holds the two together.
 */
#include "apps/quillmend/commandline.h"
#include "apps/quillmend/terminaltext.h"

#include "store/profile.h"

using namespace Qt::StringLiterals;

namespace quillmend::cli {

Result<CommandLine> CommandLine::parse(const QStringList &arguments,
                                       const QStringList &valueOptions, const QStringList &flags,
                                       qsizetype maxPositional)
{
    CommandLine line;
    // --profile is added to every command's value options, so every parse accepts it without the
    // caller listing it.
    const QStringList withValue = valueOptions + QStringList{u"--profile"_s};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments.at(i);
        QString inlineValue;
        bool hasInlineValue = false;
        // Only an argument starting with "--" is split, at its first '=': "--url=a=b" gives
        // "--url" with the value "a=b", while a positional argument keeping an '=' is left whole.
        if (argument.startsWith(u"--"_s) && argument.contains(u'=')) {
            inlineValue = argument.section(u'=', 1);
            argument = argument.section(u'=', 0, 0);
            hasInlineValue = true;
        }
        if (withValue.contains(argument)) {
            // A value option that ends the list with no "=value" is refused; otherwise the next
            // argument is taken as its value even when it starts with "--".
            if (!hasInlineValue && i + 1 >= arguments.size())
                return Error{ErrorKind::Usage, u"%1 needs a value"_s.arg(argument)};
            // insert replaces, so an option given twice keeps its last value.
            line.mValues.insert(argument, hasInlineValue ? inlineValue : arguments.at(++i));
        } else if (flags.contains(argument) && !hasInlineValue) {
            line.mValues.insert(argument, QString());
        } else if (argument.startsWith(u"--"_s)) {
            return Error{ErrorKind::Usage, u"unknown option %1"_s.arg(argument)};
        } else {
            line.mPositional.append(arguments.at(i));
        }
    }
    // Example: with maxPositional 0 and the arguments "--full x", "x" is positional and the error
    // reads "unexpected argument x".
    if (maxPositional != AnyNumber && line.mPositional.size() > maxPositional)
        return Error{ErrorKind::Usage,
                     u"unexpected argument %1"_s.arg(line.mPositional.at(maxPositional))};
    return line;
}

QString CommandLine::profile() const
{
    return store::Profile::location(value(u"--profile"_s));
}

std::shared_ptr<store::StoreApplication>
CommandLine::openHost(CommandContext &context, store::StoreSession::Purpose purpose) const
{
    Result<std::shared_ptr<store::StoreApplication>> host =
        store::StoreApplication::open(profile(), purpose);
    if (!host) {
        context.err << "quillmend: " << terminalText(host.error().description) << '\n';
        return nullptr;
    }
    // The notices come once the host is open, before the command does anything with it.
    tellPendingUpgrades(context, *(*host)->session());
    return *host;
}

void tellPendingUpgrades(CommandContext &context, const store::StoreSession &session)
{
    for (int index = 0; index < session.storeCount(); ++index) {
        const store::StoreFile &store = session.storeAt(index);
        if (store.upgradePending())
            context.err << "quillmend: " << store.path()
                        << " has the layout of an older version and cannot be written here; it "
                           "is read through an upgraded copy in memory, and will be upgraded when "
                           "it can be written.\n";
    }
}

PreparedCommand prepareCommand(CommandContext &context, const QString &command,
                               const QStringList &valueOptions, const QStringList &flags,
                               int positionalCount, bool needsFolder,
                               store::StoreSession::Purpose purpose)
{
    PreparedCommand prepared;
    Result<CommandLine> line = CommandLine::parse(context.arguments, valueOptions, flags);
    if (!line) {
        prepared.exitCode = usageError(context, command, line.error().description);
        return prepared;
    }
    // With needsFolder the count must match exactly; without it only too many are refused, by the
    // check below.
    if (needsFolder &&
        (!line->has(u"--folder"_s) || line->positional().size() != positionalCount)) {
        prepared.exitCode =
            usageError(context, command, u"give --folder PATH and one FILE or DIR"_s);
        return prepared;
    }
    if (line->positional().size() > positionalCount) {
        prepared.exitCode =
            usageError(context, command,
                       u"unexpected argument %1"_s.arg(line->positional().value(positionalCount)));
        return prepared;
    }
    // Without a profile there is nothing to lock; opening it says what is missing.
    if (purpose == store::StoreSession::Purpose::Changes &&
        store::Profile::exists(line->profile())) {
        // The lock comes before the host opens, so the host is never opened for changes while
        // another holder has the lock; how long it waits is set by CommandWait.
        auto lock = store::ProfileLock::acquire(line->profile(), u"quillmend "_s + command,
                                                store::ProfileLock::CommandWait);
        if (!lock) {
            prepared.exitCode = failure(context, command, lock.error().description);
            return prepared;
        }
        prepared.lock = std::move(lock).value();
    }
    // A read-only command reaches here with no lock and opens the host on its own.
    prepared.host = line->openHost(context, purpose);
    // The parsed line is still handed over below; callers go by exitCode, not by whether line is
    // set.
    if (!prepared.host)
        prepared.exitCode = ExitCode::Failure;
    prepared.line = std::move(*line);
    return prepared;
}

int usageError(CommandContext &context, const QString &command, const QString &message)
{
    context.err << "quillmend " << command << ": " << terminalText(message) << '\n';
    // The synopsis is added only for a name found in the command table.
    if (const Command *known = findCommand(command))
        context.err << "Usage: quillmend " << known->name << ' ' << known->usage << '\n';
    context.err << "See quillmend " << command << " --help\n";
    return ExitCode::Usage;
}

int failure(CommandContext &context, const QString &command, const QString &message)
{
    context.err << "quillmend " << command << ": " << terminalText(message) << '\n';
    return ExitCode::Failure;
}

} // namespace quillmend::cli
