#include "batch/scopewalk.h"

#include "batch/categoryfilter.h"
#include "core/dialogservice.h"
#include "core/errorreporter.h"
#include "core/host/application.h"
#include "core/host/contactitem.h"
#include "core/host/explorer.h"
#include "core/host/folder.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "core/hostcontext.h"
#include "core/language.h"
#include "core/runstate.h"
#include "core/securesessionholder.h"
#include "core/settings.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

constexpr long ErrorNotSupported = 438;
constexpr long ErrorItemGone = 4096;

RunState &run()
{
    return SharedState::run();
}

bool isContact(const host::ItemPtr &item)
{
    return item && item->Class() == host::ItemClass::Contact;
}

template<class T> T valueOrEmpty(const Result<T> &result)
{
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

Next onWorkError(Procedure &proc, const Error &error, bool version9, int line = __builtin_LINE())
{
    if (error.number == ErrorNotSupported)
        return version9 ? Next::AsVersion9 : Next::EndProcedure;
    if (error.number == ErrorItemGone)
        return Next::SkipItem;
    return proc.endsOn(error, line) ? Next::EndProcedure : Next::Resume;
}

const QString BcmCompanyFolders[] = {u"\\\\Business Contact Manager\\Firmen"_s,
                                     u"\\\\Business Contact Manager\\Accounts"_s};

} // namespace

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

ScopeWalk::ScopeWalk(host::ApplicationPtr application, RunProgress &progress, ChangeFunction change)
    : mApplication(std::move(application))
    , mProgress(progress)
    , mChange(std::move(change))
    , mLanguage(HostContext::language())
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
    const QString middle = preview
                               ? byLanguage(language, u") - Zu ändern: "_s, u") - To change: "_s)
                               : byLanguage(language, u") - Geändert: "_s, u") - Changed: "_s);
    return byLanguage(language, u"Fortschritt ("_s, u"Progress ("_s) + QString::number(visited) +
           u'/' + QString::number(maximum) + middle + QString::number(changed);
}

host::FolderPtr ScopeWalk::currentFolder() const
{
    if (!mApplication)
        return nullptr;
    const auto explorer = valueOrEmpty(mApplication->ActiveExplorer());
    return explorer ? valueOrEmpty(explorer->CurrentFolder()) : nullptr;
}

QString ScopeWalk::pathOf(const host::FolderPtr &folder) const
{
    return mApplication ? GetFolderPath(folder, *mApplication) : QString();
}

host::FolderPtr ScopeWalk::GetTopFolder(const QString &storeName) const
{
    if (!mApplication)
        return nullptr;
    const auto session = valueOrEmpty(mApplication->Session());
    const auto tops = session ? valueOrEmpty(session->Folders()) : nullptr;
    if (!tops)
        return nullptr;
    const int count = valueOrEmpty(tops->Count());
    for (int index = 1; index <= count; ++index) {
        const auto top = valueOrEmpty(tops->Item(index));
        if (top && GetStoreName(pathOf(top)) == storeName)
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
    return !first || !first.value() || !first.value()->Subject();
}

int ScopeWalk::SelectionCount() const
{
    const auto selection = this->selection();
    return selection ? selection->Count() : 0;
}

bool ScopeWalk::passesFolderSelection(const QString &walkText, const host::FolderPtr &child) const
{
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
    std::ignore = Dialogs::service().messageBox(request);
    run().blnStop = true;
}

QString ScopeWalk::storeOfWalk(const QString &path, const QString &procedure,
                               const QString &englishPathMessage)
{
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
    if (!isContact(item))
        return;
    ++total;
    mProgress.setProcessLine(byLanguage(mLanguage, u"Initialisierung - bitte warten..."_s,
                                        u"Initialization - please wait..."_s));
    mProgress.processEvents();
}

void ScopeWalk::CountSelection(qint32 &total)
{
    const auto selection = this->selection();
    if (!selection)
        return;
    for (int index = 1; index <= selection->Count() && !run().blnStop; ++index)
        CountItem(valueOrEmpty(selection->Item(index)), total);
}

void ScopeWalk::CountFolder(const host::FolderPtr &folder, bool withSubfolders, qint32 &total)
{
    if (!folder)
        return;
    if (const auto items = valueOrEmpty(folder->Items())) {
        ignoreFailure(host::forEachItem(*items, [&](const host::ItemPtr &item) {
            CountItem(item, total);
            return !run().blnStop;
        }));
    }
    if (run().blnStop || !withSubfolders)
        return;
    const QString path = pathOf(folder);
    if (!path.trimmed().isEmpty())
        CountSubFolders(path, folder, total);
}

void ScopeWalk::CountSubFolders(const QString &walkText, const host::FolderPtr &folder,
                                qint32 &total)
{
    const auto children = folder ? valueOrEmpty(folder->Folders()) : nullptr;
    if (!children)
        return;
    const int count = valueOrEmpty(children->Count());
    for (int index = 1; index <= count; ++index) {
        const auto child = valueOrEmpty(children->Item(index));
        if (!child)
            return;
        const QString childWalkText = walkText + u'/' + valueOrEmpty(child->Name());
        if (passesFolderSelection(childWalkText, child))
            CountFolder(child, false, total);
        if (run().blnStop)
            return;
        CountSubFolders(childWalkText, child, total);
    }
}

void ScopeWalk::CountStore(qint32 &total)
{
    const QString path = pathOf(currentFolder());
    if (!isValidFolderPath(path)) {
        stopWith(u"Fehler beim Ermitteln des Ordnerpfads (Prozedur: CountStore)."_s,
                 u"Error getting folderpath (Procedure: CountStore)."_s);
        return;
    }
    const QString store = GetStoreName(path);
    const auto top = GetTopFolder(store);
    if (!top) {
        stopWith(u"Fehler beim Referenzieren des Topfolders (Prozedur: CountStore)."_s,
                 u"Error while referencing the topfolder (Procedure: CountStore)."_s,
                 u"basChange.CountStore"_s);
        return;
    }
    CountSubFolders(store, top, total);
}

void ScopeWalk::CountOutlook(qint32 &total)
{
    const auto session = mApplication ? valueOrEmpty(mApplication->Session()) : nullptr;
    const auto tops = session ? valueOrEmpty(session->Folders()) : nullptr;
    if (!tops)
        return;
    const int count = valueOrEmpty(tops->Count());
    for (int index = 1; index <= count && !run().blnStop; ++index) {
        const auto top = valueOrEmpty(tops->Item(index));
        if (top)
            CountSubFolders(valueOrEmpty(top->Name()), top, total);
    }
}

void ScopeWalk::count(Scope scope)
{
    qint32 &total = run().lngTotal;
    switch (scope) {
    case Scope::Selection:
        CountSelection(total);
        break;
    case Scope::Folder:
        CountFolder(currentFolder(), false, total);
        break;
    case Scope::Folders:
        CountFolder(currentFolder(), true, total);
        break;
    case Scope::Store:
        CountStore(total);
        break;
    case Scope::Outlook:
        CountOutlook(total);
        break;
    }
}

// Work pass.

bool ScopeWalk::work(Scope scope)
{
    switch (scope) {
    case Scope::Selection:
        return WorkSelection();
    case Scope::Folder:
        return WorkFolder(currentFolder(), false);
    case Scope::Folders:
        return WorkFolder(currentFolder(), true);
    case Scope::Store:
        return WorkStore();
    case Scope::Outlook:
        return WorkOutlook();
    }
    return false;
}

bool ScopeWalk::workListItem(const host::ItemPtr &item, const QString &storeName,
                             const QString &procedure)
{
    if (!isContact(item))
        return true;
    bool conflict = false;
    if (mHostVersion > 9) {
        const auto isConflict = item->IsConflict();
        if (isConflict) {
            conflict = isConflict.value();
        } else {
            Procedure proc(procedure);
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
    if (conflict) {
        RunState &state = run();
        ++state.lngVisited;
        mProgress.processEvents();
        if (state.lngVisited > 0 && state.lngVisited <= mProgress.maximum())
            mProgress.setValue(state.lngVisited);
        mProgress.setContactLine(QString(byLanguage(mLanguage, u"Kontakt: "_s, u"Contact: "_s) +
                                         valueOrEmpty(item->Subject()))
                                     .left(60));
        return !run().blnStop;
    }
    WorkItem(item, storeName);
    return !run().blnStop;
}

bool ScopeWalk::WorkSelection()
{
    const QString path = pathOf(currentFolder());
    const QString store =
        storeOfWalk(path, u"WorkSelection"_s,
                    u"Error while getting the folderpath (Procedure: WorkSelection)."_s);
    if (store.isEmpty())
        return false;
    Procedure proc(u"basChange1.WorkSelection"_s);
    const auto explorer = valueOrEmpty(mApplication->ActiveExplorer());
    const auto selection =
        explorer
            ? explorer->Selection()
            : Result<std::shared_ptr<host::SelectionCollection>>(Error{-1, u"No active window"_s});
    if (!selection) {
        if (proc.endsOn(selection.error()))
            return false;
        return true;
    }
    for (int index = 1; index <= selection.value()->Count(); ++index) {
        const auto item = selection.value()->Item(index);
        if (!item) {
            if (onWorkError(proc, item.error(), mHostVersion <= 9) == Next::EndProcedure)
                return false;
            continue;
        }
        if (!workListItem(item.value(), store, proc.name()))
            return false;
    }
    return true;
}

bool ScopeWalk::WorkFolder(const host::FolderPtr &folder, bool withSubfolders)
{
    if (!folder)
        return false;
    const QString path = pathOf(folder);
    const QString store = storeOfWalk(
        path, u"WorkFolder"_s, u"Error when determining the folderpath (Procedure: WorkFolder)."_s);
    if (store.isEmpty())
        return false;

    bool walkItems = true;
    if (std::find(std::begin(BcmCompanyFolders), std::end(BcmCompanyFolders), path) !=
            std::end(BcmCompanyFolders) &&
        GetBoolSetting(Key::CheckBoxWarnings)) {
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
        if (Dialogs::service().messageBox(request) == MessageAnswer::Cancel) {
            run().blnStop = true;
            return false;
        }
        walkItems = false;
    }

    if (walkItems) {
        Procedure proc(u"basChange1.WorkFolder"_s);
        const auto items = folder->Items();
        if (!items) {
            if (onWorkError(proc, items.error(), mHostVersion <= 9) == Next::EndProcedure)
                return false;
        } else {
            bool stopped = false;
            const Status walked = host::forEachItem(*items.value(), [&](const host::ItemPtr &item) {
                stopped = !workListItem(item, store, proc.name());
                return !stopped;
            });
            if (stopped)
                return false;
            if (!walked &&
                onWorkError(proc, walked.error(), mHostVersion <= 9) == Next::EndProcedure)
                return false;
        }
    }
    return !withSubfolders || WorkSubFolders(path, folder);
}

bool ScopeWalk::WorkSubFolders(const QString &walkText, const host::FolderPtr &folder)
{
    if (!folder)
        return false;
    Procedure proc(u"basChange1.WorkSubFolders"_s);
    const auto children = folder->Folders();
    const auto count = children ? children.value()->Count() : Result<int>(children.error());
    if (!count) {
        // A folder the host cannot open ends this level; the walk goes on one level up.
        if (count.error().number < 0)
            return true;
        return !proc.endsOn(count.error());
    }
    for (int index = 1; index <= count.value(); ++index) {
        const auto child = children.value()->Item(index);
        if (!child) {
            if (child.error().number < 0)
                return true;
            if (proc.endsOn(child.error()))
                return false;
            continue;
        }
        if (!child.value())
            continue;
        const QString childWalkText = walkText + u'/' + valueOrEmpty(child.value()->Name());
        if (passesFolderSelection(childWalkText, child.value()) &&
            !WorkFolder(child.value(), false))
            return false;
        if (!WorkSubFolders(childWalkText, child.value()))
            return false;
    }
    return true;
}

bool ScopeWalk::WorkStore()
{
    const QString path = pathOf(currentFolder());
    const QString store = storeOfWalk(
        path, u"WorkStore"_s, u"Error while getting the folderpath (Procedure: WorkStore)."_s);
    if (store.isEmpty())
        return false;
    return WorkSubFolders(store, GetTopFolder(store));
}

bool ScopeWalk::WorkOutlook()
{
    const auto session = mApplication ? valueOrEmpty(mApplication->Session()) : nullptr;
    const auto tops = session ? valueOrEmpty(session->Folders()) : nullptr;
    if (!tops)
        return false;
    const int count = valueOrEmpty(tops->Count());
    for (int index = 1; index <= count; ++index) {
        const auto top = valueOrEmpty(tops->Item(index));
        if (top && !WorkSubFolders(valueOrEmpty(top->Name()), top))
            return false;
    }
    return true;
}

bool ScopeWalk::WorkItem(const host::ItemPtr &item, const QString &storeName)
{
    if (storeName.trimmed().isEmpty() || !item)
        return true;
    const SettingsSnapshot snapshot;
    RunState &state = run();
    if (isContact(item)) {
        Procedure proc(u"basChange1.WorkItem"_s);
        mProgress.processEvents();
        const auto parent = valueOrEmpty(item->Parent());
        mProgress.setStoreLine(
            QString(byLanguage(mLanguage, u"Speicher: "_s, u"Store: "_s) + storeName).left(40));
        mProgress.setFolderLine(QString(byLanguage(mLanguage, u"Ordner: "_s, u"Folder: "_s) +
                                        (parent ? valueOrEmpty(parent->Name()) : QString()))
                                    .left(40));
        mProgress.setContactLine(QString(byLanguage(mLanguage, u"Kontakt: "_s, u"Contact: "_s) +
                                         valueOrEmpty(item->Subject()))
                                     .left(60));
        ++state.lngVisited;

        bool handOn = true;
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
        if (handOn && CheckCategories(valueOrEmpty(item->Categories()))) {
            const auto contact = std::dynamic_pointer_cast<host::ContactItem>(item);
            if (contact) {
                const ContactChange change = mChange(contact, storeName);
                // A write that failed ends the walk whatever the reporter answers: the next
                // contact would meet the same disk, and nothing unwritten may be counted.
                if (change.hasFailed()) {
                    mFailure = change.failure();
                    ignoreFailure(proc.endsOn(change.failure()));
                    return false;
                }
                if (!change)
                    return false;
            }
        }
    }
    mProgress.processEvents();
    if (state.lngVisited > 0 && state.lngVisited <= mProgress.maximum())
        mProgress.setValue(state.lngVisited);
    mProgress.setProcessLine(progressText(state.lngVisited, mProgress.maximum(), state.lngChanged,
                                          GetBoolSetting(Key::Preview), mLanguage));
    return true;
}

} // namespace quillmend
