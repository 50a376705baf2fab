#include "apps/quillmend/commandline.h"
#include "apps/quillmend/terminaltext.h"

#include "store/profile.h"
#include "store/sqlite/storefile.h"

using namespace Qt::StringLiterals;

namespace quillmend::cli {

// Checks every store file of the profile without opening it as a store, so that a store that
// no longer opens can be checked as well; it writes nothing, so a read-only profile or one on
// a full disk is checked too. A store is called damaged only for damage found in it; one that
// cannot be read for another cause is said so, with the cause. Exit code 0 when every store
// is sound.
int runCheck(CommandContext &context)
{
    const QString command = u"check"_s;
    Result<CommandLine> line = CommandLine::parse(context.arguments, {}, {u"--full"_s}, 0);
    if (!line)
        return usageError(context, command, line.error().description);
    const Result<store::Profile> profile = store::Profile::load(line->profile());
    if (!profile)
        return failure(context, command, profile.error().description);
    const bool full = line->has(u"--full"_s);
    const QString kind = full ? u"full check"_s : u"quick check"_s;
    int damaged = 0;
    int unchecked = 0;
    for (const QString &fileName : profile->stores) {
        const QString path = profile->storePath(fileName);
        const Result<QStringList> problems = store::StoreFile::check(
            path, full ? store::StoreFile::Check::Full : store::StoreFile::Check::Quick);
        if (!problems) {
            ++unchecked;
            context.out << terminalText(path)
                        << ": could not be checked: " << terminalText(problems.error().description)
                        << '\n';
        } else if (problems->isEmpty()) {
            context.out << terminalText(path) << ": ok (" << kind << ")\n";
        } else {
            ++damaged;
            context.out << terminalText(path) << ": damaged (" << kind << "):\n";
            for (const QString &problem : *problems)
                context.out << "  " << terminalText(problem) << '\n';
        }
    }
    // Only a store found damaged is to be restored; one that could not be read may be sound.
    const qsizetype total = profile->stores.size();
    if (damaged > 0 && unchecked > 0)
        return failure(context, command,
                       u"%1 of %2 stores are damaged; restore them from a backup. %3 could not "
                       u"be checked; check them again once the cause is removed"_s.arg(damaged)
                           .arg(total)
                           .arg(unchecked));
    if (damaged > 0)
        return failure(
            context, command,
            u"%1 of %2 stores are damaged; restore them from a backup"_s.arg(damaged).arg(total));
    if (unchecked > 0)
        return failure(context, command,
                       u"%1 of %2 stores could not be checked; check them again once the cause "
                       u"is removed"_s.arg(unchecked)
                           .arg(total));
    return ExitCode::Done;
}

} // namespace quillmend::cli
