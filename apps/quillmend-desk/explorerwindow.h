#pragma once

#include "core/host/hostfwd.h"

#include <QList>
#include <QMainWindow>

#include <memory>

class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace quillmend::desk {

class CommandBarView;
class DeskShell;

// The main window of one host explorer: the folder tree of the profile's stores, the items of
// the current folder (full name, file as, company, e-mail) with several selectable, and above
// them the ribbon, or on hosts before the ribbon the window's command bars. What the user
// picks is handed to the explorer at once, so that the host reports it as the current folder
// and selection; activating and closing the window activate and close the explorer.
class ExplorerWindow final : public QMainWindow
{
    Q_OBJECT

public:
    ExplorerWindow(DeskShell &shell, host::ExplorerPtr explorer);
    ~ExplorerWindow() override;

    [[nodiscard]] const host::ExplorerPtr &explorer() const { return mExplorer; }

    // Reads the folder's items again, keeping the selection.
    void refresh();
    // Reads the window's command bars again (hosts before the ribbon).
    void refreshCommandBars();
    // The tool bars that the host's command bars make (hosts before the ribbon).
    [[nodiscard]] QList<QToolBar *> commandBarToolBars() const;
    // Shows a folder of the tree; false when it is not there.
    bool showFolder(const host::FolderPtr &folder);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildFolderTree();
    void addFolders(const host::FolderPtr &folder, QTreeWidgetItem *parent);
    void folderChosen();
    void selectionChanged();
    void openChosenItem(QTreeWidgetItem *row);
    void fillList(const QStringList &selectedIds);
    [[nodiscard]] QWidget *ribbonOrCommandBars();

    DeskShell &mShell;
    host::ExplorerPtr mExplorer;
    QTreeWidget *mFolderTree = nullptr;
    QTreeWidget *mList = nullptr;
    QList<host::FolderPtr> mFolders;
    QList<host::ItemPtr> mItems;
    std::unique_ptr<CommandBarView> mCommandBars;
    bool mFilling = false;
    bool mClosed = false;
};

} // namespace quillmend::desk
