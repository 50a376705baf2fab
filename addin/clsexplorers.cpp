/*
 * Tracks the host's main windows. Each window, whether handed to Add at start or announced by the
 * watched collection's NewExplorer event, gets a clsExplorer under the next rising key. Remove
 * drops it again.
 */
#include "addin/clsexplorers.h"

#include "addin/clsexplorer.h"
#include "core/host/explorer.h"

#include <algorithm>

namespace quillmend::addin {

void clsExplorers::watch(std::shared_ptr<host::ExplorerCollection> explorers)
{
    // Drops the old collection's event first, so only one collection feeds Add.
    mNewExplorer.disconnect();
    mExplorers = std::move(explorers);
    if (mExplorers)
        mNewExplorer = mExplorers->NewExplorer().connect(
            [this](const host::ExplorerPtr &explorer) { Add(explorer); });
}

void clsExplorers::Add(const host::ExplorerPtr &explorer)
{
    auto tracker = std::make_shared<clsExplorer>();
    const qint32 key = mNextKey;
    ++mNextKey;
    // weak_from_this is empty unless this object is owned by a shared_ptr.
    tracker->Init(explorer, key, weak_from_this());
    mTrackers.insert_or_assign(QString::number(key), std::move(tracker));
}

void clsExplorers::Remove(qint32 key, const clsExplorer *tracker)
{
    const auto found = mTrackers.find(QString::number(key));
    if (found == mTrackers.end() || found->second.get() != tracker)
        return;
    // Cuts the tracker's link back here before it leaves the map.
    found->second->clearParent();
    mTrackers.erase(found);
}

QList<qint32> clsExplorers::keys() const
{
    QList<qint32> keys;
    for (const auto &[text, tracker] : mTrackers)
        keys.append(tracker->key());
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::shared_ptr<clsExplorer> clsExplorers::tracker(qint32 key) const
{
    const auto found = mTrackers.find(QString::number(key));
    return found == mTrackers.end() ? nullptr : found->second;
}

} // namespace quillmend::addin
