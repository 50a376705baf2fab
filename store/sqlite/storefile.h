#pragma once

#include "core/error.h"
#include "store/sqlite/itemrecord.h"
#include "store/sqlite/sqlitedatabase.h"
#include "store/sqlite/storeopenmark.h"
#include "store/sqlite/storeschema.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillmend::store {

struct FolderRow
{
    qint64 id = 0;
    qint64 parentId = 0; // 0 for the top folder
    QString name;
    QString messageClass;
    QString entryId;
};

// One store: a SQLite file (write-ahead log) holding a folder tree and its items. The file
// carries the application's id and a schema version; a file that is not a store, is damaged
// or was made by a newer schema is refused with a message naming it, and left as it is.
// Opening takes the same time whatever the store's size: the file's integrity is checked
// only after it was not closed cleanly and before its layout is upgraded, or when asked.
class StoreFile
{
public:
    // See StoreSchema.
    static constexpr int SchemaVersion = StoreSchema::Version;
    // What the write-ahead log is cut back to after it has been checkpointed, in bytes.
    static constexpr qint64 JournalSizeLimit = 4 * 1024 * 1024;

    // Full: each commit is synced to the disk before Save returns (durable). Normal: a commit
    // is atomic and survives the process, but the last ones may be lost with the machine.
    enum class Sync
    {
        Full,
        Normal,
    };

    // Quick: the pages and records are sound (quick_check). Full: the indexes agree with
    // their tables as well (integrity_check), which reads the whole file more than once.
    enum class Check
    {
        Quick,
        Full,
    };

    // Which check the opening of this store ran.
    enum class OpenCheck
    {
        None,
        AfterUncleanClose,
        BeforeUpgrade,
    };

    ~StoreFile();
    StoreFile(const StoreFile &) = delete;
    StoreFile &operator=(const StoreFile &) = delete;

    [[nodiscard]] static Result<std::unique_ptr<StoreFile>>
    create(const QString &path, const QString &displayName, Sync sync = Sync::Full);
    // ReadOnly: a store of a profile that cannot be written; every write of it fails. One of
    // an older layout is read through an upgraded copy in memory (see upgradePending).
    // Reading: a writable store opened by whoever only reads it. It is opened as for writing
    // (its write-ahead log needs its -wal and -shm files) and checked after an unclean close
    // like any other, but it does not mark the store in use, and every write of it fails.
    // BriefReading: as Reading, for a read of moments that never waits on its caller (all is
    // read before any of it is shown). A store that nobody else uses and whose log is empty is
    // then read straight from its file, and whoever opens it meanwhile waits until it is
    // closed again.
    enum class Access
    {
        ReadWrite,
        ReadOnly,
        Reading,
        BriefReading,
    };

    [[nodiscard]] static Result<std::unique_ptr<StoreFile>>
    open(const QString &path, Sync sync = Sync::Full, Access access = Access::ReadWrite);

    // What the check finds in the store file at `path`, one line a problem; empty when it is
    // sound. Only opens the file to read it, so a store that no longer opens can be checked,
    // and writes nothing, so that one in a read-only folder or on a full disk can be. An
    // error says that the store could not be checked, and why; it is no finding of damage.
    [[nodiscard]] static Result<QStringList> check(const QString &path, Check depth);

    [[nodiscard]] OpenCheck openCheck() const { return mOpenCheck; }
    // A store of an older layout opened read-only is read through a copy in memory that was
    // brought up to this layout; its file is upgraded when it is next opened for writing.
    [[nodiscard]] bool upgradePending() const { return mUpgradePending; }
    [[nodiscard]] const QString &storeId() const { return mStoreId; }
    [[nodiscard]] const QString &path() const { return mDatabase->path(); }
    [[nodiscard]] Result<QString> displayName() const;

    [[nodiscard]] Result<FolderRow> topFolder() const;
    [[nodiscard]] Result<FolderRow> folder(qint64 id) const;
    [[nodiscard]] Result<std::optional<FolderRow>> folderByEntryId(const QString &entryId) const;
    // In the order they were made.
    [[nodiscard]] Result<QList<FolderRow>> childFolders(qint64 parentId) const;
    [[nodiscard]] Result<FolderRow> addFolder(qint64 parentId, const QString &name,
                                              const QString &messageClass);
    [[nodiscard]] Status renameFolder(qint64 id, const QString &name);
    // With its subfolders and items.
    [[nodiscard]] Status deleteFolder(qint64 id);

    // The items of a folder, optionally only those starting at a given time.
    [[nodiscard]] Result<int> itemCount(qint64 folderId,
                                        const std::optional<QDateTime> &start = {}) const;
    [[nodiscard]] Result<int> itemCountOf(qint64 folderId, host::ItemClass kind) const;
    // At most `limit` items of a folder after the given row, in row order. The query ends
    // before the items are returned, so that no read stays open while the caller writes:
    // an open read would keep the write-ahead log from being checkpointed.
    [[nodiscard]] Result<QList<ItemRecord>> itemPage(qint64 folderId,
                                                     const std::optional<QDateTime> &start,
                                                     qint64 afterRowId, int limit) const;
    [[nodiscard]] static Result<ItemRecord> readItem(const SqliteStatement &row);
    [[nodiscard]] Result<std::optional<ItemRecord>> itemByEntryId(const QString &entryId) const;
    [[nodiscard]] Result<std::optional<ItemRecord>> itemByRowId(qint64 rowId) const;

    // Inserts or updates the item in one transaction; a new item gets its row and entry ID.
    [[nodiscard]] Status saveItem(ItemRecord &record);
    // How a save of an item that was read before ended.
    enum class SaveOutcome
    {
        Saved,
        ChangedSince, // the store holds a newer version; nothing was written
    };
    // Updates an item read before, in one transaction, only while the store holds it as it was
    // read: `readStamp` is the stored form of its time of the last change when it was read
    // (ItemRecord::storedStamp). Each save through here stores a time later than the one
    // before, even within the same millisecond, so an item whose stored time differs was
    // saved since by someone else: another process, or another object of the same item. It
    // is left as it is then. An item deleted since is not found.
    [[nodiscard]] Result<SaveOutcome> saveItemAsRead(ItemRecord &record, const QString &readStamp);
    [[nodiscard]] Status deleteItem(qint64 rowId);

    // While a run is journaled, each save of an item that is stored already journals the old
    // values it overwrites, in the save's transaction; 0 ends it.
    void journalSavesFor(qint64 runId) { mJournalRun = runId; }
    [[nodiscard]] qint64 journaledRun() const { return mJournalRun; }

    // Reads the item with the entry ID, lets `rewrite` decide what to store instead (nothing:
    // the item stays as it is; the item is absent when it no longer exists) and stores that,
    // all in one transaction, so that no other writer comes in between. True when it stored.
    using Rewrite = std::function<std::optional<ItemRecord>(const std::optional<ItemRecord> &)>;
    [[nodiscard]] Result<bool> rewriteItem(const QString &entryId, const Rewrite &rewrite);

    // Several saves in one transaction (used by bulk loading); nests nothing.
    [[nodiscard]] Status beginBulk();
    [[nodiscard]] Status endBulk();

    [[nodiscard]] SqliteDatabase &database() { return *mDatabase; }

    // Where the upgrade of the store at `storePath` keeps the old file until it has committed.
    [[nodiscard]] static QString upgradeCopyPath(const QString &storePath);

    [[nodiscard]] static QString newEntryId();
    [[nodiscard]] static QString storedDateTime(const QDateTime &value);

private:
    explicit StoreFile(std::unique_ptr<SqliteDatabase> database)
        : mDatabase(std::move(database))
    {}
    [[nodiscard]] Status configure(Sync sync);
    // The store's schema version, after making sure the file is a store this version reads.
    [[nodiscard]] Result<int> validate();
    [[nodiscard]] Status readStoreId();
    // Refuses a store whose check finds problems.
    [[nodiscard]] Status checkBeforeUse(OpenCheck reason);
    // Brings a store of an older schema up to this one, in one transaction.
    [[nodiscard]] Status upgrade(int schemaVersion);
    // The same for a store that cannot be written: its connection is replaced by an upgraded
    // copy in memory, and the file stays as it is.
    [[nodiscard]] Status upgradeInMemory(int schemaVersion);
    [[nodiscard]] Status writeItem(ItemRecord &record);
    // writeItem, journaled when a run is.
    [[nodiscard]] Status writeJournaledItem(ItemRecord &record);

    std::unique_ptr<SqliteDatabase> mDatabase;
    std::unique_ptr<StoreOpenMark> mOpenMark;
    OpenCheck mOpenCheck = OpenCheck::None;
    QString mStoreId;
    bool mInBulk = false;
    bool mUpgradePending = false;
    qint64 mJournalRun = 0;
};

} // namespace quillmend::store
