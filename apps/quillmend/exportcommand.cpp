#include "apps/quillmend/commandline.h"
#include "apps/quillmend/terminalprogress.h"
#include "apps/quillmend/terminaltext.h"

#include "store/folderlocator.h"
#include "store/vcardexporter.h"

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmend::cli {

// Exports a folder's contacts into one .vcf file, or the folder with its subfolders into a
// new vdir folder tree. The cards are personal data: only the user may read what is made,
// unless they ask for the permissions their umask gives.
int runExport(CommandContext &context)
{
    const QString command = u"export"_s;
    const PreparedCommand prepared =
        prepareCommand(context, command, {u"--folder"_s}, {u"--keep-umask"_s}, 1, true,
                       store::StoreSession::Purpose::Reading);
    if (prepared.exitCode != ExitCode::Done)
        return prepared.exitCode;
    const auto &line = prepared.line;
    const auto &host = prepared.host;
    Result<host::FolderPtr> folder =
        store::FolderLocator::find(*host->session(), line->value(u"--folder"_s));
    if (!folder)
        return failure(context, command, folder.error().description);
    store::VCardExporter exporter(host->session()->profile().categorySeparator());
    exporter.setAccess(line->has(u"--keep-umask"_s) ? FileAccess::UserUmask : FileAccess::Private);
    TerminalCardCounter counter(context.err, ::isatty(STDERR_FILENO) != 0, u"Exporting"_s);
    exporter.setCardDone([&counter](const QString &path) { counter.cardDone(path); });
    const Result<int> written = exporter.exportPath(*folder, line->positional().first());
    counter.finish();
    if (!written)
        return failure(context, command, written.error().description);
    context.out << "Exported " << *written << " cards to "
                << terminalText(line->positional().first()) << '\n';
    return ExitCode::Done;
}

} // namespace quillmend::cli
