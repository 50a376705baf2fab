#include "apps/quillmend/commandline.h"
#include "apps/quillmend/terminalprogress.h"

#include "store/folderlocator.h"
#include "store/vcardimporter.h"

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmend::cli {

// Imports a .vcf file into a folder, or a vdir folder tree into a folder and its subfolders;
// missing folders (and a missing store) are made.
int runImport(CommandContext &context)
{
    const QString command = u"import"_s;
    const PreparedCommand prepared = prepareCommand(context, command, {u"--folder"_s}, {}, 1, true);
    if (prepared.exitCode != ExitCode::Done)
        return prepared.exitCode;
    const auto &line = prepared.line;
    const auto &host = prepared.host;
    Result<host::FolderPtr> folder =
        store::FolderLocator::findOrCreate(*host->session(), line->value(u"--folder"_s));
    if (!folder)
        return failure(context, command, folder.error().description);
    store::VCardImporter importer(host->session()->profile().categorySeparator());
    TerminalCardCounter counter(context.err, ::isatty(STDERR_FILENO) != 0, u"Importing"_s);
    importer.setCardDone([&counter](const QString &path) { counter.cardDone(path); });
    const store::VCardImportReport report =
        importer.importPath(line->positional().first(), *folder);
    counter.finish();
    for (const store::VCardProblem &problem : report.problems)
        context.err << "quillmend import: " << problem.text() << '\n';
    context.out << "Imported " << report.imported << " cards into "
                << store::FolderLocator::pathOf(*folder);
    if (!report.problems.isEmpty())
        context.out << "; " << report.problems.size()
                    << (report.problems.size() == 1 ? " problem" : " problems");
    context.out << '\n';
    return report.problems.isEmpty() ? ExitCode::Done : ExitCode::Failure;
}

} // namespace quillmend::cli
