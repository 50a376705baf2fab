/*
 * Implements the main windows and the collection of open ones. An explorer keeps its current
 * folder, its selection and its command bars; once it is closed, every call except Close returns a
 * not-found error. The collection tracks the active explorer by plain pointer. Each explorer
 * reaches the collection through a weak link, so a window never keeps its collection alive.
 */
#include "store/storeexplorer.h"

#include "core/errorreporter.h"
#include "core/host/folder.h"
#include "core/host/hosterror.h"
#include "core/host/item.h"

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

class StoreSelection final : public host::SelectionCollection
{
public:
    // A copy is taken when Selection() is called; later changes to the explorer's selection do not
    // show in it.
    explicit StoreSelection(QList<host::ItemPtr> items)
        : mItems(std::move(items))
    {}

    [[nodiscard]] int Count() const override { return int(mItems.size()); }
    [[nodiscard]] Result<host::ItemPtr> Item(int index) const override
    {
        if (index < 1 || index > mItems.size())
            return host::indexOutOfBounds(index);
        return mItems.at(index - 1);
    }

private:
    QList<host::ItemPtr> mItems;
};

Error closedWindow()
{
    return host::notFound(u"closed window"_s);
}

} // namespace

Result<host::FolderPtr> StoreExplorer::CurrentFolder() const
{
    if (mClosed)
        return closedWindow();
    return mFolder;
}

Status StoreExplorer::setCurrentFolder(const host::FolderPtr &folder)
{
    if (mClosed)
        return closedWindow();
    if (!folder)
        return Error{ErrorKind::ObjectRequired, u"No folder to show."_s};
    mFolder = folder;
    // A new folder clears the selection, since only items of the current folder may be selected.
    mSelection.clear();
    return {};
}

Result<std::shared_ptr<host::SelectionCollection>> StoreExplorer::Selection() const
{
    if (mClosed)
        return closedWindow();
    return std::shared_ptr<host::SelectionCollection>(std::make_shared<StoreSelection>(mSelection));
}

Status StoreExplorer::setSelection(const QList<host::ItemPtr> &items)
{
    if (mClosed)
        return closedWindow();
    // Items match by their parent's entry ID. A null item, or an item whose parent cannot be read,
    // fails the whole call. The old selection is kept until every item passes, and an empty list
    // clears the selection.
    const QString folderId = mFolder ? mFolder->EntryID().valueOr({}) : QString();
    for (const host::ItemPtr &item : items) {
        const Result<host::FolderPtr> parent =
            item ? item->Parent() : Result<host::FolderPtr>(host::FolderPtr());
        if (!parent || !*parent || (*parent)->EntryID().valueOr({}) != folderId)
            return host::operationFailed(u"Only items of the current folder can be selected."_s);
    }
    mSelection = items;
    return {};
}

Result<std::shared_ptr<host::CommandBarCollection>> StoreExplorer::CommandBars() const
{
    if (mClosed)
        return closedWindow();
    return std::shared_ptr<host::CommandBarCollection>(mCommandBars);
}

Result<QString> StoreExplorer::Caption() const
{
    if (mClosed)
        return closedWindow();
    const QString folder = mFolder ? mFolder->Name().valueOr({}) : QString();
    // A folder "Inbox" gives "Inbox - Quillmend Desk"; no folder or an empty name gives the
    // product name alone.
    return folder.isEmpty() ? u"Quillmend Desk"_s : folder + u" - Quillmend Desk"_s;
}

Status StoreExplorer::Activate()
{
    if (mClosed)
        return closedWindow();
    // The owner learns of the activation before the event is raised, so handlers already see this
    // window as the active one.
    if (const auto owner = mOwner.lock())
        owner->activated(this);
    mActivate.raise();
    return {};
}

Status StoreExplorer::Close()
{
    // A second Close does nothing and raises no event.
    if (mClosed)
        return {};
    mClosed = true;
    // self keeps this explorer alive through the event and through forget(), which may drop the
    // collection's own pointer to it.
    const auto self = shared_from_this();
    mClose.raise();
    if (const auto owner = mOwner.lock())
        owner->forget(this);
    mSelection.clear();
    return {};
}

Result<host::ExplorerPtr> StoreExplorerCollection::Item(int index) const
{
    return mOpen.item(index);
}

Result<host::ExplorerPtr> StoreExplorerCollection::Add(const host::FolderPtr &folder)
{
    if (!folder)
        return Error{ErrorKind::ObjectRequired, u"No folder to show."_s};
    host::ExplorerPtr explorer = std::make_shared<StoreExplorer>(weak_from_this(), folder);
    mOpen.append(explorer);
    // The new window becomes the active one before NewExplorer is raised.
    mActive = explorer.get();
    mNewExplorer.raise(explorer);
    return explorer;
}

// Falls back to the last opened explorer when no active one is recorded or the recorded one is
// gone; gives null when none is open.
host::ExplorerPtr StoreExplorerCollection::active() const
{
    for (const auto &explorer : mOpen.all()) {
        if (explorer.get() == mActive)
            return explorer;
    }
    return mOpen.all().isEmpty() ? nullptr : mOpen.all().last();
}

void StoreExplorerCollection::activated(const host::Explorer *explorer)
{
    mActive = explorer;
}

void StoreExplorerCollection::forget(const host::Explorer *explorer)
{
    mOpen.forget(explorer);
    // Forgetting the active window clears the record, so active() falls back to the last opened
    // one.
    if (mActive == explorer)
        mActive = nullptr;
}

void StoreExplorerCollection::closeAll()
{
    mOpen.closeAll();
}

} // namespace quillmend::store
