#include "apps/quillmend/commandline.h"
#include "apps/quillmend/terminalprogress.h"
#include "apps/quillmend/terminaltext.h"

#include "core/host/folder.h"
#include "store/folderlocator.h"
#include "store/vcardimporter.h"

#include <QFileInfo>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmend::cli {

// Imports a .vcf file into a folder, or a vdir folder tree into a folder and its subfolders
// (the subfolders of the tree are made). The folder itself must exist unless --create asks
// for it (and its store); a card whose UID the folder holds updates that contact, or is left
// alone with --skip-existing.
int runImport(CommandContext &context)
{
    const QString command = u"import"_s;
    const PreparedCommand prepared =
        prepareCommand(context, command, {u"--folder"_s}, {u"--create"_s, u"--skip-existing"_s}, 1,
                       true, store::StoreSession::Purpose::Changes);
    if (prepared.exitCode != ExitCode::Done)
        return prepared.exitCode;
    const auto &line = prepared.line;
    const auto &host = prepared.host;
    const QString path = line->value(u"--folder"_s);
    Result<host::FolderPtr> folder =
        line->has(u"--create"_s) ? store::FolderLocator::findOrCreate(*host->session(), path)
                                 : store::FolderLocator::find(*host->session(), path);
    if (!folder)
        return failure(context, command,
                       line->has(u"--create"_s)
                           ? folder.error().description
                           : folder.error().description + u" Use --create to make it."_s);
    // A folder tree may go below the top of a store, whose subfolders take its address books.
    const bool treeIntoStore =
        QFileInfo(line->positional().first()).isDir() && !(*folder)->Parent().valueOr(nullptr);
    if (!store::VCardImporter::holdsContacts(**folder) && !treeIntoStore)
        return failure(context, command,
                       u"The folder %1 holds no contacts; import into a contacts folder."_s.arg(
                           store::FolderLocator::pathOf(*folder)));
    store::VCardImporter importer(host->session()->profile().categorySeparator(),
                                  line->has(u"--skip-existing"_s) ? store::ExistingCard::Skip
                                                                  : store::ExistingCard::Update);
    TerminalCardCounter counter(context.err, ::isatty(STDERR_FILENO) != 0, u"Importing"_s);
    importer.setCardDone([&counter](const QString &path) { counter.cardDone(path); });
    const store::VCardImportReport report =
        importer.importPath(line->positional().first(), *folder);
    counter.finish();
    for (const store::VCardProblem &problem : report.problems)
        context.err << "quillmend import: " << (problem.isWarning() ? "warning: " : "")
                    << terminalText(problem.text()) << '\n';
    context.out << "Imported " << report.imported << " cards into "
                << terminalText(store::FolderLocator::pathOf(*folder));
    if (report.updated > 0)
        context.out << ", updated " << report.updated;
    if (report.skipped > 0)
        context.out << ", skipped " << report.skipped << " already there";
    if (!report.problems.isEmpty())
        context.out << "; " << report.problems.size()
                    << (report.problems.size() == 1 ? " problem" : " problems");
    if (report.stopped)
        context.out << "; the import stopped at the card that could not be saved";
    context.out << '\n';
    return report.hasErrors() ? ExitCode::Failure : ExitCode::Done;
}

} // namespace quillmend::cli
