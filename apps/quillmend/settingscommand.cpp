#include "apps/quillmend/command.h"

#include "core/settings.h"

using namespace Qt::StringLiterals;

namespace quillmend::cli {

namespace {

// The key table's default of a key, when the key is one of the table.
std::optional<QString> tableDefault(const QString &application, const QString &section,
                                    const QString &key)
{
    const auto same = [](QStringView a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    };
    for (const SettingKey &entry : allSettingKeys()) {
        if (same(entry.application, application) && same(entry.section, section) &&
            same(entry.name, key)) {
            if (entry.kind == SettingKind::Boolean)
                return Settings::boolText(entry.defaultBool);
            return entry.defaultText.toString();
        }
    }
    return std::nullopt;
}

int get(CommandContext &context)
{
    const QStringList &args = context.arguments;
    const auto stored = Settings::store().value(args[1], args[2], args[3]);
    if (stored) {
        context.out << *stored << '\n';
        return ExitCode::Done;
    }
    if (const auto fallback = tableDefault(args[1], args[2], args[3])) {
        context.out << *fallback << '\n';
        return ExitCode::Done;
    }
    context.err << "quillmend: " << args[1] << '\\' << args[2] << '\\' << args[3]
                << " is not set\n";
    return ExitCode::Failure;
}

int set(CommandContext &context)
{
    const QStringList &args = context.arguments;
    if (const Status status = SaveSetting(args[1], args[2], args[3], args[4]); !status) {
        context.err << "quillmend: " << status.error().description << '\n';
        return ExitCode::Failure;
    }
    return ExitCode::Done;
}

int list(CommandContext &context)
{
    const QString prefix = context.arguments.value(1);
    const SettingsFile snapshot = Settings::store().snapshot();
    for (const auto &[folded, section] : snapshot.sections()) {
        const bool below = prefix.isEmpty() ||
                           section.name.compare(prefix, Qt::CaseInsensitive) == 0 ||
                           section.name.startsWith(prefix + u'\\', Qt::CaseInsensitive);
        if (!below)
            continue;
        context.out << '[' << section.name << "]\n";
        for (const auto &[foldedKey, entry] : section.entries)
            context.out << entry.key << '=' << entry.value << '\n';
    }
    return ExitCode::Done;
}

} // namespace

int runSettings(CommandContext &context)
{
    SettingsStore::setProblemHandler(
        [&context](const QString &message) { context.err << "quillmend: " << message << '\n'; });

    const QString verb = context.arguments.value(0);
    const qsizetype count = context.arguments.size();
    if (verb == u"get" && count == 4)
        return get(context);
    if (verb == u"set" && count == 5)
        return set(context);
    if (verb == u"list" && count <= 2)
        return list(context);
    context.err << "Usage: quillmend settings get APP SECTION KEY\n"
                   "       quillmend settings set APP SECTION KEY VALUE\n"
                   "       quillmend settings list [APP]\n";
    return ExitCode::Usage;
}

} // namespace quillmend::cli
