/*
 * Opens, creates and extends a host profile and its SQLite-backed stores, and answers the host's
 * namespace calls over them. open loads the Profile, derives the StoreFile access from the purpose
 * and the read-only reason, and opens each listed store with the default one first. create builds
 * a new profile in a build folder through createIn and then puts it in place. Lookups by entry ID
 * walk the stores in order, and folderObject and itemObject wrap rows in host objects that share
 * this session. Default-folder entry IDs come from the default store's meta table and are cached,
 * and item-add events are kept per store ID and folder ID.
 */
#include "store/storesession.h"

#include "core/host/hosterror.h"
#include "core/safefile.h"
#include "store/buildfolder.h"
#include "store/remotestore.h"
#include "store/storefolder.h"
#include "store/storeinspector.h"
#include "store/storeitem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// Keys of the meta table rows where createIn records each default folder's entry ID and
// defaultFolderRow reads it back.
const QString defaultContactsKey = u"default_contacts"_s;
const QString defaultCalendarKey = u"default_calendar"_s;
const QString defaultDeletedKey = u"default_deleted_items"_s;

// DeletedItems, like any value the switch does not name, falls through to the deleted-items key.
QString defaultFolderKey(host::DefaultFolder kind)
{
    switch (kind) {
    case host::DefaultFolder::Contacts:
        return defaultContactsKey;
    case host::DefaultFolder::Calendar:
        return defaultCalendarKey;
    case host::DefaultFolder::DeletedItems:
        break;
    }
    return defaultDeletedKey;
}

struct DefaultNames
{
    QString store;
    QString contacts;
    QString calendar;
    QString deletedItems;
};

// Only languageId 1031 gets the German names. Every other ID, including the CreateOptions default
// of 1033, gets the English ones.
DefaultNames defaultNames(int languageId)
{
    if (languageId == 1031)
        return {u"Persönliche Ordner"_s, u"Kontakte"_s, u"Kalender"_s, u"Gelöschte Objekte"_s};
    return {u"Personal Folders"_s, u"Contacts"_s, u"Calendar"_s, u"Deleted Items"_s};
}

// Only a syncMode equal to "normal", ignoring case, gives Normal. Any other text, the empty string
// included, gives Full.
StoreFile::Sync syncOf(const Profile &profile)
{
    return profile.syncMode.compare(u"normal"_s, Qt::CaseInsensitive) == 0 ? StoreFile::Sync::Normal
                                                                           : StoreFile::Sync::Full;
}

// saveProfile calls this again, so mRules always follows the profile that was last saved.
PropertyRules rulesOf(const Profile &profile)
{
    return PropertyRules(profile.versionText, profile.nameParserStyle, profile.defaultFileAsOrder);
}

} // namespace

// The read-only check runs before any store is touched. A Changes request on a read-only profile
// fails without opening a file, while the other purposes go on with ReadOnly access.
Result<std::shared_ptr<StoreSession>> StoreSession::open(const QString &directory, Purpose purpose)
{
    Result<Profile> profile = Profile::load(directory);
    if (!profile)
        return profile.error();
    const QString readOnly = profile->readOnlyReason();
    if (!readOnly.isEmpty() && purpose == Purpose::Changes)
        return Error{ErrorKind::WriteFailed,
                     u"The profile %1 is read-only (%2); its contacts can be read, listed, "
                     "previewed and exported, but not changed or imported."_s.arg(
                         profile->directory, readOnly)};
    // Uses new because the constructor is private. The session must be owned by a shared_ptr
    // before any folder or item is made, since those objects call shared_from_this.
    std::shared_ptr<StoreSession> session(new StoreSession);
    session->mProfile = std::move(*profile);
    session->mRules = rulesOf(session->mProfile);
    // A read-only profile overrides every purpose. On a writable profile, ChangesWherePossible
    // opens ReadWrite just as Changes does.
    const StoreFile::Access access = [&] {
        if (!readOnly.isEmpty())
            return StoreFile::Access::ReadOnly;
        switch (purpose) {
        case Purpose::Reading:
            return StoreFile::Access::Reading;
        case Purpose::BriefReading:
            return StoreFile::Access::BriefReading;
        case Purpose::Changes:
        case Purpose::ChangesWherePossible:
            break;
        }
        return StoreFile::Access::ReadWrite;
    }();
    // On failure the session is dropped, and with it any stores that had already been opened.
    if (Status status = session->openStores(access); !status)
        return status.error();
    return session;
}

// Example: stores {b, a, a} with default a become {a, b}. removeAll drops every copy of the
// default, and a default missing from the list is still put first. The result is written back to
// mProfile.stores in memory only, so defaultStore() and storeAt(0) always mean the default store.
Status StoreSession::openStores(StoreFile::Access access)
{
    // The default store first, so that it is the first top folder as in the host.
    QStringList order = mProfile.stores;
    order.removeAll(mProfile.defaultStore);
    order.prepend(mProfile.defaultStore);
    mProfile.stores = order;
    for (const QString &fileName : order) {
        // The first store that fails to open ends the loop with its error.
        Result<std::unique_ptr<StoreFile>> store =
            StoreFile::open(mProfile.storePath(fileName), syncOf(mProfile), access);
        if (!store)
            return store.error();
        mStores.push_back(std::move(*store));
    }
    return {};
}

// directory serves only to pick a store file name that is free at the final place. It is then
// replaced by buildFolder, so that storePath, save and open all work inside the build folder.
Result<std::shared_ptr<StoreSession>> StoreSession::createIn(const QString &buildFolder,
                                                             const QString &directory,
                                                             const CreateOptions &options)
{
    const DefaultNames names = defaultNames(options.languageId);
    Profile profile;
    // The store's file name is chosen free where it will stay.
    profile.directory = directory;
    profile.versionText = options.versionText;
    profile.languageId = options.languageId;
    profile.nameParserStyle = options.nameParserStyle;
    profile.categoryMasterList = options.categoryMasterList;
    const QString storeName = options.storeName.isEmpty() ? names.store : options.storeName;
    profile.defaultStore = profile.newStoreFileName(storeName);
    profile.stores = {profile.defaultStore};
    profile.directory = buildFolder;

    Result<std::unique_ptr<StoreFile>> store =
        StoreFile::create(profile.storePath(profile.defaultStore), storeName);
    if (!store)
        return store.error();
    const Result<FolderRow> top = (*store)->topFolder();
    if (!top)
        return top.error();
    SqliteDatabase &db = (*store)->database();
    // Each default folder is added under the top folder with its message class, and its entry ID
    // is stored in meta under its key. RETURNING makes the insert yield a value that scalar can
    // report.
    for (const auto &[key, name, messageClass] :
         {std::tuple{defaultDeletedKey, names.deletedItems, u"IPM.Note"_s},
          std::tuple{defaultCalendarKey, names.calendar, u"IPM.Appointment"_s},
          std::tuple{defaultContactsKey, names.contacts, u"IPM.Contact"_s}}) {
        const Result<FolderRow> folder = (*store)->addFolder(top->id, name, messageClass);
        if (!folder)
            return folder.error();
        const Result<QVariant> stored = db.scalar(
            u"INSERT INTO meta(key, value) VALUES (?, ?) RETURNING key"_s, {key, folder->entryId});
        if (!stored)
            return stored.error();
    }
    // Destroys the StoreFile before the profile is saved and reopened, so the reopen below holds
    // the only handle on the file.
    store->reset();
    if (Status status = profile.save(); !status)
        return status.error();
    // Reopens with the default purpose, Changes, from the build folder, whose saved profile lists
    // the one new store.
    return open(buildFolder);
}

Result<std::shared_ptr<StoreSession>>
StoreSession::create(const QString &directory, const CreateOptions &options, const Filling &fill)
{
    // An existing profile is refused before anything is made or removed.
    if (Profile::exists(directory))
        return Error{
            ErrorKind::WriteFailed,
            u"There is a host profile in %1 already; it is left as it is."_s.arg(directory)};
    const QString absolute = QDir(directory).absolutePath();
    const QString parent = QFileInfo(absolute).absolutePath();
    if (Status made = SafeFile::makePrivatePath(parent); !made)
        return made.error();
    // The profile is made whole in a folder of its own and put in its place in one step, so
    // that a failure or a kill leaves no profile and no store (and the next attempt removes
    // what a killed one left). A folder that holds files already, or that is a mount point,
    // cannot be replaced that way: there the build happens inside it and its files are moved
    // up, the profile's own file last.
    const QFileInfo target(absolute);
    struct stat folderStat
    {};
    struct stat parentStat
    {};
    // The st_dev comparison is what catches a mount point, because its device differs from its
    // parent's. If either stat call fails, the folder counts as not replaceable and the build
    // happens inside it.
    const bool beside =
        !target.exists() || (target.isDir() && !target.isSymLink() &&
                             QDir(absolute).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                    QDir::NoDotAndDotDot) &&
                             ::stat(QFile::encodeName(absolute).constData(), &folderStat) == 0 &&
                             ::stat(QFile::encodeName(parent).constData(), &parentStat) == 0 &&
                             folderStat.st_dev == parentStat.st_dev);
    // When beside is true, builds are made and left-over ones are searched next to the target
    // under its own file name. Otherwise this happens inside the target under "profile".
    const QString buildParent = beside ? parent : absolute;
    const QString prefix = beside ? target.fileName() : u"profile"_s;
    BuildFolder::removeAbandoned(buildParent, prefix);
    Result<BuildFolder> build = BuildFolder::make(buildParent, prefix);
    if (!build)
        return build.error();
    QStringList files;
    {
        // The session lives only inside this block. files is filled from it before it is
        // destroyed, because only the session knows the final list of stores.
        Result<std::shared_ptr<StoreSession>> session = createIn(build->path(), absolute, options);
        if (!session)
            return session.error();
        // An empty fill skips this step. A failing fill returns before anything is placed, so the
        // target never receives a partial profile.
        if (fill) {
            if (Status filled = fill(**session); !filled)
                return filled.error();
        }
        files = (*session)->profile().stores;
        files.append(Profile::FileName.toString());
    }
    // Every store is closed now: its log is in its file, and nothing holds the old path.
    const Status placed = beside ? build->placeAs(absolute) : build->moveInto(absolute, files);
    if (!placed)
        return placed.error();
    // Reopens from the final path, so the returned session's stores point at the placed files and
    // not into the build folder.
    return open(absolute);
}

Result<host::FolderPtr> StoreSession::addStore(const QString &displayName)
{
    // A blank name, or one that contains a backslash, is rejected before anything on disk is
    // touched.
    if (displayName.trimmed().isEmpty() || displayName.contains(u'\\'))
        return host::operationFailed(u"\"%1\" is not a usable store name."_s.arg(displayName));
    // Works on a copy, so mProfile changes only after the new store has opened.
    Profile profile = mProfile;
    const QString fileName = profile.newStoreFileName(displayName);
    const QString path = profile.storePath(fileName);
    // Made whole beside the profile first: a failure or a kill leaves no store the profile
    // does not list (what a killed attempt left is removed by the next one).
    BuildFolder::removeAbandoned(profile.directory, u"store"_s);
    Result<BuildFolder> build = BuildFolder::make(profile.directory, u"store"_s);
    if (!build)
        return build.error();
    {
        // The created StoreFile is destroyed at the end of this block, so the file is closed
        // before it is moved out of the build folder.
        Result<std::unique_ptr<StoreFile>> made =
            StoreFile::create(build->filePath(fileName), displayName, syncOf(profile));
        if (!made)
            return made.error();
    }
    if (Status moved = build->moveInto(profile.directory, {fileName}); !moved)
        return moved.error();
    profile.stores.append(fileName);
    // If the profile with the new store cannot be saved, the moved file is removed, because the
    // profile on disk does not list it.
    if (Status status = profile.save(); !status) {
        removeStoreFiles(path);
        return status.error();
    }
    Result<std::unique_ptr<StoreFile>> store = StoreFile::open(path, syncOf(profile));
    // When the new store cannot be opened, the old profile is saved back, and the file is removed
    // only if that save succeeds. If the save fails, the file stays, since the profile on disk
    // still lists it.
    if (!store) {
        // The profile as it was, and no store: the addition did not happen.
        if (mProfile.save())
            removeStoreFiles(path);
        return store.error();
    }
    mProfile = std::move(profile);
    const Result<FolderRow> top = (*store)->topFolder();
    if (!top)
        return top.error();
    mStores.push_back(std::move(*store));
    return folderObject(*mStores.back(), *top);
}

// Writes to disk first and updates mProfile and mRules only on success, so a failed save leaves
// the session as it was.
Status StoreSession::saveProfile(const Profile &profile)
{
    if (Status status = profile.save(); !status)
        return status;
    mProfile = profile;
    mRules = rulesOf(mProfile);
    return {};
}

// The collection is handed a non-const shared owner of this session, so it can keep the session
// alive.
Result<std::shared_ptr<host::FolderCollection>> StoreSession::Folders() const
{
    auto self = std::const_pointer_cast<StoreSession>(shared_from_this());
    return std::shared_ptr<host::FolderCollection>(
        std::make_shared<StoreFolderCollection>(self, nullptr, 0));
}

// openStores always puts the default store first, so once open has succeeded mStores holds at
// least this one store.
StoreFile &StoreSession::defaultStore() const
{
    return *mStores.front();
}

// Store IDs compare ignoring case. Returns null when no store matches.
StoreFile *StoreSession::storeById(const QString &storeId) const
{
    for (const auto &store : mStores) {
        if (store->storeId().compare(storeId, Qt::CaseInsensitive) == 0)
            return store.get();
    }
    return nullptr;
}

// Each kind's entry ID is read from meta once and then cached. operator[] first inserts an empty
// string, so a failed read leaves it empty and the next call reads again. The folder row is looked
// up on every call, so a folder that no longer exists is reported as not found.
Result<FolderRow> StoreSession::defaultFolderRow(host::DefaultFolder kind) const
{
    StoreFile &store = defaultStore();
    QString &entryId = mDefaultFolderEntryIds[kind];
    if (entryId.isEmpty()) {
        const Result<QVariant> stored = store.database().scalar(
            u"SELECT value FROM meta WHERE key = ?"_s, {defaultFolderKey(kind)});
        if (!stored)
            return stored.error();
        entryId = stored->toString();
    }
    const Result<std::optional<FolderRow>> row = store.folderByEntryId(entryId);
    if (!row)
        return row.error();
    if (!*row)
        return host::notFound(u"default folder %1"_s.arg(int(kind)));
    return **row;
}

Result<host::FolderPtr> StoreSession::GetDefaultFolder(host::DefaultFolder kind) const
{
    const Result<FolderRow> row = defaultFolderRow(kind);
    if (!row)
        return row.error();
    return folderObject(defaultStore(), *row);
}

// The session itself is handed out as the MAPI object.
Result<std::shared_ptr<host::MapiObject>> StoreSession::MAPIOBJECT() const
{
    return std::shared_ptr<host::MapiObject>(
        std::const_pointer_cast<StoreSession>(shared_from_this()));
}

// With an empty storeId every store is searched in order, and the first match wins. A read error
// in any store ends the search with that error, even if a later store would have matched.
Result<host::FolderPtr> StoreSession::GetFolderFromID(const QString &entryId,
                                                      const QString &storeId) const
{
    for (const auto &store : mStores) {
        if (!storeId.isEmpty() && store->storeId().compare(storeId, Qt::CaseInsensitive) != 0)
            continue;
        const Result<std::optional<FolderRow>> row = store->folderByEntryId(entryId);
        if (!row)
            return row.error();
        if (*row)
            return folderObject(*store, **row);
    }
    return host::notFound(entryId);
}

Result<host::ItemPtr> StoreSession::GetItemFromID(const QString &entryId,
                                                  const QString &storeId) const
{
    for (const auto &store : mStores) {
        if (!storeId.isEmpty() && store->storeId().compare(storeId, Qt::CaseInsensitive) != 0)
            continue;
        Result<std::optional<ItemRecord>> record = store->itemByEntryId(entryId);
        if (!record)
            return record.error();
        if (*record)
            return itemObject(*store, std::move(**record));
    }
    return host::notFound(entryId);
}

// Decided only by whether the profile names a CardDAV account for the store's file name.
bool StoreSession::isRemoteCache(const StoreFile &store) const
{
    return mProfile.cardDavAccountOf(QFileInfo(store.path()).fileName()) != nullptr;
}

// An attached remote always wins. A store that has a CardDAV account but no attached remote is an
// error. A local store gives a null pointer inside a successful Result.
Result<RemoteStore *> StoreSession::remoteOf(const StoreFile &store) const
{
    if (const auto found = mRemotes.find(&store); found != mRemotes.end())
        return found->second.get();
    const QString fileName = QFileInfo(store.path()).fileName();
    if (const CardDavAccount *account = mProfile.cardDavAccountOf(fileName))
        return Error{ErrorKind::WriteFailed,
                     u"The address books of %1 (user %2) can only be changed while connected to "
                     u"their server; this cache is not."_s.arg(account->url, account->user)};
    return static_cast<RemoteStore *>(nullptr);
}

// Keyed by the StoreFile's address, which stays fixed because mStores holds unique_ptrs. A second
// call for the same store replaces the first remote.
void StoreSession::attachRemote(const StoreFile &store, std::shared_ptr<RemoteStore> remote)
{
    mRemotes[&store] = std::move(remote);
}

StoreFile *StoreSession::storeByFileName(const QString &fileName) const
{
    for (const auto &store : mStores) {
        if (QFileInfo(store->path()).fileName() == fileName)
            return store.get();
    }
    return nullptr;
}

host::FolderPtr StoreSession::folderObject(StoreFile &store, const FolderRow &row) const
{
    auto self = std::const_pointer_cast<StoreSession>(shared_from_this());
    return std::make_shared<StoreFolder>(self, store, row);
}

// Contacts and appointments get their own classes. Mail, distribution lists and any other class
// fall back to StoreGenericItem. Each item gets a fresh ItemState that shares ownership of this
// session.
host::ItemPtr StoreSession::itemObject(StoreFile &store, ItemRecord record,
                                       std::optional<FolderRow> walkFolder) const
{
    auto state = std::make_shared<ItemState>();
    state->session = std::const_pointer_cast<StoreSession>(shared_from_this());
    state->store = &store;
    state->record = std::move(record);
    state->walkFolder = std::move(walkFolder);
    switch (state->record.itemClass) {
    case host::ItemClass::Contact:
        return std::make_shared<StoreContactItem>(std::move(state));
    case host::ItemClass::Appointment:
        return std::make_shared<StoreAppointmentItem>(std::move(state));
    case host::ItemClass::Mail:
    case host::ItemClass::DistributionList:
        break;
    }
    return std::make_shared<StoreGenericItem>(std::move(state));
}

// The record carries only the folder and the class, so the item has no stored row yet and all its
// other fields keep ItemRecord's defaults.
host::ItemPtr StoreSession::newItem(StoreFile &store, qint64 folderId, host::ItemClass kind) const
{
    ItemRecord record;
    record.folderId = folderId;
    record.itemClass = kind;
    return itemObject(store, std::move(record));
}

// A substring test on the upper-cased class, so "IPM.Contact.Custom" and "ipm.contact" both give
// Contact. A class with neither marker, including an empty one, gives Mail.
host::ItemClass StoreSession::kindOfFolder(const QString &messageClass)
{
    const QString upper = messageClass.toUpper();
    if (upper.contains(u"IPM.CONTACT"_s))
        return host::ItemClass::Contact;
    if (upper.contains(u"IPM.APPOINTMENT"_s))
        return host::ItemClass::Appointment;
    return host::ItemClass::Mail;
}

// ItemType::Contact, and any value the switch does not name, gives Contact.
host::ItemClass StoreSession::classOf(host::ItemType type)
{
    switch (type) {
    case host::ItemType::Appointment:
        return host::ItemClass::Appointment;
    case host::ItemType::DistributionList:
        return host::ItemClass::DistributionList;
    case host::ItemType::Mail:
        return host::ItemClass::Mail;
    case host::ItemType::Contact:
        break;
    }
    return host::ItemClass::Contact;
}

// The event is created on first request, keyed by store ID and folder ID, so every later caller
// for the same folder gets the same event object.
host::HostEvent<host::ItemPtr> &StoreSession::itemAddEvent(const StoreFile &store,
                                                           qint64 folderId) const
{
    auto &event = mItemAddEvents[{store.storeId(), folderId}];
    if (!event)
        event = std::make_unique<host::HostEvent<host::ItemPtr>>();
    return *event;
}

// Only looks the event up and never creates it. The item object is built only when the event has
// handlers, so an arrival that nobody watches costs nothing.
void StoreSession::announceArrival(StoreFile &store, const ItemRecord &record) const
{
    const auto found = mItemAddEvents.find({store.storeId(), record.folderId});
    if (found == mItemAddEvents.end() || !found->second->hasHandlers())
        return;
    found->second->raise(itemObject(store, record));
}

} // namespace quillmend::store
