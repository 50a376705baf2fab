#include "addin/inspectorwrappers.h"

#include "core/addinsession.h"
#include "core/processwide.h"

#include "addin/inspectorwrapper.h"
#include "core/host/inspector.h"
#include "core/host/item.h"

#include <limits>

namespace quillmend::addin {

void InspectorWrappers::add(const host::InspectorPtr &inspector)
{
    if (mNextKey > std::numeric_limits<qint16>::max())
        return;
    auto wrapper = std::make_shared<InspectorWrapper>();
    wrapper->setInspector(inspector);
    wrapper->setKey(qint16(mNextKey));
    if (inspector) {
        if (const Result<host::ItemPtr> item = inspector->CurrentItem())
            wrapper->setContactItem(*item);
    }
    mWrappers.add(qint16(mNextKey), std::move(wrapper));
    ++mNextKey;
}

void InspectorWrappers::remove(qint16 key, const InspectorWrapper *wrapper)
{
    mWrappers.remove(key, wrapper);
}

InspectorWrappers &InspectorWrappers::process()
{
    std::shared_ptr<InspectorWrappers> &wrappers = ProcessWide::session().inspectorWrappersSlot();
    if (!wrappers)
        wrappers = std::make_shared<InspectorWrappers>();
    return *wrappers;
}

void AddInspector(const host::InspectorPtr &inspector)
{
    InspectorWrappers::process().add(inspector);
}

void RemoveInspector(qint16 Key, const InspectorWrapper *wrapper)
{
    InspectorWrappers::process().remove(Key, wrapper);
}

} // namespace quillmend::addin
