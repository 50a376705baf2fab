#pragma once

#include "core/host/items.h"
#include "store/restrictfilter.h"
#include "store/sqlite/storefile.h"

#include <memory>
#include <optional>

namespace quillmend::store {

class StoreSession;

// The items of one folder in the order they arrived, optionally restricted by a filter. A
// filter on [Start] is answered by the store's index; any other is applied while walking.
class StoreItemCollection final : public host::ItemCollection
{
public:
    StoreItemCollection(std::shared_ptr<StoreSession> session, StoreFile &store, FolderRow folder,
                        std::optional<RestrictFilter> filter = {})
        : mSession(std::move(session))
        , mStore(&store)
        , mFolder(std::move(folder))
        , mFilter(std::move(filter))
    {}

    [[nodiscard]] Result<int> Count() const override;
    [[nodiscard]] Result<host::ItemPtr> Item(int index) const override;
    [[nodiscard]] Result<std::unique_ptr<host::ItemCursor>> enumerate() const override;
    [[nodiscard]] Result<host::ItemsPtr> Restrict(const QString &filter) const override;
    [[nodiscard]] Result<int> countOf(host::ItemClass kind) const override;
    [[nodiscard]] Result<host::ItemPtr> Add(std::optional<host::ItemType> kind = {}) override;
    [[nodiscard]] host::HostEvent<host::ItemPtr> &ItemAdd() override;

private:
    [[nodiscard]] std::optional<QDateTime> startFilter() const;
    [[nodiscard]] bool needsWalkFilter() const { return mFilter && !mFilter->isStart(); }

    std::shared_ptr<StoreSession> mSession;
    StoreFile *mStore = nullptr;
    FolderRow mFolder;
    std::optional<RestrictFilter> mFilter;
};

} // namespace quillmend::store
