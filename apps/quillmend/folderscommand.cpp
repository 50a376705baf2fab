/*
 * Prints the folder tree of each store, one line per folder with its item count. The walk starts
 * at each top-level store, with the path that store gets from the locator. collectTree writes a
 * folder's line before recursing into its children, so parents come before their subfolders. The
 * first error anywhere ends the walk and no lines are printed. The session is released before any
 * output is written.
 */
#include "apps/quillmend/commandline.h"
#include "apps/quillmend/terminaltext.h"

#include "core/host/folder.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "store/folderlocator.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace quillmend::cli {

namespace {

// Appends one line for this folder, then recurses depth-first into its children. On error it
// returns at once; lines already appended stay in the list, but the caller discards the whole
// list.
Status collectTree(QStringList &lines, const host::FolderPtr &folder, const QString &path,
                   bool json)
{
    Result<host::ItemsPtr> items = folder->Items();
    if (!items)
        return items.error();
    const Result<int> count = (*items)->Count();
    if (!count)
        return count.error();
    // Text form is path, tab, count. JSON form is one compact object per line, for example
    // {"items":3,"path":"..."}.
    lines.append(
        json ? QString::fromUtf8(QJsonDocument(QJsonObject{{u"path"_s, path}, {u"items"_s, *count}})
                                     .toJson(QJsonDocument::Compact))
             : path + u'\t' + QString::number(*count));
    Result<QList<host::FolderPtr>> children = store::FolderLocator::children(folder);
    if (!children)
        return children.error();
    for (const host::FolderPtr &child : *children) {
        // A child named Work under the path P gets the path P\Work. If the name cannot be read,
        // that segment is left empty.
        if (Status status =
                collectTree(lines, child, path + u'\\' + child->Name().valueOr({}), json);
            !status)
            return status;
    }
    return {};
}

Result<QStringList> folderLines(const store::StoreApplication &host, bool json)
{
    Result<std::shared_ptr<host::FolderCollection>> tops = host.session()->Folders();
    if (!tops)
        return tops.error();
    const Result<QList<host::FolderPtr>> stores = (*tops)->all();
    if (!stores)
        return stores.error();
    QStringList lines;
    for (const host::FolderPtr &top : *stores) {
        if (Status status = collectTree(lines, top, store::FolderLocator::pathOf(top), json);
            !status)
            return status.error();
    }
    return lines;
}

} // namespace

// The folder tree of every store, one folder path and its number of items a line (with
// --json one object {"path":..,"items":..} a line).
int runFolders(CommandContext &context)
{
    const QString command = u"folders"_s;
    PreparedCommand prepared = prepareCommand(context, command, {}, {u"--json"_s}, 0, false,
                                              store::StoreSession::Purpose::BriefReading);
    if (prepared.exitCode != ExitCode::Done)
        return prepared.exitCode;
    const Result<QStringList> lines = folderLines(*prepared.host, prepared.line->has(u"--json"_s));
    // The stores are closed before anything is printed: a brief read keeps others from opening
    // them, and whoever reads the output may take their time.
    prepared.host.reset();
    if (!lines)
        return failure(context, command, lines.error().description);
    const bool json = prepared.line->has(u"--json"_s);
    // JSON output is written as it is, since the JSON writer already escapes control characters;
    // only the plain text goes through terminalText.
    for (const QString &line : *lines)
        context.out << (json ? line : terminalText(line)) << '\n';
    return ExitCode::Done;
}

} // namespace quillmend::cli
