/*
 * Builds the main window for one host explorer: a folder tree over the session's stores, a list of
 * the current folder's items, and above them either the ribbon or a tool bar plus the host's
 * command bars. Tree and list rows carry only an index into mFolders or mItems, so each refill
 * clears the widget and its list together. A chosen folder or selection is pushed to the explorer
 * at once, while mFilling keeps refills from echoing their own signals back. Activating the window
 * activates the explorer and re-reads items and command bars; closing asks the shell first and
 * tells it exactly once.
 */
#include "apps/quillmend-desk/explorerwindow.h"

#include "apps/quillmend-desk/commandbarview.h"
#include "apps/quillmend-desk/deskshell.h"
#include "apps/quillmend-desk/ribbonbar.h"
#include "core/host/contactitem.h"
#include "core/host/explorer.h"
#include "core/host/folder.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "ui/views/formwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QHeaderView>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace quillmend::desk {

namespace {

// Under this role each tree or list row keeps its position in mFolders or mItems; the host objects
// themselves never go into the widgets.
constexpr int IndexRole = Qt::UserRole;

// An empty string stands for a null folder or one whose EntryID the host could not give.
QString entryIdOf(const host::FolderPtr &folder)
{
    return folder ? folder->EntryID().valueOr(QString()) : QString();
}

QString entryIdOf(const host::ItemPtr &item)
{
    return item ? item->EntryID().valueOr(QString()) : QString();
}

// The columns of the list: a contact's full name, File as, company and e-mail; another
// item shows its subject.
QStringList columnsOf(const host::ItemPtr &item)
{
    // A contact fills all four header columns; any other item puts its subject in the first and
    // leaves three empty, so every row has four columns.
    if (const auto contact = std::dynamic_pointer_cast<host::ContactItem>(item))
        return {contact->FullName().valueOr(QString()), contact->FileAs().valueOr(QString()),
                contact->CompanyName().valueOr(QString()),
                contact->Email1Address().valueOr(QString())};
    return {item->Subject().valueOr(QString()), {}, {}, {}};
}

} // namespace

ExplorerWindow::ExplorerWindow(DeskShell &shell, host::ExplorerPtr explorer)
    : mShell(shell)
    , mExplorer(std::move(explorer))
{
    setObjectName(u"ExplorerWindow"_s);
    // The window deletes itself once a close is accepted, so the destructor below runs then and
    // the shell's QPointer to it becomes null.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(960, 600);

    mFolderTree = new QTreeWidget(this);
    mFolderTree->setObjectName(u"FolderTree"_s);
    mFolderTree->setHeaderLabel(tr("Folders"));
    mList = new QTreeWidget(this);
    mList->setObjectName(u"ContactList"_s);
    mList->setHeaderLabels({tr("Full name"), tr("File as"), tr("Company"), tr("E-mail")});
    mList->setRootIsDecorated(false);
    mList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mList->setUniformRowHeights(true);
    mList->header()->setSectionResizeMode(QHeaderView::Stretch);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(mFolderTree);
    splitter->addWidget(mList);
    // On resize the extra width goes to the item list (index 1), not the folder tree.
    splitter->setStretchFactor(1, 3);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    // Only the ribbon goes into the layout; on hosts before the ribbon, ribbonOrCommandBars adds
    // its tool bars to the main window itself and returns null.
    if (QWidget *top = ribbonOrCommandBars())
        layout->addWidget(top);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    buildFolderTree();
    // Connected only after the tree is built; showFolder below then makes a row current, whose
    // signal runs folderChosen and fills the list with the explorer's starting folder.
    QObject::connect(mFolderTree, &QTreeWidget::currentItemChanged, this,
                     [this] { folderChosen(); });
    QObject::connect(mList, &QTreeWidget::itemSelectionChanged, this,
                     [this] { selectionChanged(); });
    QObject::connect(mList, &QTreeWidget::itemActivated, this,
                     [this](QTreeWidgetItem *row) { openChosenItem(row); });
    // If the host reports no current folder, no row is chosen and the list stays empty.
    if (const auto current = mExplorer->CurrentFolder())
        showFolder(*current);
}

ExplorerWindow::~ExplorerWindow()
{
    // The add-in's forms take the main window that was active when they opened as their
    // owner, but the desktop's forms keep them for the life of the add-in: they must not go
    // down with this window as its children.
    for (QDialog *dialog : findChildren<QDialog *>(Qt::FindDirectChildrenOnly)) {
        // Only the add-in's form windows are detached; any other child dialog still goes down with
        // this window.
        if (dynamic_cast<ui::FormWindow *>(dialog))
            (void)ui::setOwnerWindow(*dialog, nullptr);
    }
}

QWidget *ExplorerWindow::ribbonOrCommandBars()
{
    auto *newContact = new QAction(tr("New contact"), this);
    newContact->setObjectName(u"ActionNewContact"_s);
    newContact->setShortcut(QKeySequence::New);
    QObject::connect(newContact, &QAction::triggered, this, [this] { mShell.newContact(); });
    auto *newWindow = new QAction(tr("New window"), this);
    newWindow->setObjectName(u"ActionNewWindow"_s);
    QObject::connect(newWindow, &QAction::triggered, this, [this] { mShell.newWindow(); });

    // The ribbon gets the shell's tab layouts and add-ins, and the two actions, which it places in
    // its Home tab.
    if (mShell.hasRibbon())
        return new RibbonBar(mShell.ribbonTabs(), mShell.ribbonAddIns(), {newContact, newWindow},
                             this);
    // Before the ribbon the menus and tool bars are the host's command bars; the shell's own
    // actions get a tool bar of their own.
    auto *own = addToolBar(tr("Desk"));
    own->setObjectName(u"Desk"_s);
    own->addAction(newContact);
    own->addAction(newWindow);
    // When the host gives no command bars, mCommandBars stays null, refreshCommandBars does
    // nothing and commandBarToolBars returns an empty list.
    if (const auto bars = mExplorer->CommandBars())
        mCommandBars = std::make_unique<CommandBarView>(*this, *bars);
    // Built once now, so the bars show before the window is first activated.
    refreshCommandBars();
    return nullptr;
}

void ExplorerWindow::refreshCommandBars()
{
    if (mCommandBars)
        mCommandBars->rebuild();
}

QList<QToolBar *> ExplorerWindow::commandBarToolBars() const
{
    return mCommandBars ? mCommandBars->toolBars() : QList<QToolBar *>();
}

void ExplorerWindow::buildFolderTree()
{
    // Guards folderChosen while clear() and the new rows move the current item.
    mFilling = true;
    mFolderTree->clear();
    mFolders.clear();
    const auto session = mShell.session();
    if (const auto stores =
            session ? session->Folders() : Result<std::shared_ptr<host::FolderCollection>>(nullptr);
        stores && *stores) {
        // Host collections count from 1 to Count; a Count that fails reads as 0 and leaves the
        // tree empty.
        const int count = (*stores)->Count().valueOr(0);
        for (int i = 1; i <= count; ++i) {
            if (const auto top = (*stores)->Item(i))
                addFolders(*top, nullptr);
        }
    }
    mFolderTree->expandAll();
    mFilling = false;
}

void ExplorerWindow::addFolders(const host::FolderPtr &folder, QTreeWidgetItem *parent)
{
    auto *row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(mFolderTree);
    const QString name = folder->Name().valueOr(QString());
    // A store whose server is not connected says so, since its contacts cannot be changed.
    row->setText(0, !parent && mShell.isOfflineServerStore(folder)
                        ? tr("%1 (not connected)").arg(name)
                        : name);
    // The index is taken before the append, so it equals the folder's position: the first folder
    // gets 0, the next 1, in depth-first order.
    row->setData(0, IndexRole, int(mFolders.size()));
    mFolders.append(folder);
    const auto children = folder->Folders();
    // A child collection that fails or is null just ends the walk below this folder.
    if (!children || !*children)
        return;
    const int count = (*children)->Count().valueOr(0);
    for (int i = 1; i <= count; ++i) {
        if (const auto child = (*children)->Item(i))
            addFolders(*child, row);
    }
}

bool ExplorerWindow::showFolder(const host::FolderPtr &folder)
{
    const QString id = entryIdOf(folder);
    // Matches by EntryID, not by pointer; the first row in depth-first order with the same id is
    // made current, and its signal runs folderChosen.
    for (QTreeWidgetItemIterator it(mFolderTree); *it; ++it) {
        const int index = (*it)->data(0, IndexRole).toInt();
        if (entryIdOf(mFolders.value(index)) == id) {
            mFolderTree->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

void ExplorerWindow::folderChosen()
{
    if (mFilling)
        return;
    QTreeWidgetItem *row = mFolderTree->currentItem();
    // QList::value gives a null pointer for an index out of range, which the check below turns
    // away.
    const host::FolderPtr folder = row ? mFolders.value(row->data(0, IndexRole).toInt()) : nullptr;
    if (!folder)
        return;
    // The list is filled from the explorer's CurrentFolder, not from this folder, so after a
    // failure it shows whatever folder the explorer still reports.
    if (const Status shown = mExplorer->setCurrentFolder(folder); !shown)
        statusBar()->showMessage(shown.error().description);
    setWindowTitle(tr("%1 - Quillmend Desk").arg(folder->Name().valueOr(QString())));
    // A newly chosen folder starts with nothing selected.
    fillList({});
}

void ExplorerWindow::refresh()
{
    // Ids rather than row indices are kept, since the refill renumbers rows and mItems.
    QStringList selected;
    for (QTreeWidgetItem *row : mList->selectedItems())
        selected.append(entryIdOf(mItems.value(row->data(0, IndexRole).toInt())));
    fillList(selected);
}

void ExplorerWindow::fillList(const QStringList &selectedIds)
{
    // Keeps selectionChanged quiet through the clear and every setSelected; the single call at the
    // end pushes the final selection once.
    mFilling = true;
    mList->clear();
    mItems.clear();
    QList<QTreeWidgetItem *> rows;
    if (const auto folder = mExplorer->CurrentFolder(); folder && *folder) {
        if (const auto items = (*folder)->Items(); items && *items) {
            const Status walked = host::forEachItem(**items, [&](const host::ItemPtr &item) {
                // Rows are built detached and added in one call below; rows gathered before a
                // failed walk are still shown.
                auto *row = new QTreeWidgetItem(columnsOf(item));
                row->setData(0, IndexRole, int(mItems.size()));
                mItems.append(item);
                rows.append(row);
                return true;
            });
            if (!walked)
                statusBar()->showMessage(walked.error().description);
        }
    }
    mList->addTopLevelItems(rows);
    // A set, so that restoring a large selection stays linear in the rows.
    const QSet<QString> selected(selectedIds.cbegin(), selectedIds.cend());
    for (QTreeWidgetItem *row : std::as_const(rows)) {
        if (selected.contains(entryIdOf(mItems.value(row->data(0, IndexRole).toInt()))))
            row->setSelected(true);
    }
    mFilling = false;
    // Runs after mFilling is cleared, so the explorer gets the restored selection, or an empty
    // one.
    selectionChanged();
}

void ExplorerWindow::selectionChanged()
{
    if (mFilling)
        return;
    QList<host::ItemPtr> selected;
    // In the order of the list, as the host reports a selection.
    for (int i = 0; i < mList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = mList->topLevelItem(i);
        if (row->isSelected())
            selected.append(mItems.value(row->data(0, IndexRole).toInt()));
    }
    // On failure the list keeps the user's selection; only the status bar reports it.
    if (const Status pushed = mExplorer->setSelection(selected); !pushed)
        statusBar()->showMessage(pushed.error().description);
}

void ExplorerWindow::openChosenItem(QTreeWidgetItem *row)
{
    if (row)
        mShell.openItem(mItems.value(row->data(0, IndexRole).toInt()));
}

void ExplorerWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Losing focus also sends ActivationChange, which isActiveWindow filters out; a window already
    // closed never reactivates its explorer.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || mClosed)
        return;
    (void)mExplorer->Activate();
    // Re-reads the list, so changes made while another window was active show here.
    refresh();
    refreshCommandBars();
}

void ExplorerWindow::closeEvent(QCloseEvent *event)
{
    // mClosed makes any later close event accept without asking the shell again or telling it
    // twice.
    if (!mClosed) {
        if (!mShell.mayCloseWindow(*this)) {
            event->ignore();
            return;
        }
        mClosed = true;
        mShell.explorerWindowClosing(*this);
    }
    event->accept();
}

} // namespace quillmend::desk
