#include "apps/quillmend/commandline.h"

#include "batch/previewreport.h"
#include "core/filelocations.h"

#include <QDateTime>
#include <QDir>

using namespace Qt::StringLiterals;

namespace quillmend::cli {

// `quillmend reports`: where the previews' reports are, and how they go. A preview removes the
// reports before its own while "delete preview files" is on (the desk's setting, on unless
// turned off); this command removes them all, or those older than a number of days.
int runReports(CommandContext &context)
{
    const QString command = u"reports"_s;
    Result<CommandLine> line =
        CommandLine::parse(context.arguments, {u"--older-than"_s}, {u"--prune"_s}, 0);
    if (!line)
        return usageError(context, command, line.error().description);
    std::optional<int> days;
    if (line->has(u"--older-than"_s)) {
        bool number = false;
        days = line->value(u"--older-than"_s).toInt(&number);
        if (!number || *days < 0)
            return usageError(context, command,
                              u"--older-than takes a number of days, not \"%1\""_s.arg(
                                  line->value(u"--older-than"_s)));
        if (!line->has(u"--prune"_s))
            return usageError(context, command, u"--older-than goes with --prune"_s);
    }
    const QString folder = GetAppDataFolder(true, u"English"_s);
    if (folder.isEmpty())
        return failure(context, command, u"there is no folder for the reports"_s);
    if (!line->has(u"--prune"_s)) {
        const QStringList reports = QDir(folder).entryList(
            {u"Quillmend(*).txt"_s}, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
        context.out << "Reports in " << folder << ": " << reports.size() << '\n';
        for (const QString &report : reports)
            context.out << "  " << report << '\n';
        return ExitCode::Done;
    }
    PreviewFileAge age;
    if (days)
        age.olderThan = QDateTime::currentDateTime().addDays(-*days);
    const Result<int> removed = RemovePreviewFiles(folder, age);
    if (!removed)
        return failure(context, command, removed.error().description);
    context.out << "Removed " << *removed << " reports from " << folder << '\n';
    return ExitCode::Done;
}

} // namespace quillmend::cli
