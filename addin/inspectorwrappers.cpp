/*
 * Keeps one wrapper per opened form, created on first use for each session through of(). add files
 * each wrapper under the next 16-bit key and hooks its contact. remove takes a wrapper out only
 * when the pointer matches.
 */
#include "addin/inspectorwrappers.h"

#include "core/addinsession.h"

#include "addin/inspectorwrapper.h"
#include "core/host/inspector.h"
#include "core/host/item.h"

#include <limits>

namespace quillmend::addin {

void InspectorWrappers::add(const host::InspectorPtr &inspector)
{
    // Keys stop at 32767, and past that add does nothing, so the qint16 casts below never wrap.
    if (mNextKey > std::numeric_limits<qint16>::max())
        return;
    auto wrapper = std::make_shared<InspectorWrapper>(mSession);
    wrapper->setInspector(inspector);
    wrapper->setKey(qint16(mNextKey));
    if (inspector) {
        // A form whose current item cannot be read is still wrapped, only without a watched
        // contact.
        if (const Result<host::ItemPtr> item = inspector->CurrentItem())
            wrapper->setContactItem(*item);
    }
    mWrappers.add(qint16(mNextKey), std::move(wrapper));
    // The key advances only after a wrapper has been filed.
    ++mNextKey;
}

void InspectorWrappers::remove(qint16 key, const InspectorWrapper *wrapper)
{
    mWrappers.remove(key, wrapper);
}

InspectorWrappers &InspectorWrappers::of(AddInSession &session)
{
    std::shared_ptr<InspectorWrappers> &wrappers = session.inspectorWrappersSlot();
    if (!wrappers)
        wrappers = std::make_shared<InspectorWrappers>(session);
    return *wrappers;
}

void AddInspector(AddInSession &session, const host::InspectorPtr &inspector)
{
    InspectorWrappers::of(session).add(inspector);
}

void RemoveInspector(AddInSession &session, qint16 Key, const InspectorWrapper *wrapper)
{
    InspectorWrappers::of(session).remove(Key, wrapper);
}

} // namespace quillmend::addin
