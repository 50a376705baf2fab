/*
 * Declares a folder over one row of a store file and the collection of such folders. A StoreFolder
 * holds the session by shared_ptr but the store by plain pointer, so the StoreFile must outlive
 * every folder and collection made on it. Name, DefaultMessageClass and EntryID answer from the
 * cached row without a query, and StoreID asks the store.
 */
#pragma once

#include "core/host/folder.h"
#include "store/sqlite/storefile.h"

#include <memory>

namespace quillmend::store {

class StoreSession;

class StoreFolder final : public host::Folder
{
public:
    StoreFolder(std::shared_ptr<StoreSession> session, StoreFile &store, FolderRow row)
        : mSession(std::move(session))
        , mStore(&store)
        , mRow(std::move(row))
    {}

    // Answered from the cached row, not from the store.
    [[nodiscard]] Result<QString> Name() const override { return mRow.name; }
    [[nodiscard]] Status setName(const QString &name) override;
    [[nodiscard]] Result<host::ItemsPtr> Items() const override;
    [[nodiscard]] Result<std::shared_ptr<host::FolderCollection>> Folders() const override;
    [[nodiscard]] Result<QString> DefaultMessageClass() const override { return mRow.messageClass; }
    [[nodiscard]] Result<QString> EntryID() const override { return mRow.entryId; }
    [[nodiscard]] Result<QString> StoreID() const override { return mStore->storeId(); }
    [[nodiscard]] Result<host::FolderPtr> Parent() const override;
    [[nodiscard]] Status Delete() override;

    // These accessors expose the store, row and session to code that builds items and child
    // folders.
    [[nodiscard]] StoreFile &store() const { return *mStore; }
    [[nodiscard]] const FolderRow &row() const { return mRow; }
    [[nodiscard]] const std::shared_ptr<StoreSession> &session() const { return mSession; }

private:
    std::shared_ptr<StoreSession> mSession;
    // Not owned; set from a reference in the constructor, so it is never null here.
    StoreFile *mStore = nullptr;
    // A copy of the row taken at creation; only `setName` updates it, so changes made to the same
    // folder through another object are not seen.
    FolderRow mRow;
};

// The child folders of a folder, or, without a store, the top folders of every store.
class StoreFolderCollection final : public host::FolderCollection
{
public:
    StoreFolderCollection(std::shared_ptr<StoreSession> session, StoreFile *store, qint64 parentId)
        : mSession(std::move(session))
        , mStore(store)
        , mParentId(parentId)
    {}

    [[nodiscard]] Result<int> Count() const override;
    [[nodiscard]] Result<host::FolderPtr> Item(int index) const override;
    [[nodiscard]] Result<host::FolderPtr> Item(const QString &name) const override;
    [[nodiscard]] Result<host::FolderPtr> Add(const QString &name, host::ItemType kind) override;
    // Read at once, with one query.
    [[nodiscard]] Result<QList<host::FolderPtr>> all() const override;

private:
    std::shared_ptr<StoreSession> mSession;
    // Null selects the list of the session's top folders; then `mParentId` is not used.
    StoreFile *mStore = nullptr;
    qint64 mParentId = 0;
};

} // namespace quillmend::store
