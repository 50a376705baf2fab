#pragma once

#include "addin/keyedcollection.h"
#include "core/host/event.h"
#include "core/host/hostfwd.h"

#include <QList>

#include <memory>

namespace quillmend {
class AddInSession;
}

namespace quillmend::addin {

class ExplorerTracker;

// The trackers of the host's main windows, keyed by the decimal text of their keys. Keys
// start at 0 and only grow, so the key of a closed window is never given again while the
// collection lives.
class ExplorerTrackers final : public std::enable_shared_from_this<ExplorerTrackers>
{
public:
    // The trackers of the session's main windows.
    explicit ExplorerTrackers(AddInSession &session)
        : mSession(session)
    {}

    // Gives every main window that opens from now on a tracker.
    void watch(std::shared_ptr<host::ExplorerCollection> explorers);
    // Creates and files the tracker of a main window.
    void Add(const host::ExplorerPtr &explorer);
    // Takes a closing tracker out, when it is the one filed under its key.
    void Remove(qint32 key, const ExplorerTracker *tracker);

    [[nodiscard]] int count() const { return mTrackers.count(); }
    [[nodiscard]] QList<qint32> keys() const { return mTrackers.keys(); }
    [[nodiscard]] std::shared_ptr<ExplorerTracker> tracker(qint32 key) const
    {
        return mTrackers.item(key);
    }

private:
    AddInSession &mSession;
    KeyedCollection<ExplorerTracker, qint32> mTrackers;
    qint32 mNextKey = 0;
    std::shared_ptr<host::ExplorerCollection> mExplorers;
    host::EventConnection mNewExplorer;
};

} // namespace quillmend::addin
