/*
 * Ties one host main window to the add-in. Init hooks the window's Activate and Close events and
 * runs the start-up work that happens once per connection. On hosts before the ribbon it also
 * tries to build the command-bar button, and the first activation tries again if that attempt
 * failed. Close keeps the toolbar's placement, lets go of the button and leaves the collection. It
 * then winds the add-in down when no other main window remains.
 */
#include "addin/explorertracker.h"

#include "addin/automaticchangewatcher.h"
#include "addin/commandbarbutton.h"
#include "addin/explorertrackers.h"
#include "addin/firstwindowstartup.h"
#include "addin/uninithandler.h"
#include "core/addinsession.h"
#include "core/errorreporter.h"
#include "core/host/application.h"
#include "core/host/commandbars.h"
#include "core/host/explorer.h"
#include "core/settings.h"

using namespace Qt::StringLiterals;

namespace quillmend::addin {

namespace {

// The first host version with a ribbon in its main window.
constexpr int FirstRibbonVersion = 14;

int hostVersion(const AddInSession &session)
{
    // Compared with FirstRibbonVersion: below it the tracker builds a command-bar button, and from
    // it on the ribbon serves instead.
    return host::hostVersionNumber(session.hostVersion());
}

// The host's main windows; null without a host.
std::shared_ptr<host::ExplorerCollection> mainWindows(const AddInSession &session)
{
    const host::ApplicationPtr &application = session.application();
    return application ? application->Explorers() : nullptr;
}

// Whether the host shows a main window other than the one given (which, while it closes,
// is still among the host's windows).
bool hasOtherMainWindow(const AddInSession &session, const host::Explorer *closing)
{
    const auto explorers = mainWindows(session);
    // The loop runs from 1 through Count() inclusive, and a failing Item or a null window is
    // passed over rather than counted.
    for (int i = 1; explorers && i <= explorers->Count(); ++i) {
        const Result<host::ExplorerPtr> explorer = explorers->Item(i);
        if (explorer && *explorer && explorer->get() != closing)
            return true;
    }
    return false;
}

int openMainWindows(const AddInSession &session)
{
    const auto explorers = mainWindows(session);
    // Without a host this gives 0, so the version-9 check in buildButton lets the build go on.
    return explorers ? explorers->Count() : 0;
}

} // namespace

ExplorerTracker::ExplorerTracker(AddInSession &session)
    : mSession(session)
{}
ExplorerTracker::~ExplorerTracker() = default;

host::CommandBarControlPtr ExplorerTracker::button() const
{
    return mCommandBar ? mCommandBar->button() : nullptr;
}

void ExplorerTracker::Init(const host::ExplorerPtr &explorer, qint32 key,
                           std::weak_ptr<ExplorerTrackers> parent)
{
    Procedure proc(u"clsExplorer.Init"_s, mSession.errorReporter());
    if (explorer) {
        mExplorer = explorer;
        // Both handlers capture this, so objExplorer_Close disconnects them before the window is
        // dropped.
        mActivate = mExplorer->ActivateEvent().connect([this] { objExplorer_Activate(); });
        mClose = mExplorer->CloseEvent().connect([this] { objExplorer_Close(); });
    }
    writeHostWindowHandle(mSession);
    mParent = std::move(parent);
    mKey = key;
    // mInit receives the watcher only when this window does the connection's start-up work;
    // ownsWatcher reports that.
    FirstWindowStartup(mSession, mInit);
    // The last step: whatever the reporter answers, nothing is left to do.
    if (hostVersion(mSession) < FirstRibbonVersion)
        (void)proc.failsAndEnds(buildButton());
}

Status ExplorerTracker::buildButton()
{
    // Guards against a second button when both Init and the first activation reach this point.
    if (mButtonBuilt)
        return {};
    mCommandBar = std::make_unique<CommandBarButton>(mSession);
    // The first host version with command bars gives its button to the first window only.
    if (mSession.hostVersion().startsWith(u"9.") && openMainWindows(mSession) > 1)
        return {};
    if (!mExplorer)
        return {};
    const Result<std::shared_ptr<host::CommandBarCollection>> bars = mExplorer->CommandBars();
    // A failed lookup goes back to the caller's reporter, while a host with no command bars leaves
    // the window without a button.
    if (!bars)
        return bars.error();
    if (!*bars)
        return {};
    const QString keyText = QString::number(mKey);
    mBar = GetBoolSetting(Key::CheckBoxMenuBar) ? mCommandBar->addToolbarButton(**bars, keyText)
                                                : mCommandBar->addMenuItem(**bars, keyText);
    // When no bar comes back, mButtonBuilt stays false and the first activation may still try
    // again.
    if (mBar)
        mButtonBuilt = true;
    return {};
}

void ExplorerTracker::objExplorer_Activate()
{
    Procedure proc(u"clsExplorer.Activate"_s, mSession.errorReporter());
    writeHostWindowHandle(mSession);
    // Later activations only refresh the handle.
    if (!mFirstActivation)
        return;
    mFirstActivation = false;
    if (hostVersion(mSession) < FirstRibbonVersion)
        (void)proc.failsAndEnds(buildButton());
}

void ExplorerTracker::saveBarPlacement() const
{
    if (!mBar)
        return;
    // Each value is saved as decimal text, and a failed save is passed over so the others are
    // still tried.
    ignoreFailure(SaveSetting(Key::CommandBarLeftPosition, QString::number(mBar->Left())));
    ignoreFailure(SaveSetting(Key::CommandBarTopPosition, QString::number(mBar->Top())));
    ignoreFailure(SaveSetting(Key::CommandBarPosition, QString::number(int(mBar->Position()))));
    ignoreFailure(SaveSetting(Key::CommandBarRowIndex, QString::number(mBar->RowIndex())));
}

void ExplorerTracker::objExplorer_Close()
{
    // Leaving the collection ends the tracker; it lives until the handler returns.
    const auto self = shared_from_this();
    CloseAllForms();
    if (hostVersion(mSession) < FirstRibbonVersion) {
        // Only the toolbar form has a placement to keep; a menu entry is skipped.
        if (GetBoolSetting(Key::CheckBoxMenuBar))
            saveBarPlacement();
        if (mCommandBar)
            mCommandBar->release();
        mBar.reset();
        mCommandBar.reset();
    }
    // Remove compares the pointer with the tracker filed under mKey, so a stale tracker cannot
    // take out another. Parent is null once the collection is gone.
    if (const auto parent = Parent())
        parent->Remove(mKey, this);
    // Only the address is kept, and only for comparison after the reference is dropped.
    const host::Explorer *closing = mExplorer.get();
    mActivate.disconnect();
    mClose.disconnect();
    mExplorer.reset();
    // Example: with two windows open, closing one leaves the other, so nothing winds down; closing
    // the last one runs UninitHandler.
    if (!hasOtherMainWindow(mSession, closing))
        UninitHandler(mSession);
}

} // namespace quillmend::addin
