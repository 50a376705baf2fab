/*
 * Implements the closing of item forms and the opening of new ones by their collection.
 */
#include "store/storeinspector.h"

#include "core/errorreporter.h"
#include "core/host/hosterror.h"

using namespace Qt::StringLiterals;

namespace quillmend::store {

Result<host::ItemPtr> StoreInspector::CurrentItem() const
{
    // After closing, the form reports not found instead of its old item.
    if (mClosed)
        return host::notFound(u"closed form"_s);
    return mItem;
}

Status StoreInspector::Close()
{
    // A repeated close does nothing, and since the flag is set before the event is raised, a
    // watcher that closes again during it returns at once.
    if (mClosed)
        return {};
    mClosed = true;
    // Kept alive while its watchers hear of the closing.
    const auto self = shared_from_this();
    mClose.raise();
    // The collection may already be gone; the form is only forgotten by a collection that is still
    // alive.
    if (const auto owner = mOwner.lock())
        owner->forget(this);
    // The item is released last, after watchers and the collection are done.
    mItem.reset();
    return {};
}

Result<host::InspectorPtr> StoreInspectorCollection::open(const host::ItemPtr &item)
{
    // A null item fails before any form is made.
    if (!item)
        return Error{ErrorKind::ObjectRequired, u"No item to show."_s};
    host::InspectorPtr inspector = std::make_shared<StoreInspector>(weak_from_this(), item);
    // The form is added before `NewInspector` is raised, so its handlers already find it through
    // `Count` and `Item`.
    mOpen.append(inspector);
    mNewInspector.raise(inspector);
    return inspector;
}

} // namespace quillmend::store
