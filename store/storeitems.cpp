/*
 * Implements the item collection of one folder. Count, countOf and Item either ask the store
 * directly or walk the items through `enumerate`, which builds a StoreItemCursor. A filter testing
 * [Start] for equality is handed to the store's query; any other filter is tested by the cursor on
 * each item it reads. Item(index) walks from the start on every call, so its cost grows with the
 * index.
 */
#include "store/storeitems.h"

#include "core/host/hosterror.h"
#include "core/host/item.h"
#include "store/storesession.h"

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// Walks a folder in pages of rows read by key. Only one page is held, and no query stays
// open between two pages: a run saves each contact while it walks, and a read left open
// across those commits would pin the write-ahead log, which then grows with the folder.
class StoreItemCursor final : public host::ItemCursor
{
public:
    // Rows read per query; a page shorter than this marks the folder as fully read.
    static constexpr int PageSize = 256;

    StoreItemCursor(std::shared_ptr<StoreSession> session, StoreFile &store, FolderRow folder,
                    std::optional<QDateTime> start, std::optional<RestrictFilter> walkFilter)
        : mSession(std::move(session))
        , mStore(&store)
        , mFolder(std::move(folder))
        , mStart(std::move(start))
        , mWalkFilter(std::move(walkFilter))
    {}

    Result<host::ItemPtr> next() override
    {
        for (;;) {
            // When the page is used up the next one is read; an empty page after that read means
            // the end, answered with a null item.
            if (mNext == mPage.size()) {
                if (Status read = readPage(); !read)
                    return read.error();
                if (mPage.isEmpty())
                    return host::ItemPtr();
            }
            // The position advances before the filter runs, so a skipped row is never read again.
            host::ItemPtr item = mSession->itemObject(*mStore, std::move(mPage[mNext++]), mFolder);
            if (mWalkFilter &&
                !mWalkFilter->matches(item->property(mWalkFilter->property).valueOr({})))
                continue;
            return item;
        }
    }

private:
    Status readPage()
    {
        mPage.clear();
        mNext = 0;
        if (mDone)
            return {};
        // Each page starts after the last row id already seen, so nothing is skipped or repeated
        // between pages.
        Result<QList<ItemRecord>> page = mStore->itemPage(mFolder.id, mStart, mLastRowId, PageSize);
        if (!page)
            return page.error();
        mPage = std::move(*page);
        // A short page ends the walk without another query: 100 rows set `mDone`; exactly 256 rows
        // do not, and the next query then returns none.
        mDone = mPage.size() < PageSize;
        if (!mPage.isEmpty())
            mLastRowId = mPage.constLast().rowId;
        return {};
    }

    std::shared_ptr<StoreSession> mSession;
    StoreFile *mStore = nullptr;
    FolderRow mFolder;
    std::optional<QDateTime> mStart;
    std::optional<RestrictFilter> mWalkFilter;
    QList<ItemRecord> mPage;
    qsizetype mNext = 0;
    qint64 mLastRowId = 0;
    bool mDone = false;
};

} // namespace

std::optional<QDateTime> StoreItemCollection::startFilter() const
{
    // Only an equality test on [Start] uses the index; a value that fails to parse still takes
    // this path, with a null QDateTime.
    if (!mFilter || !mFilter->isStart() || mFilter->comparison != RestrictFilter::Comparison::Equal)
        return std::nullopt;
    return RestrictFilter::parseDateTime(mFilter->value).valueOr(QDateTime());
}

Result<int> StoreItemCollection::Count() const
{
    // With no filter or a [Start] filter the store counts rows; any other filter is counted by
    // walking.
    if (!mFilter || startFilter())
        return mStore->itemCount(mFolder.id, startFilter());
    int count = 0;
    Status walked = host::forEachItem(*this, [&](const host::ItemPtr &) {
        ++count;
        return true;
    });
    if (!walked)
        return walked.error();
    return count;
}

Result<int> StoreItemCollection::countOf(host::ItemClass kind) const
{
    // With a filter, counting by class falls back to the base class version.
    if (mFilter)
        return host::ItemCollection::countOf(kind);
    return mStore->itemCountOf(mFolder.id, kind);
}

Result<host::ItemPtr> StoreItemCollection::Item(int index) const
{
    // An index below 1 fails without a walk; for index 3 the walk passes items 1 and 2, takes the
    // third and stops, and an index past the end finds nothing and fails as out of bounds.
    if (index >= 1) {
        host::ItemPtr found;
        int position = 0;
        Status walked = host::forEachItem(*this, [&](const host::ItemPtr &item) {
            if (++position < index)
                return true;
            found = item;
            return false;
        });
        if (!walked)
            return walked.error();
        if (found)
            return found;
    }
    return host::indexOutOfBounds(index);
}

Result<std::unique_ptr<host::ItemCursor>> StoreItemCollection::enumerate() const
{
    std::optional<RestrictFilter> walkFilter;
    // A filter only goes to the cursor when the store's query cannot answer it.
    if (mFilter && !startFilter())
        walkFilter = mFilter;
    return std::unique_ptr<host::ItemCursor>(std::make_unique<StoreItemCursor>(
        mSession, *mStore, mFolder, startFilter(), std::move(walkFilter)));
}

Result<host::ItemsPtr> StoreItemCollection::Restrict(const QString &filter) const
{
    // Restriction works one level deep: a restricted collection refuses a second filter.
    if (mFilter)
        return host::operationFailed(u"A restricted collection cannot be restricted again."_s);
    Result<RestrictFilter> parsed = RestrictFilter::parse(filter);
    if (!parsed)
        return parsed.error();
    return host::ItemsPtr(
        std::make_shared<StoreItemCollection>(mSession, *mStore, mFolder, std::move(*parsed)));
}

Result<host::ItemPtr> StoreItemCollection::Add(std::optional<host::ItemType> kind)
{
    // The kind defaults to the one of the folder's message class; an explicit kind overrides it.
    host::ItemClass itemClass = StoreSession::kindOfFolder(mFolder.messageClass);
    if (kind)
        itemClass = StoreSession::classOf(*kind);
    return mSession->newItem(*mStore, mFolder.id, itemClass);
}

host::HostEvent<host::ItemPtr> &StoreItemCollection::ItemAdd()
{
    // The event comes from the session per store and folder, so every collection over the same
    // folder shares it.
    return mSession->itemAddEvent(*mStore, mFolder.id);
}

} // namespace quillmend::store
