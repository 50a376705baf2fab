#pragma once

#include "core/error.h"
#include "core/host/hostfwd.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace quillmend {
class AddInSession;
}

namespace quillmend::addin {

// How the host came to load the add-in; only passed on, the add-in does not look at it.
enum class ConnectMode
{
    AfterStartup = 0,
    Startup = 1,
    External = 2,
    CommandLine = 3,
};

enum class DisconnectMode
{
    HostShutdown = 0,
    UserClosed = 1,
};

// What the host calls on an add-in it has loaded, in this order: OnConnection,
// OnStartupComplete, ... OnBeginShutdown, OnDisconnection.
class ExtensibilityConnection
{
public:
    virtual ~ExtensibilityConnection() = default;
    virtual void OnConnection(const host::ApplicationPtr &Application, ConnectMode mode) = 0;
    virtual void OnDisconnection(DisconnectMode mode) = 0;
    virtual void OnAddInsUpdate() = 0;
    virtual void OnStartupComplete() = 0;
    virtual void OnBeginShutdown() = 0;
};

// A control of the host's ribbon as the add-in's callbacks receive it.
struct RibbonControl
{
    QString Id;
    QString Tag;
};

// The ribbon side of an add-in: its custom UI definition for a ribbon, and the callbacks the
// definition names (onAction, getImage), which the host calls by those names.
class RibbonExtensibility
{
public:
    virtual ~RibbonExtensibility() = default;
    // The definition for the ribbon with this identifier ("Microsoft.Outlook.Explorer",
    // "Microsoft.Outlook.Contact", ...); empty when the add-in adds nothing to it.
    [[nodiscard]] virtual QString GetCustomUI(const QString &RibbonID) = 0;
    // An onAction callback; a name the add-in does not have fails with the host's 438.
    [[nodiscard]] virtual Status invokeAction(const QString &callback,
                                              const RibbonControl &control) = 0;
    // A getImage callback: the picture, or nothing when the add-in has none for the control.
    [[nodiscard]] virtual Result<std::optional<QImage>>
    invokeImage(const QString &callback, const RibbonControl &control) = 0;
};

// An add-in object as the host creates it from its registered name: both interfaces in one.
class ComAddInObject : public ExtensibilityConnection, public RibbonExtensibility
{};

// What the add-in needs of the front end it runs in: its dialogs and its windows. The
// desktop shell gives its own; a process without windows (tests, the command line) has one
// that opens nothing.
class AddInFrontEnd
{
public:
    virtual ~AddInFrontEnd() = default;
    // Opens the main dialog, or brings it back when it is open.
    virtual void ShowFrmChange() = 0;
    // Finds the top-level window with exactly this title, restores it and brings it to the
    // top; false when there is none.
    virtual bool restoreWindow(const QString &title) = 0;
    // Relabels the open dialogs after the add-in's language changed.
    virtual void CallSetLanguage(const QString &languageText) = 0;
    // The handle of the host's main window (the active one); 0 when there is none.
    [[nodiscard]] virtual qint64 hostMainWindowHandle() const = 0;

    // The session's front end; a windowless one until a front end is set.
    [[nodiscard]] static AddInFrontEnd &of(AddInSession &session);
    static void set(AddInSession &session, std::shared_ptr<AddInFrontEnd> frontEnd);
};

} // namespace quillmend::addin
