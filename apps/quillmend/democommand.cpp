#include "apps/quillmend/commandline.h"
#include "apps/quillmend/terminaltext.h"

#include "core/host/folder.h"
#include "core/host/namespace.h"
#include "store/folderlocator.h"
#include "store/vcardimporter.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace quillmend::cli {

namespace {

// The bundled address book: the installed one, else the one of the source tree; an
// environment variable points elsewhere.
QString demoFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("QUILLMEND_DEMO");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    for (const QString &candidate :
         {QStringLiteral(QUILLMEND_INSTALLED_DEMO), QStringLiteral(QUILLMEND_SOURCE_DEMO)}) {
        if (QDir(candidate).exists())
            return candidate;
    }
    return QStringLiteral(QUILLMEND_SOURCE_DEMO);
}

} // namespace

// Makes a profile from the bundled address book: each top folder of the book is a store
// (the one holding "Contacts" is the default one), its subfolders the store's folders.
int runDemo(CommandContext &context)
{
    const QString command = u"demo"_s;
    Result<CommandLine> line = CommandLine::parse(context.arguments, {}, {}, 0);
    if (!line)
        return usageError(context, command, line.error().description);
    const QDir book(demoFolder());
    QStringList stores = book.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The default store is the one with the Contacts folder; it comes first, as in the host.
    for (qsizetype i = 0; i < stores.size(); ++i) {
        if (QDir(book.filePath(stores.at(i))).exists(u"Contacts"_s)) {
            stores.move(i, 0);
            break;
        }
    }
    if (stores.isEmpty())
        return failure(context, command, u"there is no demo address book in %1"_s.arg(book.path()));

    store::StoreSession::CreateOptions options;
    options.storeName = stores.first();
    options.categoryMasterList = u"Business;Family;Friends;Holiday Cards;VIP"_s;
    int imported = 0;
    bool clean = true;
    // The book is read into the new profile before the profile is put in its place: a demo
    // that fails or is killed leaves no profile behind, and no stores.
    const auto fill = [&](store::StoreSession &session) -> Status {
        store::VCardImporter importer(session.profile().categorySeparator());
        for (const QString &storeName : stores) {
            Result<host::FolderPtr> top = store::FolderLocator::findOrCreate(session, storeName);
            if (!top)
                return top.error();
            const store::VCardImportReport report =
                importer.importPath(book.filePath(storeName), *top);
            imported += report.imported;
            for (const store::VCardProblem &problem : report.problems)
                context.err << "quillmend demo: " << (problem.isWarning() ? "warning: " : "")
                            << terminalText(problem.text()) << '\n';
            clean = clean && !report.hasErrors();
            // A save that failed (a full disk) would leave half a book: no profile instead.
            if (report.stopped)
                return Error{ErrorKind::WriteFailed, report.problems.isEmpty()
                                                         ? u"the import stopped"_s
                                                         : report.problems.last().text()};
        }
        return enterQuillmendInHost(session);
    };
    Result<std::shared_ptr<store::StoreSession>> session =
        store::StoreSession::create(line->profile(), options, fill);
    if (!session)
        return failure(context, command, session.error().description);
    context.out << "Created the demo profile in " << terminalText(line->profile()) << " with "
                << imported << " cards in " << stores.size() << " stores\n";
    return clean ? ExitCode::Done : ExitCode::Failure;
}

} // namespace quillmend::cli
