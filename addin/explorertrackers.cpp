/*
 * Creates a tracker for each main window the host opens and files it under a key that counts up
 * from 0. Trackers take themselves out through Remove when their window closes.
 */
#include "addin/explorertrackers.h"

#include "addin/explorertracker.h"
#include "core/addinsession.h"
#include "core/host/explorer.h"

namespace quillmend::addin {

void ExplorerTrackers::watch(std::shared_ptr<host::ExplorerCollection> explorers)
{
    // The old NewExplorer hook is dropped first, so watching again never tracks a window twice.
    mNewExplorer.disconnect();
    mExplorers = std::move(explorers);
    if (mExplorers)
        mNewExplorer = mExplorers->NewExplorer().connect(
            [this](const host::ExplorerPtr &explorer) { Add(explorer); });
}

void ExplorerTrackers::Add(const host::ExplorerPtr &explorer)
{
    auto tracker = std::make_shared<ExplorerTracker>(mSession);
    const qint32 key = mNextKey;
    ++mNextKey;
    tracker->Init(explorer, key, weak_from_this());
    mTrackers.add(key, std::move(tracker));
}

void ExplorerTrackers::Remove(qint32 key, const ExplorerTracker *tracker)
{
    const auto filed = mTrackers.item(key);
    // A key now held by another tracker, or by none, is left alone.
    if (!filed || filed.get() != tracker)
        return;
    filed->clearParent();
    mTrackers.remove(key, tracker);
}

} // namespace quillmend::addin
