#pragma once

#include "core/error.h"
#include "core/host/event.h"
#include "core/host/hostfwd.h"

#include <QString>

#include <memory>

namespace quillmend::host {

// The items selected in a main window, in the order of the list.
class SelectionCollection
{
public:
    virtual ~SelectionCollection() = default;
    [[nodiscard]] virtual int Count() const = 0;
    // From 1.
    [[nodiscard]] virtual Result<ItemPtr> Item(int index) const = 0;
};

// A main window of the host: a folder tree and the list of the current folder.
class Explorer
{
public:
    virtual ~Explorer() = default;

    [[nodiscard]] virtual Result<FolderPtr> CurrentFolder() const = 0;
    [[nodiscard]] virtual Status setCurrentFolder(const FolderPtr &folder) = 0;
    [[nodiscard]] virtual Result<std::shared_ptr<SelectionCollection>> Selection() const = 0;
    // What the front end selected; items that are not in the current folder are refused.
    [[nodiscard]] virtual Status setSelection(const QList<ItemPtr> &items) = 0;
    [[nodiscard]] virtual Result<std::shared_ptr<CommandBarCollection>> CommandBars() const = 0;
    // The window's caption.
    [[nodiscard]] virtual Result<QString> Caption() const = 0;

    // Makes the window the active one; raises the `Activate` event.
    [[nodiscard]] virtual Status Activate() = 0;
    // Closes the window; raises the `Close` event and leaves the host's list of windows.
    [[nodiscard]] virtual Status Close() = 0;

    [[nodiscard]] virtual HostEvent<> &ActivateEvent() = 0;
    [[nodiscard]] virtual HostEvent<> &CloseEvent() = 0;
};

class ExplorerCollection
{
public:
    virtual ~ExplorerCollection() = default;
    [[nodiscard]] virtual int Count() const = 0;
    // From 1, oldest first.
    [[nodiscard]] virtual Result<ExplorerPtr> Item(int index) const = 0;
    // Opens a new main window on a folder; raises `NewExplorer`.
    [[nodiscard]] virtual Result<ExplorerPtr> Add(const FolderPtr &folder) = 0;
    [[nodiscard]] virtual HostEvent<ExplorerPtr> &NewExplorer() = 0;
};

} // namespace quillmend::host
