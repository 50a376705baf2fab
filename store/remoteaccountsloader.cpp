/*
 * Finds the CardDAV module in the first of the given folders that holds it, loads it with every
 * symbol resolved, and asks its exported entry function for a RemoteAccounts built for this exact
 * version of Quillmend. Each way this can fail (no such file, a library that will not load, no
 * entry function, a version the module refuses) ends in a LoadFailed error that names the file or
 * the folders searched.
 */
#include "store/remoteaccountsloader.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

using namespace Qt::StringLiterals;

namespace quillmend::store {

Result<std::shared_ptr<RemoteAccounts>> RemoteAccountsLoader::load(const QStringList &directories)
{
    QString path;
    // The folders are tried in the order given, so an earlier folder's module wins over any later
    // one.
    for (const QString &directory : directories) {
        const QString candidate = QDir(directory).filePath(ModuleFileName.toString());
        if (QFileInfo::exists(candidate)) {
            path = QDir::cleanPath(candidate);
            break;
        }
    }
    if (path.isEmpty()) {
        QStringList looked;
        for (const QString &directory : directories)
            looked.append(QDir::cleanPath(directory));
        return Error{ErrorKind::LoadFailed,
                     u"The CardDAV accounts need the module %1, which is in none of these "
                     u"folders: %2."_s.arg(ModuleFileName, looked.join(u", "_s))};
    }
    // The QLibrary object is local, but its going out of scope does not unload the library, so the
    // module's code stays mapped for the RemoteAccounts and stores it makes.
    QLibrary library(path);
    // A symbol missing from the module fails here, not in the middle of a sync.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load())
        return Error{ErrorKind::LoadFailed,
                     u"Cannot load the CardDAV module %1: %2"_s.arg(path, library.errorString())};
    const auto entry = reinterpret_cast<Entry>(library.resolve(EntryPoint));
    if (!entry)
        return Error{ErrorKind::LoadFailed, u"%1 is no CardDAV module of Quillmend: %2"_s.arg(
                                                path, library.errorString())};
    // The module answers null when it was built for another version, and the result is then
    // refused rather than used.
    std::shared_ptr<RemoteAccounts> accounts(entry(QUILLMEND_VERSION));
    if (!accounts)
        return Error{
            ErrorKind::LoadFailed,
            u"The CardDAV module %1 belongs to another version of Quillmend than %2."_s.arg(
                path, QStringLiteral(QUILLMEND_VERSION))};
    return accounts;
}

} // namespace quillmend::store
