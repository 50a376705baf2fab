/*
 * Implements folders and folder collections over a store file. A StoreFolder wraps one FolderRow
 * and turns each request into a call on its StoreFile, while the session's `folderObject` builds
 * every folder object handed out. A StoreFolderCollection without a store lists the top folder of
 * each store in the session; with a store it lists the children of one parent id. Lookups by index
 * and by name both rebuild the whole list through `all()` on each call.
 */
#include "store/storefolder.h"

#include "core/host/hosterror.h"
#include "store/storeitems.h"
#include "store/storesession.h"

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// Picks the default message class for a new folder from the item kind: contacts and distribution
// lists share the contact class, and mail, along with any value the switch does not list, falls
// through to the note class.
QString messageClassOf(host::ItemType kind)
{
    switch (kind) {
    case host::ItemType::Contact:
    case host::ItemType::DistributionList:
        return u"IPM.Contact"_s;
    case host::ItemType::Appointment:
        return u"IPM.Appointment"_s;
    case host::ItemType::Mail:
        break;
    }
    return u"IPM.Note"_s;
}

} // namespace

Status StoreFolder::setName(const QString &name)
{
    // Names that are empty after trimming are rejected before the store is touched.
    if (name.trimmed().isEmpty())
        return host::operationFailed(u"A folder needs a name."_s);
    // The store is renamed first and the cached row only on success, so a failed rename leaves
    // this object matching the store.
    if (Status status = mStore->renameFolder(mRow.id, name); !status)
        return status;
    mRow.name = name;
    return {};
}

Result<host::ItemsPtr> StoreFolder::Items() const
{
    return host::ItemsPtr(std::make_shared<StoreItemCollection>(mSession, *mStore, mRow));
}

Result<std::shared_ptr<host::FolderCollection>> StoreFolder::Folders() const
{
    return std::shared_ptr<host::FolderCollection>(
        std::make_shared<StoreFolderCollection>(mSession, mStore, mRow.id));
}

Result<host::FolderPtr> StoreFolder::Parent() const
{
    // A parent id of 0 marks the top folder of a store; it answers with a null folder, not with an
    // error.
    if (mRow.parentId == 0)
        return host::FolderPtr();
    const Result<FolderRow> parent = mStore->folder(mRow.parentId);
    if (!parent)
        return parent.error();
    return mSession->folderObject(*mStore, *parent);
}

Status StoreFolder::Delete()
{
    // Delete refuses the top folder, and on success leaves `mRow` as it was.
    if (mRow.parentId == 0)
        return host::operationFailed(u"The top folder of a store cannot be deleted."_s);
    return mStore->deleteFolder(mRow.id);
}

Result<QList<host::FolderPtr>> StoreFolderCollection::all() const
{
    QList<host::FolderPtr> folders;
    // A null store selects the session-level list: one entry per store, its top folder, and the
    // first store whose top folder cannot be read fails the whole list.
    if (!mStore) {
        for (int i = 0; i < mSession->storeCount(); ++i) {
            StoreFile &store = mSession->storeAt(i);
            const Result<FolderRow> top = store.topFolder();
            if (!top)
                return top.error();
            folders.append(mSession->folderObject(store, *top));
        }
        return folders;
    }
    const Result<QList<FolderRow>> rows = mStore->childFolders(mParentId);
    if (!rows)
        return rows.error();
    for (const FolderRow &row : *rows)
        folders.append(mSession->folderObject(*mStore, row));
    return folders;
}

Result<int> StoreFolderCollection::Count() const
{
    // Without a store the count is the number of stores, with no folder read.
    if (!mStore)
        return mSession->storeCount();
    const Result<QList<FolderRow>> rows = mStore->childFolders(mParentId);
    if (!rows)
        return rows.error();
    return int(rows->size());
}

Result<host::FolderPtr> StoreFolderCollection::Item(int index) const
{
    const Result<QList<host::FolderPtr>> folders = all();
    if (!folders)
        return folders.error();
    // Indices are 1-based: with three folders, 1 to 3 are valid and 3 maps to `at(2)`, while 0 and
    // 4 are out of bounds.
    if (index < 1 || index > folders->size())
        return host::indexOutOfBounds(index);
    return folders->at(index - 1);
}

Result<host::FolderPtr> StoreFolderCollection::Item(const QString &name) const
{
    const Result<QList<host::FolderPtr>> folders = all();
    if (!folders)
        return folders.error();
    for (const host::FolderPtr &folder : *folders) {
        // Names are compared case-insensitively and the first match wins; a folder whose name
        // cannot be read is compared as an empty name.
        if (folder->Name().valueOr({}).compare(name, Qt::CaseInsensitive) == 0)
            return folder;
    }
    return host::notFound(name);
}

Result<host::FolderPtr> StoreFolderCollection::Add(const QString &name, host::ItemType kind)
{
    // Without a store, adding creates a new store named `name`, and `kind` is ignored.
    if (!mStore)
        return mSession->addStore(name);
    if (name.trimmed().isEmpty() || name.contains(u'\\'))
        return host::operationFailed(u"\"%1\" is not a usable folder name."_s.arg(name));
    // The duplicate check goes through the case-insensitive `Item(name)`, so a name differing only
    // in case counts as taken.
    if (Result<host::FolderPtr> existing = Item(name); existing)
        return host::operationFailed(u"A folder \"%1\" exists already."_s.arg(name));
    const Result<FolderRow> row = mStore->addFolder(mParentId, name, messageClassOf(kind));
    if (!row)
        return row.error();
    return mSession->folderObject(*mStore, *row);
}

} // namespace quillmend::store
