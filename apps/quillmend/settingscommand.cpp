/*
 * Runs the settings subcommand. runSettings first sends the store's problem messages to the error
 * stream, then picks get, set, list, list --all or reset by the verb and the word count. get
 * prints a stored value or else the table default. set checks the value through
 * checkedSettingValue before saving it. list prints stored sections under an optional application
 * prefix, and listAll prints every table key with its value in force, its default and its form.
 * reset removes values by address. The handlers index arguments by the counts checked in
 * runSettings.
 */
#include "apps/quillmend/command.h"
#include "apps/quillmend/commandline.h"
#include "apps/quillmend/settingscheck.h"
#include "apps/quillmend/terminaltext.h"

#include "core/settings.h"

using namespace Qt::StringLiterals;

namespace quillmend::cli {

namespace {

const QString SettingsCommand = u"settings"_s;

QString fullName(const SettingKey &key)
{
    return key.application.toString() + u'\\' + key.section.toString() + u'\\' +
           key.name.toString();
}

int get(CommandContext &context)
{
    // args[0] is the verb, so APP, SECTION and KEY are args[1] to args[3]; runSettings has checked
    // that there are four words.
    const QStringList &args = context.arguments;
    const QString application = normalisedApplication(args[1]);
    // A stored value wins over the table default.
    const auto stored = Settings::store().value(application, args[2], args[3]);
    if (stored) {
        context.out << terminalText(*stored) << '\n';
        return ExitCode::Done;
    }
    // An unset table key prints its default; an unset key outside the table is a failure.
    if (const SettingKey *key = findSettingKey(application, args[2], args[3])) {
        context.out << defaultText(*key) << '\n';
        return ExitCode::Done;
    }
    context.err << "quillmend: " << terminalText(application + u'\\' + args[2] + u'\\' + args[3])
                << " is not set\n";
    return ExitCode::Failure;
}

int set(CommandContext &context)
{
    const QStringList &args = context.arguments;
    const QString application = normalisedApplication(args[1]);
    const Result<QString> value = checkedSettingValue(application, args[2], args[3], args[4]);
    // A rejected value goes through usageError, while a failed save below goes through failure.
    if (!value)
        return usageError(context, SettingsCommand, value.error().description);
    // A key of the table keeps the table's spelling, whatever capitals were typed.
    const SettingKey *key = findSettingKey(application, args[2], args[3]);
    // A table key is saved through its entry; any other key is saved under the typed strings.
    const Status saved =
        key ? SaveSetting(*key, *value) : SaveSetting(application, args[2], args[3], *value);
    if (!saved)
        return failure(context, SettingsCommand, saved.error().description);
    return ExitCode::Done;
}

int list(CommandContext &context)
{
    // value(1) is empty when only "list" was given, so every section is printed.
    const QString prefix = normalisedApplication(context.arguments.value(1));
    const SettingsFile snapshot = Settings::store().snapshot();
    for (const auto &[folded, section] : snapshot.sections()) {
        // A section matches the prefix exactly or as a parent path, without regard to case: prefix
        // "A" takes "A" and "A\B" but not "AB".
        const bool below = prefix.isEmpty() ||
                           section.name.compare(prefix, Qt::CaseInsensitive) == 0 ||
                           section.name.startsWith(prefix + u'\\', Qt::CaseInsensitive);
        if (!below)
            continue;
        context.out << '[' << terminalText(section.name) << "]\n";
        for (const auto &[foldedKey, entry] : section.entries)
            context.out << terminalText(entry.key) << '=' << terminalText(entry.value) << '\n';
    }
    return ExitCode::Done;
}

// Every key of the table, one a line: name, value in force, default, allowed values.
int listAll(CommandContext &context)
{
    const SettingsFile snapshot = Settings::store().snapshot();
    context.out << "KEY\tVALUE\tDEFAULT\tALLOWED\n";
    for (const SettingKey &key : allSettingKeys()) {
        // A null result means the key is unset, and the default is printed in its place.
        const QString *stored = snapshot.value(
            SettingsFile::sectionPath(key.application.toString(), key.section.toString()),
            key.name.toString());
        QStringList allowed;
        for (const QString &value : allowedValues(key))
            allowed << (value.isEmpty() ? u"\"\""_s : value);
        QString form = allowed.join(u'|');
        // Keys without a fixed set show their form instead: Integer keys show "(a whole number)",
        // the rest "(any text)".
        if (form.isEmpty())
            form = key.kind == SettingKind::Integer ? u"(a whole number)"_s : u"(any text)"_s;
        context.out << fullName(key) << '\t' << terminalText(stored ? *stored : defaultText(key))
                    << '\t' << defaultText(key) << '\t' << form << '\n';
    }
    return ExitCode::Done;
}

int reset(CommandContext &context)
{
    const QStringList &args = context.arguments;
    QList<SettingAddress> addresses;
    // "--all" is tested first because a single key name also has two words.
    if (args.size() == 2 && args[1] == u"--all"_s) {
        // Only Quillmend's own keys: the shared ones belong to the maker's other add-ins too.
        for (const SettingKey &key : allSettingKeys()) {
            if (key.application == App::Own)
                addresses.append(
                    {key.application.toString(), key.section.toString(), key.name.toString()});
        }
    } else if (args.size() == 2) {
        // A key name alone, when the table has exactly one key of that name.
        const SettingKey *found = nullptr;
        for (const SettingKey &key : allSettingKeys()) {
            // Names are compared without case, across all applications and sections.
            if (key.name.compare(args[1], Qt::CaseInsensitive) != 0)
                continue;
            // A second match stops the command before anything is removed.
            if (found)
                return usageError(
                    context, SettingsCommand,
                    u"%1 names more than one key; give APP SECTION KEY"_s.arg(args[1]));
            found = &key;
        }
        if (!found)
            return usageError(context, SettingsCommand,
                              u"%1 is not a key of the table; give APP SECTION KEY"_s.arg(args[1]));
        addresses.append(
            {found->application.toString(), found->section.toString(), found->name.toString()});
    } else {
        // Four words give the address as typed, with only the application normalised; the key need
        // not be in the table.
        addresses.append({normalisedApplication(args[1]), args[2], args[3]});
    }
    // Every collected address is removed in one call.
    if (const Status removed = Settings::store().removeValues(addresses); !removed)
        return failure(context, SettingsCommand, removed.error().description);
    return ExitCode::Done;
}

} // namespace

int runSettings(CommandContext &context)
{
    // Set before any verb runs, so that problems the store reports during the command reach this
    // command's error stream.
    SettingsStore::setProblemHandler([&context](const QString &message) {
        context.err << "quillmend: " << terminalText(message) << '\n';
    });

    const QString verb = context.arguments.value(0);
    const qsizetype count = context.arguments.size();
    if (verb == u"get" && count == 4)
        return get(context);
    if (verb == u"set" && count == 5)
        return set(context);
    // This must come before plain list, which also accepts two words.
    if (verb == u"list" && count == 2 && context.arguments[1] == u"--all"_s)
        return listAll(context);
    if (verb == u"list" && count <= 2)
        return list(context);
    if (verb == u"reset" && (count == 2 || count == 4))
        return reset(context);
    // count - 1 leaves out the verb, so "get A B" is reported as "get" with 2 words.
    return usageError(
        context, SettingsCommand,
        verb.isEmpty()
            ? u"a verb is missing"_s
            : u"\"%1\" with %2 words is not a settings command"_s.arg(verb).arg(count - 1));
}

} // namespace quillmend::cli
