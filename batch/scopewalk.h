#pragma once

#include "batch/categoryfilter.h"
#include "batch/runprogress.h"
#include "core/filestamp.h"
#include "core/host/hostfwd.h"
#include "engine/changecontact.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quillmend {

class AddInSession;
class ErrorReporter;
class SettingsStore;

namespace host {
class SecureSession;
}
class DialogService;
class BatchRun;

// The five scopes of a run, by their stored texts.
enum class Scope
{
    Selection,
    Folder,
    Folders,
    Store,
    Outlook
};
[[nodiscard]] Scope scopeFromText(const QString &text);
[[nodiscard]] QString scopeTextOf(Scope scope);

// Walks a scope twice: the count pass counts the contact items that the work pass will
// meet, the work pass visits the same items in the same order, depth first, and hands
// each contact that passes the category filter to the change pipeline.
//
// A contact folder is walked unless its walk text (the names of the folders above it
// from the root of the walk) contains the prefix of the Deleted Items folder or "backup";
// the descent goes on below a folder that is left out.
class ScopeWalk
{
public:
    using ChangeFunction = std::function<ContactChange(const host::ContactItemPtr &contact,
                                                       const ContactPlace &place)>;

    // Walks the session's host application, telling the user in its language through its
    // dialogs; `change` is the pipeline (runs pass ChangeContact in non-automatic mode), and
    // the run counts what it did with each contact.
    ScopeWalk(AddInSession &session, BatchRun &run, RunProgress &progress, ChangeFunction change);

    // Adds to the run's contactsTotal.
    void count(Scope scope);
    // True when the walk completed, false when it stopped.
    bool work(Scope scope);
    // The write or read that stopped the walk, when one failed.
    [[nodiscard]] const std::optional<Error> &failure() const { return mFailure; }

    // Folder functions.
    [[nodiscard]] host::FolderPtr GetTopFolder(const QString &storeName) const;
    [[nodiscard]] static QString GetDefaultMessageClass(const host::FolderPtr &folder);
    [[nodiscard]] bool NoSelection() const;
    [[nodiscard]] int SelectionCount() const;
    [[nodiscard]] host::FolderPtr currentFolder() const;

    // The process line: "Progress (12/40) - To change: 3" and its German and real-run forms.
    [[nodiscard]] static QString progressText(qint32 visited, qint32 maximum, qint32 changed,
                                              bool preview, const QString &language);

private:
    // One folder of a scope as the traversal yields it: the folder, its path and store name,
    // and its walk text (the names of the folders above it from the root of the walk).
    struct WalkedFolder
    {
        host::FolderPtr folder;
        QString path;
        QString storeName;
        QString walkText;
    };
    // How the traversal goes on after a folder's children could not be listed or read.
    enum class ChildFailure
    {
        EndLevel,  // the walk goes on one level up
        EndWalk,   // the walk stops
        NextChild, // the walk goes on with the next sibling
    };
    class FolderPass;
    class CountPass;
    class WorkPass;

    // Yields the folders of a folder scope to the pass; false when the walk stopped.
    bool traverse(Scope scope, FolderPass &pass);
    bool traverseChildren(const QString &walkText, const host::FolderPtr &folder, FolderPass &pass);
    [[nodiscard]] WalkedFolder walked(const host::FolderPtr &folder, const QString &walkText) const;

    void CountItem(const host::ItemPtr &item, qint32 &total);
    void countContact(qint32 &total);
    void CountSelection(qint32 &total);

    bool WorkSelection();
    // The items of one folder of the walk, after the Business Contact Manager check.
    bool WorkFolder(const WalkedFolder &walked);
    // False when the pipeline reported a cancel or the reporter ended the walk.
    bool WorkItem(const host::ItemPtr &item, const ContactPlace &place);
    // The contact and conflict cases shared by the selection and folder loops; false when
    // the walk must stop.
    bool workListItem(const host::ItemPtr &item, const ContactPlace &place,
                      const QString &procedure);

    // The top folders of the namespace, one per store, in the host's order; nothing when the
    // namespace cannot be reached.
    [[nodiscard]] std::optional<QList<host::FolderPtr>> topFolders() const;
    [[nodiscard]] bool passesFolderSelection(const QString &walkText,
                                             const host::FolderPtr &child) const;
    [[nodiscard]] QString pathOf(const host::FolderPtr &folder) const;
    // The store name of a walk's folder path; empty after telling the user and setting
    // stopRequested when the path or its store name is unusable.
    [[nodiscard]] QString storeOfWalk(const QString &path, const QString &procedure,
                                      const QString &englishPathMessage);
    [[nodiscard]] std::shared_ptr<host::SelectionCollection> selection() const;
    // A read of the scope that failed (a folder's items or their count): the run cannot
    // tell what it missed, so it stops with the failure, whatever the reporter answers.
    // False, for the walk to end.
    bool stopOnReadFailure(const QString &storeName, const Error &error, const QString &procedure);
    // Shows a walk failure and sets stopRequested.
    void stopWith(const QString &german, const QString &english, const QString &title = {});

    // The category filter, which the walk reads for every contact: read once, and again only
    // after the settings file changed, so that a change is seen from the next contact on.
    // Within the contact's hold of the settings.
    [[nodiscard]] const CategoryFilter &categoryFilter();

    host::ApplicationPtr mApplication;
    BatchRun &mRun;
    RunProgress &mProgress;
    ChangeFunction mChange;
    QString mLanguage;
    DialogService &mDialogs;
    const SettingsStore &mSettings;
    ErrorReporter &mReporter;
    std::shared_ptr<host::SecureSession> mSecureSession;
    int mHostVersion = 0;
    QString mDeletedItemsPrefix;
    std::optional<Error> mFailure;
    CategoryFilter mCategoryFilter;
    // The settings file's stamp when mCategoryFilter was read (nothing: there was no file).
    std::optional<FileStamp> mCategoryFilterStamp;
    bool mCategoryFilterRead = false;
};

} // namespace quillmend
