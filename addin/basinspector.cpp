/*
 * Keeps the process's wrappers of open contact forms in one map keyed by the decimal text of a
 * rising counter, so a key is never reused. The free functions add and remove through the single
 * instance that process() creates on first use.
 */
#include "addin/basinspector.h"

#include "addin/clsinspwrap.h"
#include "core/host/inspector.h"
#include "core/host/item.h"

#include <algorithm>
#include <limits>

namespace quillmend::addin {

void InspectorWrappers::add(const host::InspectorPtr &inspector)
{
    // Once the counter passes 32767 a key no longer fits qint16, so later forms get no wrapper.
    if (mNextKey > std::numeric_limits<qint16>::max())
        return;
    auto wrapper = std::make_shared<clsInspWrap>();
    wrapper->setInspector(inspector);
    wrapper->setKey(qint16(mNextKey));
    if (inspector) {
        if (const Result<host::ItemPtr> item = inspector->CurrentItem())
            wrapper->setContactItem(*item);
    }
    mWrappers.emplace(QString::number(mNextKey), std::move(wrapper));
    ++mNextKey;
}

void InspectorWrappers::remove(qint16 key, const clsInspWrap *wrapper)
{
    const auto found = mWrappers.find(QString::number(key));
    // Erases only when the stored wrapper is the caller itself; another wrapper under that key
    // stays.
    if (found != mWrappers.end() && found->second.get() == wrapper)
        mWrappers.erase(found);
}

QList<qint16> InspectorWrappers::keys() const
{
    QList<qint16> keys;
    for (const auto &[text, wrapper] : mWrappers)
        keys.append(wrapper->Key());
    // Map order is text order ("10" before "2"), so the keys are sorted again as numbers.
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::shared_ptr<clsInspWrap> InspectorWrappers::wrapper(qint16 key) const
{
    const auto found = mWrappers.find(QString::number(key));
    return found == mWrappers.end() ? nullptr : found->second;
}

InspectorWrappers &InspectorWrappers::process()
{
    static InspectorWrappers wrappers;
    return wrappers;
}

void AddInspector(const host::InspectorPtr &inspector)
{
    InspectorWrappers::process().add(inspector);
}

void RemoveInspector(qint16 Key, const clsInspWrap *wrapper)
{
    InspectorWrappers::process().remove(Key, wrapper);
}

} // namespace quillmend::addin
