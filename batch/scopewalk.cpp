/*
 * Counts and then works the contacts of a run's scope in the host application, and maps scopes to
 * and from their stored texts. count and work each choose by scope: a selection is walked item by
 * item, and every other scope goes through traverse, which yields folders depth first to a
 * CountPass or a WorkPass. In the work pass, each folder's items go through workListItem to
 * WorkItem, which refreshes the progress lines, applies the conflict and category checks and hands
 * contacts to the change function. Both passes share the run's counters and its stop request; a
 * failed read or write is kept in mFailure and stops the walk.
 */
#include "batch/scopewalk.h"

#include "batch/batchrun.h"
#include "batch/categoryfilter.h"
#include "core/addinsession.h"
#include "core/dialogservice.h"
#include "core/errorreporter.h"
#include "core/host/application.h"
#include "core/host/contactitem.h"
#include "core/host/explorer.h"
#include "core/host/folder.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "core/language.h"
#include "core/securesessionholder.h"
#include "core/settings.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

// A null item counts as no contact, so both passes pass it over.
bool isContact(const host::ItemPtr &item)
{
    return item && item->Class() == host::ItemClass::Contact;
}

// Appends the decimal digits of `number` without a text of their own: the process line is
// composed for every contact.
void appendNumber(QString &text, qint32 number)
{
    // Negative numbers go the usual way; the digit loop below assumes a number of nought or more.
    if (number < 0) {
        text += QString::number(number);
        return;
    }
    // Ten places hold every non-negative qint32, the largest being 2147483647.
    char16_t digits[10];
    qsizetype begin = std::size(digits);
    // Digits are written from the end backwards, and the do loop writes at least one: 407 fills 7,
    // 0, 4 and leaves begin at 7, giving "407"; nought gives "0".
    do {
        digits[--begin] = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number > 0);
    text += QStringView(digits + begin, digits + std::size(digits));
}

template<class T> T valueOrEmpty(const Result<T> &result)
{
    // A failed host call reads as the default value: a null pointer, an empty text or a count of
    // nought, so callers treat a failure as absence.
    return result ? result.value() : T{};
}

// How a work procedure goes on after a failing host call.
enum class Next
{
    Resume,
    EndProcedure,
    SkipItem,
    AsVersion9
};

// NotSupported ends the procedure unless the host counts as version 9 or below; ItemGone skips the
// item; any other failure goes to the reporter, whose answer decides between ending and resuming.
// `line` takes the caller's line by default, so the report names the failing call.
Next onWorkError(Procedure &proc, const Error &error, bool version9, int line = __builtin_LINE())
{
    if (error.kind == ErrorKind::NotSupported)
        return version9 ? Next::AsVersion9 : Next::EndProcedure;
    if (error.kind == ErrorKind::ItemGone)
        return Next::SkipItem;
    return proc.endsOn(error, line) ? Next::EndProcedure : Next::Resume;
}

// The failures with which the host's secure components refuse a folder: the item is gone,
// changed or deleted on its server, or the component could not or would not open it.
bool isRefusedByComponent(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::ObjectNotFound:
    case ErrorKind::OperationFailed:
    case ErrorKind::Cancelled:
    case ErrorKind::ChangedElsewhere:
    case ErrorKind::DeletedElsewhere:
        return true;
    default:
        return false;
    }
}

// Whole folder paths, compared exactly in WorkFolder; a folder of the same name at another path is
// not matched.
const QString BcmCompanyFolders[] = {u"\\\\Business Contact Manager\\Firmen"_s,
                                     u"\\\\Business Contact Manager\\Accounts"_s};

} // namespace

// Matching is exact and case-sensitive, and every other text, empty included, gives Folder:
// "Store" gives Store, "store" gives Folder.
Scope scopeFromText(const QString &text)
{
    if (text == u"Selection")
        return Scope::Selection;
    if (text == u"Folders")
        return Scope::Folders;
    if (text == u"Store")
        return Scope::Store;
    if (text == u"Outlook")
        return Scope::Outlook;
    return Scope::Folder;
}

QString scopeTextOf(Scope scope)
{
    switch (scope) {
    case Scope::Selection:
        return u"Selection"_s;
    case Scope::Folder:
        return u"Folder"_s;
    case Scope::Folders:
        return u"Folders"_s;
    case Scope::Store:
        return u"Store"_s;
    case Scope::Outlook:
        return u"Outlook"_s;
    }
    return {};
}

ScopeWalk::ScopeWalk(AddInSession &session, BatchRun &run, RunProgress &progress,
                     ChangeFunction change)
    : mApplication(session.application())
    , mRun(run)
    , mProgress(progress)
    , mChange(std::move(change))
    , mLanguage(session.language())
    , mDialogs(session.dialogs())
    , mSettings(session.settings())
    , mReporter(session.errorReporter())
    , mSecureSession(session.secureSession())
{
    if (!mApplication)
        return;
    mHostVersion = host::hostVersionNumber(valueOrEmpty(mApplication->Version()));
    if (const auto session = valueOrEmpty(mApplication->Session())) {
        if (const auto deleted =
                valueOrEmpty(session->GetDefaultFolder(host::DefaultFolder::DeletedItems)))
            mDeletedItemsPrefix = valueOrEmpty(deleted->Name()).left(7);
    }
}

QString ScopeWalk::progressText(qint32 visited, qint32 maximum, qint32 changed, bool preview,
                                const QString &language)
{
    const bool german = isGerman(language);
    QString text;
    // Built piece by piece into one reserved buffer, with no intermediate texts for the numbers.
    text.reserve(64);
    text += german ? QStringView(u"Fortschritt (") : QStringView(u"Progress (");
    appendNumber(text, visited);
    text += u'/';
    appendNumber(text, maximum);
    // A preview labels the third number as what would change, a real run as what changed: German,
    // no preview, 5 of 9 with 2 changed gives "Fortschritt (5/9) - Geändert: 2".
    if (preview)
        text += german ? QStringView(u") - Zu ändern: ") : QStringView(u") - To change: ");
    else
        text += german ? QStringView(u") - Geändert: ") : QStringView(u") - Changed: ");
    appendNumber(text, changed);
    return text;
}

host::FolderPtr ScopeWalk::currentFolder() const
{
    // Null when there is no application, no active explorer or no current folder, or when any of
    // these reads fails.
    if (!mApplication)
        return nullptr;
    const auto explorer = valueOrEmpty(mApplication->ActiveExplorer());
    return explorer ? valueOrEmpty(explorer->CurrentFolder()) : nullptr;
}

QString ScopeWalk::pathOf(const host::FolderPtr &folder) const
{
    return mApplication ? GetFolderPath(folder, *mApplication, mSecureSession.get()) : QString();
}

std::optional<QList<host::FolderPtr>> ScopeWalk::topFolders() const
{
    const auto session = mApplication ? valueOrEmpty(mApplication->Session()) : nullptr;
    const auto tops = session ? valueOrEmpty(session->Folders()) : nullptr;
    // Nothing only when the session or its folder list is out of reach; a failing count gives an
    // empty list instead.
    if (!tops)
        return std::nullopt;
    QList<host::FolderPtr> folders;
    const int count = valueOrEmpty(tops->Count());
    // The host's collections are numbered from 1; a top folder that fails to read or is null is
    // left out.
    for (int index = 1; index <= count; ++index) {
        if (auto top = valueOrEmpty(tops->Item(index)))
            folders.append(std::move(top));
    }
    return folders;
}

host::FolderPtr ScopeWalk::GetTopFolder(const QString &storeName) const
{
    // The first top folder whose path names the store; null when none does or the namespace cannot
    // be reached.
    for (const host::FolderPtr &top : topFolders().value_or(QList<host::FolderPtr>{})) {
        if (GetStoreName(pathOf(top)) == storeName)
            return top;
    }
    return nullptr;
}

QString ScopeWalk::GetDefaultMessageClass(const host::FolderPtr &folder)
{
    return folder ? valueOrEmpty(folder->DefaultMessageClass()) : QString();
}

bool ScopeWalk::NoSelection() const
{
    const auto selection = this->selection();
    if (!selection)
        return true;
    const auto first = selection->Item(1);
    // The subject check is on the success of the read, not on its text: a contact with an empty
    // subject still counts as a selection.
    return !first || !first.value() || !first.value()->Subject();
}

int ScopeWalk::SelectionCount() const
{
    const auto selection = this->selection();
    return selection ? selection->Count() : 0;
}

bool ScopeWalk::passesFolderSelection(const QString &walkText, const host::FolderPtr &child) const
{
    // The contact class test ignores case, as does the "backup" test; the Deleted Items prefix
    // must match case as well. A walk text "Mailbox/Backup" is rejected even for a contact folder.
    if (!GetDefaultMessageClass(child).toUpper().contains(u"IPM.CONTACT"))
        return false;
    // Without a Deleted Items folder there is no prefix to look for.
    if (!mDeletedItemsPrefix.isEmpty() && walkText.contains(mDeletedItemsPrefix))
        return false;
    return !walkText.toLower().contains(u"backup");
}

void ScopeWalk::stopWith(const QString &german, const QString &english, const QString &title)
{
    MessageRequest request;
    request.icon = MessageIcon::Error;
    request.text = byLanguage(mLanguage, german, english);
    if (!title.isEmpty())
        request.title = title;
    std::ignore = mDialogs.messageBox(request);
    mRun.requestStop();
}

QString ScopeWalk::storeOfWalk(const QString &path, const QString &procedure,
                               const QString &englishPathMessage)
{
    // Two failures stop the walk: a path that is no folder path and a blank store name. The caller
    // supplies the English path message because its wording differs per procedure.
    if (!isValidFolderPath(path)) {
        stopWith(u"Fehler beim Ermitteln des Ordnerpfads (Prozedur: %1)."_s.arg(procedure),
                 englishPathMessage);
        return {};
    }
    const QString store = GetStoreName(path);
    if (store.trimmed().isEmpty()) {
        stopWith(u"Fehler beim Ermitteln des Outlook-Speichers (Prozedur: %1)."_s.arg(procedure),
                 u"Error while getting the Outlook store (Procedure: %1)."_s.arg(procedure));
        return {};
    }
    return store;
}

std::shared_ptr<host::SelectionCollection> ScopeWalk::selection() const
{
    const auto explorer = mApplication ? valueOrEmpty(mApplication->ActiveExplorer()) : nullptr;
    return explorer ? valueOrEmpty(explorer->Selection()) : nullptr;
}

// Count pass: every failure is passed over.

void ScopeWalk::CountItem(const host::ItemPtr &item, qint32 &total)
{
    if (isContact(item))
        countContact(total);
}

void ScopeWalk::countContact(qint32 &total)
{
    ++total;
    // Every counted contact refreshes the line and gives the user a chance to cancel, so a long
    // count can be stopped.
    mProgress.setProcessLine(byLanguage(mLanguage, u"Initialisierung - bitte warten..."_s,
                                        u"Initialization - please wait..."_s));
    mProgress.processEvents();
}

void ScopeWalk::CountSelection(qint32 &total)
{
    const auto selection = this->selection();
    if (!selection)
        return;
    // The stop request is checked before each item, and the selection's count is read again on
    // every round.
    for (int index = 1; index <= selection->Count() && !mRun.isStopRequested(); ++index)
        CountItem(valueOrEmpty(selection->Item(index)), total);
}

// What a pass makes of the folders the traversal yields: the count pass counts their contact
// items and passes over every failure; the work pass hands their contacts on and tells the user
// or the error reporter what fails, under its own procedure names.
class ScopeWalk::FolderPass
{
public:
    virtual ~FolderPass() = default;
    // The folder's own items; false ends the walk.
    [[nodiscard]] virtual bool visit(const WalkedFolder &folder) = 0;
    // The store of scope "Store", from the path of the current folder; nothing after telling
    // the user and setting stopRequested.
    [[nodiscard]] virtual std::optional<QString> storeOfScope(const QString &path) = 0;
    // Scope "Store" found no top folder for its store.
    virtual void noTopFolder() = 0;
    // A folder's children could not be listed or one of them not be read.
    [[nodiscard]] virtual ChildFailure onChildFailure(const Error &error) = 0;
};

class ScopeWalk::CountPass final : public FolderPass
{
public:
    CountPass(ScopeWalk &walk, qint32 &total)
        : mWalk(walk)
        , mTotal(total)
    {}

    bool visit(const WalkedFolder &walked) override
    {
        // The host counts the folder's contacts without making them; each is then counted
        // as the walk meets it, so that a stop during the count still ends at the next one.
        // A count that fails is no count of nought: the run stops on it.
        const auto items = walked.folder->Items();
        if (!items)
            return mWalk.stopOnReadFailure(walked.storeName, items.error(),
                                           u"basChange1.CountFolder"_s);
        // A folder with no items collection counts nothing and lets the walk go on.
        if (!*items)
            return !mWalk.mRun.isStopRequested();
        const auto contacts = (*items)->countOf(host::ItemClass::Contact);
        if (!contacts)
            return mWalk.stopOnReadFailure(walked.storeName, contacts.error(),
                                           u"basChange1.CountFolder"_s);
        for (int index = 0; index < *contacts && !mWalk.mRun.isStopRequested(); ++index)
            mWalk.countContact(mTotal);
        return !mWalk.mRun.isStopRequested();
    }
    // Only an invalid path stops the count here; unlike the work pass, a blank store name is not
    // caught and goes on to the top folder lookup.
    std::optional<QString> storeOfScope(const QString &path) override
    {
        if (!isValidFolderPath(path)) {
            mWalk.stopWith(u"Fehler beim Ermitteln des Ordnerpfads (Prozedur: CountStore)."_s,
                           u"Error getting folderpath (Procedure: CountStore)."_s);
            return std::nullopt;
        }
        return GetStoreName(path);
    }
    void noTopFolder() override
    {
        mWalk.stopWith(u"Fehler beim Referenzieren des Topfolders (Prozedur: CountStore)."_s,
                       u"Error while referencing the topfolder (Procedure: CountStore)."_s,
                       u"basChange.CountStore"_s);
    }
    // Any child failure, whatever its kind, ends just that level, and nothing is reported.
    ChildFailure onChildFailure(const Error &) override { return ChildFailure::EndLevel; }

private:
    ScopeWalk &mWalk;
    qint32 &mTotal;
};

class ScopeWalk::WorkPass final : public FolderPass
{
public:
    explicit WorkPass(ScopeWalk &walk)
        : mWalk(walk)
    {}

    bool visit(const WalkedFolder &walked) override { return mWalk.WorkFolder(walked); }
    std::optional<QString> storeOfScope(const QString &path) override
    {
        const QString store = mWalk.storeOfWalk(
            path, u"WorkStore"_s, u"Error while getting the folderpath (Procedure: WorkStore)."_s);
        if (store.isEmpty())
            return std::nullopt;
        return store;
    }
    // The walk of the store ends without a word.
    void noTopFolder() override {}
    ChildFailure onChildFailure(const Error &error) override
    {
        // A folder the host cannot open ends its level; the walk goes on one level up.
        if (isRefusedByComponent(error.kind))
            return ChildFailure::EndLevel;
        // Other failures go to the reporter: if it ends the procedure the whole walk stops,
        // otherwise the next sibling is tried.
        Procedure proc(u"basChange1.WorkSubFolders"_s, mWalk.mReporter);
        return proc.endsOn(error) ? ChildFailure::EndWalk : ChildFailure::NextChild;
    }

private:
    ScopeWalk &mWalk;
};

// The one traversal of the folder scopes, depth first, parent before children, siblings in
// the host's order. Both passes go through it, so they meet the same folders in the same
// order by construction.

ScopeWalk::WalkedFolder ScopeWalk::walked(const host::FolderPtr &folder,
                                          const QString &walkText) const
{
    const QString path = pathOf(folder);
    return {folder, path, GetStoreName(path), walkText};
}

bool ScopeWalk::traverse(Scope scope, FolderPass &pass)
{
    switch (scope) {
    case Scope::Selection:
        return false;
    case Scope::Folder:
    case Scope::Folders: {
        const auto root = currentFolder();
        if (!root)
            return false;
        // The root is visited with an empty walk text and without passesFolderSelection, so the
        // current folder is worked whatever its class or name.
        const WalkedFolder folder = walked(root, {});
        if (!pass.visit(folder))
            return false;
        // Folder stops after the root; Folders also stops there when the root's path is blank,
        // still returning success.
        if (scope == Scope::Folder || folder.path.trimmed().isEmpty())
            return true;
        return traverseChildren(folder.path, root, pass);
    }
    case Scope::Store: {
        const std::optional<QString> store = pass.storeOfScope(pathOf(currentFolder()));
        if (!store)
            return false;
        const auto top = GetTopFolder(*store);
        if (!top) {
            pass.noTopFolder();
            return false;
        }
        // The top folder itself is not visited; its children's walk texts start with the store
        // name.
        return traverseChildren(*store, top, pass);
    }
    case Scope::Outlook: {
        const auto tops = topFolders();
        if (!tops)
            return false;
        for (const host::FolderPtr &top : *tops) {
            // Each store's walk texts start with its top folder's name; a failed store or a stop
            // request ends the whole scope, so later stores are not walked.
            if (!traverseChildren(valueOrEmpty(top->Name()), top, pass) || mRun.isStopRequested())
                return false;
        }
        return true;
    }
    }
    return false;
}

bool ScopeWalk::traverseChildren(const QString &walkText, const host::FolderPtr &folder,
                                 FolderPass &pass)
{
    const auto children = folder->Folders();
    // A failing folder list is turned into a failing count, so one check below handles both.
    const auto count = children ? children.value()->Count() : Result<int>(children.error());
    if (!count)
        return pass.onChildFailure(count.error()) != ChildFailure::EndWalk;
    for (int index = 1; index <= count.value(); ++index) {
        const auto child = children.value()->Item(index);
        if (!child) {
            switch (pass.onChildFailure(child.error())) {
            case ChildFailure::EndLevel:
                return true;
            case ChildFailure::EndWalk:
                return false;
            case ChildFailure::NextChild:
                continue;
            }
        }
        // A null child is neither visited nor descended into.
        if (!child.value())
            continue;
        // Each level adds a slash and the child's name: under walk text "Mailbox", a child named
        // "Contacts" gets "Mailbox/Contacts".
        const QString childWalkText = walkText + u'/' + valueOrEmpty(child.value()->Name());
        // A child left out by the selection is not visited, but the descent below it still
        // happens.
        if (passesFolderSelection(childWalkText, child.value()) &&
            !pass.visit(walked(child.value(), childWalkText)))
            return false;
        // The stop request is checked after each child's visit and before its subtree is walked.
        if (mRun.isStopRequested() || !traverseChildren(childWalkText, child.value(), pass))
            return false;
    }
    return true;
}

void ScopeWalk::count(Scope scope)
{
    qint32 &total = mRun.counters().contactsTotal;
    if (scope == Scope::Selection) {
        CountSelection(total);
        return;
    }
    CountPass pass(*this, total);
    // The traversal's result adds nothing here: a stop is already recorded in the run.
    ignoreFailure(traverse(scope, pass));
}

// Work pass.

bool ScopeWalk::work(Scope scope)
{
    if (scope == Scope::Selection)
        return WorkSelection();
    WorkPass pass(*this);
    return traverse(scope, pass);
}

bool ScopeWalk::workListItem(const host::ItemPtr &item, const ContactPlace &place,
                             const QString &procedure)
{
    if (!isContact(item))
        return true;
    bool conflict = false;
    // Only hosts above version 9 are asked about conflicts; within this branch the version 9 flag
    // is always false, so NotSupported ends the procedure. Resume and AsVersion9 go on as if the
    // item were no conflict.
    if (mHostVersion > 9) {
        const auto isConflict = item->IsConflict();
        if (isConflict) {
            conflict = isConflict.value();
        } else {
            Procedure proc(procedure, mReporter);
            switch (onWorkError(proc, isConflict.error(), mHostVersion <= 9)) {
            case Next::EndProcedure:
                return false;
            case Next::SkipItem:
                return true;
            case Next::Resume:
            case Next::AsVersion9:
                break;
            }
        }
    }
    // A conflict item is counted as visited and named on the contact line, but never reaches
    // WorkItem, so it is never changed.
    if (conflict) {
        RunSummary &state = mRun.counters();
        ++state.contactsVisited;
        mProgress.processEvents();
        // The bar moves only within 1 to its maximum: with a maximum of 40, a 41st visited contact
        // leaves it where it was.
        if (state.contactsVisited > 0 && state.contactsVisited <= mProgress.maximum())
            mProgress.setValue(state.contactsVisited);
        mProgress.setContactLine(QString(byLanguage(mLanguage, u"Kontakt: "_s, u"Contact: "_s) +
                                         valueOrEmpty(item->Subject()))
                                     .left(60));
        return !mRun.isStopRequested();
    }
    WorkItem(item, place);
    return !mRun.isStopRequested();
}

bool ScopeWalk::WorkSelection()
{
    // The store comes from the current folder's path, not from each selected item.
    const QString path = pathOf(currentFolder());
    const QString store =
        storeOfWalk(path, u"WorkSelection"_s,
                    u"Error while getting the folderpath (Procedure: WorkSelection)."_s);
    if (store.isEmpty())
        return false;
    Procedure proc(u"basChange1.WorkSelection"_s, mReporter);
    const auto explorer = valueOrEmpty(mApplication->ActiveExplorer());
    const auto selection = explorer ? explorer->Selection()
                                    : Result<std::shared_ptr<host::SelectionCollection>>(
                                          Error{ErrorKind::NoActiveWindow, u"No active window"_s});
    // A failing selection is reported; unless the reporter ends the procedure, the selection is
    // taken as worked.
    if (!selection) {
        if (proc.endsOn(selection.error()))
            return false;
        return true;
    }
    for (int index = 1; index <= selection.value()->Count(); ++index) {
        const auto item = selection.value()->Item(index);
        if (!item) {
            // Only an EndProcedure answer stops; a skipped, resumed or version 9 item leads on to
            // the next one.
            if (onWorkError(proc, item.error(), mHostVersion <= 9) == Next::EndProcedure)
                return false;
            continue;
        }
        // A selection is the user's few items: each is placed by its own folder.
        const auto parent = item.value() ? valueOrEmpty(item.value()->Parent()) : nullptr;
        // The place carries no path, so a question about the contact must look it up.
        const ContactPlace place{store, parent ? valueOrEmpty(parent->Name()) : QString(), {}};
        if (!workListItem(item.value(), place, proc.name()))
            return false;
    }
    return true;
}

bool ScopeWalk::WorkFolder(const WalkedFolder &walked)
{
    const host::FolderPtr &folder = walked.folder;
    const QString &path = walked.path;
    const QString store = storeOfWalk(
        path, u"WorkFolder"_s, u"Error when determining the folderpath (Procedure: WorkFolder)."_s);
    if (store.isEmpty())
        return false;

    bool walkItems = true;
    // The check applies only to an exact match of one of the two paths, and only while warnings
    // are switched on.
    if (std::find(std::begin(BcmCompanyFolders), std::end(BcmCompanyFolders), path) !=
            std::end(BcmCompanyFolders) &&
        mSettings.flag(Key::CheckBoxWarnings)) {
        // For the path \\Business Contact Manager\Accounts and the store Business Contact Manager,
        // this leaves Accounts.
        const QString folderName = QString(path).remove(store).remove(u'\\');
        MessageRequest request;
        request.icon = MessageIcon::Warning;
        request.buttons = MessageButtons::OkCancel;
        request.text =
            isGerman(mLanguage)
                ? u"Der Ordner \""_s + folderName +
                      u"\" des Business Contact Managers kann nicht\r\n"
                      "bearbeitet werden (nähere Informationen dazu finden Sie in der Hilfe)."
                      "\r\n\r\n(Dieser Hinweis ist deaktivierbar: \"Optionen\", \"Warnungen "
                      "anzeigen\")"_s
                : u"The folder \""_s + folderName +
                      u"\" of the Business Contact Managers cannot\r\n"
                      "worked on (further information about this you find in the help)."
                      "\r\n\r\n(This hint can be deactivated in \"Options\", \"Show "
                      "warnings\")"_s;
        // Cancel stops the run; OK leaves this folder's items unworked but returns true, so the
        // walk goes on below it.
        if (mDialogs.messageBox(request) == MessageAnswer::Cancel) {
            mRun.requestStop();
            return false;
        }
        walkItems = false;
    }

    if (walkItems) {
        Procedure proc(u"basChange1.WorkFolder"_s, mReporter);
        const auto items = folder->Items();
        if (!items) {
            return stopOnReadFailure(store, items.error(), proc.name());
        } else {
            // The folder's path is known here: a question about one of its contacts need not
            // look it up again.
            const ContactPlace place{store, valueOrEmpty(folder->Name()), path};
            bool stopped = false;
            // forEachItem ends once the callback returns false; `stopped` tells that stop apart
            // from a failing read of the items, which is checked only after it.
            const Status walked = host::forEachItem(*items.value(), [&](const host::ItemPtr &item) {
                stopped = !workListItem(item, place, proc.name());
                return !stopped;
            });
            if (stopped)
                return false;
            if (!walked)
                return stopOnReadFailure(store, walked.error(), proc.name());
        }
    }
    return true;
}

bool ScopeWalk::stopOnReadFailure(const QString &storeName, const Error &error,
                                  const QString &procedure)
{
    // The failure keeps its kind but gets a description naming the store, and is what failure()
    // returns afterwards.
    mFailure = Error{
        error.kind, u"The store \"%1\" could not be read (%2). Nothing more is done; run "
                    u"\"quillmend check\" to check the store."_s.arg(storeName, error.description)};
    // The stop is requested before the reporter is asked, so its answer cannot resume the walk.
    mRun.requestStop();
    Procedure proc(procedure, mReporter);
    ignoreFailure(proc.endsOn(*mFailure));
    return false;
}

const CategoryFilter &ScopeWalk::categoryFilter()
{
    const std::optional<FileStamp> stamp = mSettings.contentStamp();
    // Read again whenever the stamp differs, also when the settings file appears or vanishes; the
    // flag covers the first call, when there is no file and the stamp is nothing.
    if (!mCategoryFilterRead || mCategoryFilterStamp != stamp) {
        mCategoryFilter = CategoryFilter::read(mSettings);
        mCategoryFilterStamp = stamp;
        mCategoryFilterRead = true;
    }
    return mCategoryFilter;
}

bool ScopeWalk::WorkItem(const host::ItemPtr &item, const ContactPlace &place)
{
    // A blank store or a null item is passed over as success, without being counted.
    if (place.storeName.trimmed().isEmpty() || !item)
        return true;
    // The snapshot is held for the whole contact, and the category filter is read within it.
    const SettingsSnapshot snapshot(mSettings);
    const CategoryFilter &categories = categoryFilter();
    RunSummary &state = mRun.counters();
    if (isContact(item)) {
        Procedure proc(u"basChange1.WorkItem"_s, mReporter);
        const auto contact = std::dynamic_pointer_cast<host::ContactItem>(item);
        // What the walk reads of a contact, in one read of the host.
        host::ContactTexts texts;
        // A contact the cast cannot turn into a ContactItem gives only its subject and categories,
        // and is never handed to the change function.
        if (contact) {
            texts = contact->texts();
        } else {
            texts.Subject = valueOrEmpty(item->Subject());
            texts.Categories = valueOrEmpty(item->Categories());
        }
        mProgress.processEvents();
        // Each line is cut together with its label: 40 characters for store and folder, 60 for the
        // contact.
        mProgress.setStoreLine(
            QString(byLanguage(mLanguage, u"Speicher: "_s, u"Store: "_s) + place.storeName)
                .left(40));
        mProgress.setFolderLine(
            QString(byLanguage(mLanguage, u"Ordner: "_s, u"Folder: "_s) + place.folderName)
                .left(40));
        mProgress.setContactLine(
            QString(byLanguage(mLanguage, u"Kontakt: "_s, u"Contact: "_s) + texts.Subject)
                .left(60));
        // Counted as visited before the conflict and category checks, so contacts left unchanged
        // count too.
        ++state.contactsVisited;

        bool handOn = true;
        // Unlike in workListItem, this check runs for every host version; a skipped item is not
        // handed on but still moves the progress.
        const auto conflict = item->IsConflict();
        if (conflict) {
            handOn = !conflict.value();
        } else {
            switch (onWorkError(proc, conflict.error(), mHostVersion <= 9)) {
            case Next::EndProcedure:
                return false;
            case Next::SkipItem:
                handOn = false;
                break;
            case Next::Resume:
            case Next::AsVersion9:
                break;
            }
        }
        if (handOn && CheckCategories(texts.Categories, categories, mRun, mLanguage, mDialogs)) {
            if (contact) {
                const ContactChange change = mChange(contact, place);
                // Every change is recorded in the run before its outcome decides anything.
                mRun.record(change);
                // ChangedElsewhere does not stop the walk; the contact is only noted with its
                // subject and store.
                if (change.outcome() == ChangeOutcome::ChangedElsewhere)
                    state.leftChangedElsewhere.append(
                        u"\"%1\" in \"%2\""_s.arg(texts.Subject, place.storeName));
                // A write that failed ends the walk whatever the reporter answers: the next
                // contact would meet the same disk, and nothing unwritten may be counted.
                if (change.hasFailed()) {
                    mFailure = change.failure();
                    ignoreFailure(proc.endsOn(change.failure()));
                    return false;
                }
                // A change that is false without having failed ends the walk but leaves failure()
                // empty.
                if (!change)
                    return false;
            }
        }
    }
    // Every item that reaches here refreshes the bar and the process line, which shows the maximum
    // as the bar holds it.
    mProgress.processEvents();
    if (state.contactsVisited > 0 && state.contactsVisited <= mProgress.maximum())
        mProgress.setValue(state.contactsVisited);
    mProgress.setProcessLine(progressText(state.contactsVisited, mProgress.maximum(),
                                          state.contactsChanged, mRun.isPreview(), mLanguage));
    return true;
}

} // namespace quillmend
