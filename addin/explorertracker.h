#pragma once

#include "core/error.h"
#include "core/host/event.h"
#include "core/host/hostfwd.h"

#include <QtGlobal>

#include <memory>

namespace quillmend {
class AddInSession;
}

namespace quillmend::addin {

class CommandBarButton;
class ExplorerTrackers;
class AutomaticChangeWatcher;

// The tracker of one main window. It records the host's window handle for the dialogs,
// gives hosts before the ribbon their command-bar button (tried again when the window is
// first activated, since a window that is still being built may refuse it), keeps the
// toolbar's position when the window closes, and winds the add-in down when the last main
// window is gone. The tracker that did the start-up work of a connection owns the watcher of
// automatic change; closing its window ends automatic change.
class ExplorerTracker final : public std::enable_shared_from_this<ExplorerTracker>
{
public:
    explicit ExplorerTracker(AddInSession &session);
    ~ExplorerTracker();
    ExplorerTracker(const ExplorerTracker &) = delete;
    ExplorerTracker &operator=(const ExplorerTracker &) = delete;

    void Init(const host::ExplorerPtr &explorer, qint32 key,
              std::weak_ptr<ExplorerTrackers> parent);

    // The collection that holds the tracker; null once the tracker has left it. The
    // collection owns its trackers, so a tracker never keeps it alive.
    [[nodiscard]] std::shared_ptr<ExplorerTrackers> Parent() const { return mParent.lock(); }
    void clearParent() { mParent.reset(); }

    [[nodiscard]] qint32 key() const { return mKey; }
    [[nodiscard]] bool ownsWatcher() const { return mInit != nullptr; }
    [[nodiscard]] bool hasButton() const { return mButtonBuilt; }
    [[nodiscard]] host::CommandBarPtr commandBar() const { return mBar; }
    [[nodiscard]] host::CommandBarControlPtr button() const;

private:
    void objExplorer_Activate();
    void objExplorer_Close();
    [[nodiscard]] Status buildButton();
    void saveBarPlacement() const;

    AddInSession &mSession;
    std::unique_ptr<AutomaticChangeWatcher> mInit;
    std::unique_ptr<CommandBarButton> mCommandBar;
    host::CommandBarPtr mBar;
    std::weak_ptr<ExplorerTrackers> mParent;
    qint32 mKey = 0;
    bool mFirstActivation = true;
    bool mButtonBuilt = false;
    host::ExplorerPtr mExplorer;
    host::EventConnection mActivate;
    host::EventConnection mClose;
};

} // namespace quillmend::addin
