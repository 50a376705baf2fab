#include "apps/quillmend/commandline.h"

#include "store/folderlocator.h"
#include "store/vcardimporter.h"

using namespace Qt::StringLiterals;

namespace quillmend::cli {

// Imports a .vcf file into a folder, or a vdir folder tree into a folder and its subfolders;
// missing folders (and a missing store) are made.
int runImport(CommandContext &context)
{
    const QString command = u"import"_s;
    const PreparedCommand prepared = prepareCommand(context, command, {u"--folder"_s}, {}, 1, true,
                                                    store::StoreSession::Purpose::Changes);
    if (prepared.exitCode != ExitCode::Done)
        return prepared.exitCode;
    const auto &line = prepared.line;
    const auto &host = prepared.host;
    Result<host::FolderPtr> folder =
        store::FolderLocator::findOrCreate(*host->session(), line->value(u"--folder"_s));
    if (!folder)
        return failure(context, command, folder.error().description);
    store::VCardImporter importer(host->session()->profile().categorySeparator());
    const store::VCardImportReport report =
        importer.importPath(line->positional().first(), *folder);
    for (const store::VCardProblem &problem : report.problems)
        context.err << "quillmend import: " << problem.text() << '\n';
    context.out << "Imported " << report.imported << " cards into "
                << store::FolderLocator::pathOf(*folder)
                << (report.stopped ? u"; the import stopped at the card that could not be saved"_s
                                   : QString())
                << '\n';
    return report.problems.isEmpty() ? ExitCode::Done : ExitCode::Failure;
}

} // namespace quillmend::cli
