#pragma once

#include "core/host/event.h"
#include "core/host/namespace.h"
#include "store/profile.h"
#include "store/propertyrules.h"
#include "store/sqlite/storefile.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace quillmend {
class DialogService;
}

namespace quillmend::store {

class RemoteStore;
class StoreInspectorCollection;

// The host's session over one profile: its stores, its default folders, the events of its
// folders and the forms that are open. It is also what the host hands the secure session as
// its `MAPIOBJECT`.
class StoreSession final : public host::Namespace,
                           public host::MapiObject,
                           public std::enable_shared_from_this<StoreSession>
{
public:
    struct CreateOptions
    {
        QString storeName; // empty: by the language
        QString versionText = QStringLiteral("15.0.0.0");
        int languageId = 1033;
        QString nameParserStyle = QStringLiteral("E");
        QString categoryMasterList;
    };

    // What a profile is opened for. Changes: a profile this process cannot write is refused
    // with a message that says it is read-only. ChangesWherePossible: such a profile is opened
    // with its stores read-only, so that nothing is made in its folder; a writable one as for
    // changes. Reading: the same for a read-only profile; on a writable one the stores are
    // opened for reading only (StoreFile::Access::Reading), so that a command that only
    // reads spends no sync of the disk on marking them in use. BriefReading: as Reading, for
    // a read of moments that reads all it needs before it shows any of it and then closes the
    // profile (StoreFile::Access::BriefReading).
    enum class Purpose
    {
        Changes,
        ChangesWherePossible,
        Reading,
        BriefReading,
    };

    // Opens a profile and every store it lists; the first store that cannot be opened ends
    // the attempt with its message.
    [[nodiscard]] static Result<std::shared_ptr<StoreSession>>
    open(const QString &directory, Purpose purpose = Purpose::Changes);
    // What is put into a new profile before it is put in its place (the stores are closed
    // when it returns): a failure leaves no profile.
    using Filling = std::function<Status(StoreSession &)>;
    // Makes a new profile with its default store (a top folder with Contacts, Calendar and
    // Deleted Items, named in the profile's language), and what `fill` adds, all at once:
    // on a failure or a kill there is no profile and no store. An existing profile is not
    // touched.
    [[nodiscard]] static Result<std::shared_ptr<StoreSession>>
    create(const QString &directory, const CreateOptions &options, const Filling &fill = {});

    // host::Namespace
    [[nodiscard]] Result<std::shared_ptr<host::FolderCollection>> Folders() const override;
    [[nodiscard]] Result<host::FolderPtr> GetDefaultFolder(host::DefaultFolder kind) const override;
    [[nodiscard]] Result<std::shared_ptr<host::MapiObject>> MAPIOBJECT() const override;
    [[nodiscard]] Result<host::FolderPtr>
    GetFolderFromID(const QString &entryId, const QString &storeId = {}) const override;
    [[nodiscard]] Result<host::ItemPtr> GetItemFromID(const QString &entryId,
                                                      const QString &storeId = {}) const override;

    // A further store in the profile, with its top folder named as given; on a failure the
    // profile is as it was and no new file is left.
    [[nodiscard]] Result<host::FolderPtr> addStore(const QString &displayName);

    [[nodiscard]] const Profile &profile() const { return mProfile; }
    [[nodiscard]] Status saveProfile(const Profile &profile);
    [[nodiscard]] const PropertyRules &rules() const { return mRules; }
    [[nodiscard]] int storeCount() const { return int(mStores.size()); }
    [[nodiscard]] StoreFile &storeAt(int index) const { return *mStores.at(size_t(index)); }
    [[nodiscard]] StoreFile *storeById(const QString &storeId) const;
    [[nodiscard]] StoreFile &defaultStore() const;

    [[nodiscard]] host::FolderPtr folderObject(StoreFile &store, const FolderRow &row) const;
    // `walkFolder`: the item's folder, when the caller has it at hand (see ItemState).
    [[nodiscard]] host::ItemPtr itemObject(StoreFile &store, ItemRecord record,
                                           std::optional<FolderRow> walkFolder = {}) const;
    // An unsaved item of the given kind that will be stored in the given folder.
    [[nodiscard]] host::ItemPtr newItem(StoreFile &store, qint64 folderId,
                                        host::ItemClass kind) const;
    [[nodiscard]] Result<FolderRow> defaultFolderRow(host::DefaultFolder kind) const;
    [[nodiscard]] static host::ItemClass kindOfFolder(const QString &messageClass);
    [[nodiscard]] static host::ItemClass classOf(host::ItemType type);

    [[nodiscard]] host::HostEvent<host::ItemPtr> &itemAddEvent(const StoreFile &store,
                                                               qint64 folderId) const;
    // Tells the watchers of a folder that an item arrived there.
    void announceArrival(StoreFile &store, const ItemRecord &record) const;

    // Whether the store is the local cache of an account on a CardDAV server.
    [[nodiscard]] bool isRemoteCache(const StoreFile &store) const;
    // The server a cached store writes to: null for a local store; an error for a cache
    // whose server is not connected, since its items may not change in the cache alone.
    [[nodiscard]] Result<RemoteStore *> remoteOf(const StoreFile &store) const;
    void attachRemote(const StoreFile &store, std::shared_ptr<RemoteStore> remote);
    [[nodiscard]] StoreFile *storeByFileName(const QString &fileName) const;

    // The forms of the application that runs over this session; null without one.
    [[nodiscard]] std::shared_ptr<StoreInspectorCollection> inspectors() const
    {
        return mInspectors.lock();
    }
    void setInspectors(const std::shared_ptr<StoreInspectorCollection> &inspectors)
    {
        mInspectors = inspectors;
    }

    // Where the host's own dialogs (an item's category dialog) are shown: the dialogs of the
    // program that runs over this session, asked each time since the program may change them.
    // None, or none answered: such a dialog chooses nothing.
    using DialogsSource = std::function<DialogService *()>;
    [[nodiscard]] DialogService *dialogs() const { return mDialogs ? mDialogs() : nullptr; }
    void setDialogs(DialogsSource dialogs) { mDialogs = std::move(dialogs); }

private:
    [[nodiscard]] static Result<std::shared_ptr<StoreSession>>
    createIn(const QString &buildFolder, const QString &directory, const CreateOptions &options);
    StoreSession() = default;
    [[nodiscard]] Status openStores(StoreFile::Access access);

    Profile mProfile;
    PropertyRules mRules{QString(), QString()};
    std::vector<std::unique_ptr<StoreFile>> mStores;
    // The entry IDs of the default folders, which the default store records once when it is
    // made; read on first use. A new contact asks for its folder every time.
    mutable std::map<host::DefaultFolder, QString> mDefaultFolderEntryIds;
    mutable std::map<std::pair<QString, qint64>, std::unique_ptr<host::HostEvent<host::ItemPtr>>>
        mItemAddEvents;
    std::weak_ptr<StoreInspectorCollection> mInspectors;
    DialogsSource mDialogs;
    std::map<const StoreFile *, std::shared_ptr<RemoteStore>> mRemotes;
};

} // namespace quillmend::store
