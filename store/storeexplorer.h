/*
 * Declares the front end's main windows and the collection that holds the open ones. Each
 * StoreExplorer points back to its StoreExplorerCollection only weakly, so a window never keeps
 * its collection alive, while the collection owns the open windows through a WindowList. The
 * collection names the last activated window by a plain pointer, which `activated` and `forget`
 * receive. Both classes derive from enable_shared_from_this, so they must be owned by a shared_ptr
 * before any member relies on shared_from_this.
 */
#pragma once

#include "core/host/explorer.h"
#include "store/storecommandbars.h"
#include "store/windowlist.h"

#include <QList>

#include <memory>

namespace quillmend::store {

class StoreExplorerCollection;

// A main window of the front end: its current folder, its selection and its command bars.
class StoreExplorer final : public host::Explorer,
                            public std::enable_shared_from_this<StoreExplorer>
{
public:
    // The owner is taken weakly, so a window can outlive its collection without keeping it alive.
    StoreExplorer(std::weak_ptr<StoreExplorerCollection> owner, host::FolderPtr folder)
        : mOwner(std::move(owner))
        , mFolder(std::move(folder))
    {}

    [[nodiscard]] Result<host::FolderPtr> CurrentFolder() const override;
    [[nodiscard]] Status setCurrentFolder(const host::FolderPtr &folder) override;
    [[nodiscard]] Result<std::shared_ptr<host::SelectionCollection>> Selection() const override;
    [[nodiscard]] Status setSelection(const QList<host::ItemPtr> &items) override;
    [[nodiscard]] Result<std::shared_ptr<host::CommandBarCollection>> CommandBars() const override;
    [[nodiscard]] Result<QString> Caption() const override;
    [[nodiscard]] Status Activate() override;
    [[nodiscard]] Status Close() override;
    [[nodiscard]] host::HostEvent<> &ActivateEvent() override { return mActivate; }
    [[nodiscard]] host::HostEvent<> &CloseEvent() override { return mClose; }

private:
    std::weak_ptr<StoreExplorerCollection> mOwner;
    host::FolderPtr mFolder;
    QList<host::ItemPtr> mSelection;
    // Each window builds its own command bar collection when it is constructed, so no two windows
    // share bars.
    std::shared_ptr<StoreCommandBarCollection> mCommandBars =
        std::make_shared<StoreCommandBarCollection>();
    host::HostEvent<> mActivate;
    host::HostEvent<> mClose;
    bool mClosed = false;
};

class StoreExplorerCollection final : public host::ExplorerCollection,
                                      public std::enable_shared_from_this<StoreExplorerCollection>
{
public:
    // Counts only the windows held in `mOpen`.
    [[nodiscard]] int Count() const override { return mOpen.count(); }
    [[nodiscard]] Result<host::ExplorerPtr> Item(int index) const override;
    [[nodiscard]] Result<host::ExplorerPtr> Add(const host::FolderPtr &folder) override;
    [[nodiscard]] host::HostEvent<host::ExplorerPtr> &NewExplorer() override
    {
        return mNewExplorer;
    }

    // The window activated last that is still open, else the newest; null when none is.
    [[nodiscard]] host::ExplorerPtr active() const;
    void activated(const host::Explorer *explorer);
    void forget(const host::Explorer *explorer);
    void closeAll();

private:
    WindowList<host::Explorer> mOpen;
    // Not an owner: it only identifies the window activated last, and the window itself is kept by
    // `mOpen`.
    const host::Explorer *mActive = nullptr;
    host::HostEvent<host::ExplorerPtr> mNewExplorer;
};

} // namespace quillmend::store
