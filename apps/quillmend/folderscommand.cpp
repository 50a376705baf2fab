#include "apps/quillmend/commandline.h"

#include "core/host/folder.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "store/folderlocator.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace quillmend::cli {

namespace {

Status printTree(CommandContext &context, const host::FolderPtr &folder, const QString &path,
                 bool json)
{
    Result<host::ItemsPtr> items = folder->Items();
    if (!items)
        return items.error();
    const Result<int> count = (*items)->Count();
    if (!count)
        return count.error();
    if (json)
        context.out << QString::fromUtf8(
                           QJsonDocument(QJsonObject{{u"path"_s, path}, {u"items"_s, *count}})
                               .toJson(QJsonDocument::Compact))
                    << '\n';
    else
        context.out << path << '\t' << *count << '\n';
    Result<QList<host::FolderPtr>> children = store::FolderLocator::children(folder);
    if (!children)
        return children.error();
    for (const host::FolderPtr &child : *children) {
        if (Status status =
                printTree(context, child, path + u'\\' + child->Name().valueOr({}), json);
            !status)
            return status;
    }
    return {};
}

} // namespace

// The folder tree of every store, one folder path and its number of items a line (with
// --json one object {"path":..,"items":..} a line).
int runFolders(CommandContext &context)
{
    const QString command = u"folders"_s;
    const PreparedCommand prepared = prepareCommand(context, command, {}, {u"--json"_s}, 0, false,
                                                    store::StoreSession::Purpose::Reading);
    if (prepared.exitCode != ExitCode::Done)
        return prepared.exitCode;
    const auto &host = prepared.host;
    const bool json = prepared.line->has(u"--json"_s);
    Result<std::shared_ptr<host::FolderCollection>> tops = host->session()->Folders();
    if (!tops)
        return failure(context, command, tops.error().description);
    const int storeCount = (*tops)->Count().valueOr(0);
    for (int i = 1; i <= storeCount; ++i) {
        Result<host::FolderPtr> top = (*tops)->Item(i);
        if (!top)
            return failure(context, command, top.error().description);
        if (Status status = printTree(context, *top, store::FolderLocator::pathOf(*top), json);
            !status)
            return failure(context, command, status.error().description);
    }
    return ExitCode::Done;
}

} // namespace quillmend::cli
