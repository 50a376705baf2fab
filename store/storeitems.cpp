#include "store/storeitems.h"

#include "core/host/hosterror.h"
#include "core/host/item.h"
#include "store/storesession.h"

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// Steps through the rows of one query, holding one item at a time.
class StoreItemCursor final : public host::ItemCursor
{
public:
    StoreItemCursor(std::shared_ptr<StoreSession> session, StoreFile &store,
                    SqliteStatement statement, std::optional<RestrictFilter> walkFilter)
        : mSession(std::move(session))
        , mStore(&store)
        , mStatement(std::move(statement))
        , mWalkFilter(std::move(walkFilter))
    {}

    Result<host::ItemPtr> next() override
    {
        for (;;) {
            const Result<bool> row = mStatement.step();
            if (!row)
                return row.error();
            if (!*row)
                return host::ItemPtr();
            Result<ItemRecord> record = StoreFile::readItem(mStatement);
            if (!record)
                return Error{record.error().number,
                             u"%1 (item %2 in %3)"_s.arg(record.error().description,
                                                         mStatement.text(3), mStore->path())};
            host::ItemPtr item = mSession->itemObject(*mStore, std::move(*record));
            if (mWalkFilter &&
                !mWalkFilter->matches(item->property(mWalkFilter->property).valueOr({})))
                continue;
            return item;
        }
    }

private:
    std::shared_ptr<StoreSession> mSession;
    StoreFile *mStore = nullptr;
    SqliteStatement mStatement;
    std::optional<RestrictFilter> mWalkFilter;
};

} // namespace

std::optional<QDateTime> StoreItemCollection::startFilter() const
{
    if (!mFilter || !mFilter->isStart() || mFilter->comparison != RestrictFilter::Comparison::Equal)
        return std::nullopt;
    return RestrictFilter::parseDateTime(mFilter->value).valueOr(QDateTime());
}

Result<int> StoreItemCollection::Count() const
{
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

Result<host::ItemPtr> StoreItemCollection::Item(int index) const
{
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
    Result<SqliteStatement> statement = mStore->itemCursor(mFolder.id, startFilter());
    if (!statement)
        return statement.error();
    std::optional<RestrictFilter> walkFilter;
    if (mFilter && !startFilter())
        walkFilter = mFilter;
    return std::unique_ptr<host::ItemCursor>(std::make_unique<StoreItemCursor>(
        mSession, *mStore, std::move(*statement), std::move(walkFilter)));
}

Result<host::ItemsPtr> StoreItemCollection::Restrict(const QString &filter) const
{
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
    host::ItemClass itemClass = StoreSession::kindOfFolder(mFolder.messageClass);
    if (kind)
        itemClass = StoreSession::classOf(*kind);
    return mSession->newItem(*mStore, mFolder.id, itemClass);
}

host::HostEvent<host::ItemPtr> &StoreItemCollection::ItemAdd()
{
    return mSession->itemAddEvent(*mStore, mFolder.id);
}

} // namespace quillmend::store
