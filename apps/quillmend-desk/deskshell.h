#pragma once

#include "addin/addininterfaces.h"
#include "apps/quillmend-desk/addinhost.h"
#include "apps/quillmend-desk/ribbonlayout.h"
#include "apps/quillmend-desk/serverconnections.h"
#include "core/error.h"
#include "core/host/event.h"
#include "core/host/hostfwd.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QTranslator>

#include <functional>
#include <memory>
#include <optional>

namespace quillmend {
class ComponentRegistry;
}

namespace quillmend::store {
class StoreApplication;
}

namespace quillmend::ui {
class DesktopForms;
struct LastRunSummary;
struct UndoSummary;
} // namespace quillmend::ui

namespace quillmend::desk {

class ContactForm;
class ExplorerWindow;

struct DeskOptions
{
    QString profileDirectory;
    // Where the add-ins are created from; null: the process's registry, which always holds
    // the outside components (secure session, German first-name service, error reporter).
    ComponentRegistry *addInRegistry = nullptr;
    // The desktop's dialog service, question dialogs and error reporter; a test installs its
    // scripted ones instead.
    bool installDesktopServices = true;
    // Run once the shell has wound down (the last main window closed).
    std::function<void()> quit;
    // Asks for the password of a CardDAV account that the keyring or its file does not give;
    // null: the desktop's password dialog.
    PasswordPrompt askPassword;
};

// The desktop host: opens the profile, installs the host's services, loads the add-ins of
// the profile's list and runs their life (connection, start-up complete once the first main
// window is open, shutdown when the last one closes), and keeps a main window per explorer
// and a form per inspector. On hosts from version 14 the add-ins' ribbon definitions make
// the ribbon of every main window; before, each window shows its command bars.
class DeskShell
{
    Q_DECLARE_TR_FUNCTIONS(DeskShell)

public:
    [[nodiscard]] static Result<std::unique_ptr<DeskShell>> start(const DeskOptions &options);
    ~DeskShell();
    DeskShell(const DeskShell &) = delete;
    DeskShell &operator=(const DeskShell &) = delete;

    [[nodiscard]] const std::shared_ptr<store::StoreApplication> &application() const
    {
        return mApplication;
    }
    [[nodiscard]] host::NamespacePtr session() const;
    [[nodiscard]] const AddInHost &addIns() const { return mAddIns; }
    [[nodiscard]] ui::DesktopForms &forms() const { return *mForms; }
    [[nodiscard]] QList<ExplorerWindow *> windows() const;
    [[nodiscard]] QList<ContactForm *> contactForms() const;
    // The window of the explorer the host reports as active; null when none is open.
    [[nodiscard]] ExplorerWindow *activeWindow() const;

    [[nodiscard]] bool hasRibbon() const { return mHasRibbon; }
    [[nodiscard]] const QList<RibbonTabLayout> &ribbonTabs() const { return mRibbonTabs; }
    [[nodiscard]] QList<std::shared_ptr<addin::RibbonExtensibility>> ribbonAddIns() const;
    // The messages about ribbon definitions that were skipped.
    [[nodiscard]] const QStringList &ribbonProblems() const { return mRibbonProblems; }
    [[nodiscard]] bool hasShutDown() const { return mShutDown; }

    // New contact: an unsaved contact of the host, shown in a form. In an address book on a
    // CardDAV server it is made in that book, since the default contacts folder would never
    // carry it to the server.
    void newContact();
    // New window: another explorer on the active window's folder (or the default contacts
    // folder).
    void newWindow();
    // Opens an item in a form through the host's inspectors.
    void openItem(const host::ItemPtr &item);
    // Whether a main window may close: the last one only once the forms' unsaved edits are
    // saved or dropped as the user chose.
    [[nodiscard]] bool mayCloseWindow(const ExplorerWindow &window) const;
    // A main window is closing: its explorer closes; the last one winds the shell down.
    void explorerWindowClosing(ExplorerWindow &window);
    // Whether the folder's store is the cache of a CardDAV account that is not connected.
    [[nodiscard]] bool isOfflineServerStore(const host::FolderPtr &folder) const;
    // The lists of every main window are read again.
    void refreshWindows();

private:
    explicit DeskShell(const DeskOptions &options);
    [[nodiscard]] Status open();
    void installServices();
    // Brings the profile's CardDAV accounts online, telling of those left offline.
    void connectServers();
    void buildRibbon();
    void explorerOpened(const host::ExplorerPtr &explorer);
    void inspectorOpened(const host::InspectorPtr &inspector);
    void categoryFilterClicked();
    void shutdown();
    [[nodiscard]] host::FolderPtr defaultContactsFolder() const;
    // The active window's folder when it is an address book on a CardDAV server.
    [[nodiscard]] host::FolderPtr activeServerAddressBook() const;
    // "Undo last run" of the main dialog, over the journal in the profile's stores.
    [[nodiscard]] std::optional<ui::LastRunSummary> lastRun() const;
    [[nodiscard]] Result<ui::UndoSummary> undoRun(qint64 run);

    DeskOptions mOptions;
    ComponentRegistry &mAddInRegistry;
    std::shared_ptr<store::StoreApplication> mApplication;
    std::unique_ptr<ui::DesktopForms> mForms;
    std::unique_ptr<ServerConnections> mServers;
    AddInHost mAddIns;
    QList<QPointer<ExplorerWindow>> mWindows;
    QList<QPointer<ContactForm>> mContactForms;
    host::EventConnection mNewExplorer;
    host::EventConnection mNewInspector;
    bool mHasRibbon = false;
    QList<RibbonTabLayout> mRibbonTabs;
    QStringList mRibbonProblems;
    bool mShutDown = false;
    // The host's texts in the profile's interface language, for the life of the shell.
    std::unique_ptr<QTranslator> mTranslator;
    // Set while the shell itself takes its windows down; nobody is asked then.
    bool mTearingDown = false;
};

} // namespace quillmend::desk
