#include "store/itemstate.h"

#include "core/host/hosterror.h"
#include "store/remotestore.h"
#include "store/storefolder.h"
#include "store/storesession.h"

using namespace Qt::StringLiterals;

namespace quillmend::store {

Result<QVariant> ItemState::read(const QString &name) const
{
    if (deleted)
        return host::notFound(record.entryId);
    return session->rules().read(record, name);
}

host::ContactTexts ItemState::contactTexts() const
{
    if (deleted)
        return {};
    return session->rules().contactTexts(record);
}

Status ItemState::write(const QString &name, const QVariant &value)
{
    if (deleted)
        return host::notFound(record.entryId);
    Result<bool> changed = session->rules().write(record, name, value);
    if (!changed)
        return changed.error();
    dirty = dirty || *changed;
    return {};
}

Status ItemState::save()
{
    if (deleted)
        return host::notFound(record.entryId);
    const bool isNew = record.rowId == 0;
    if (!isNew && !dirty)
        return {};
    const QDateTime now = QDateTime::currentDateTime();
    ItemRecord saved = record;
    if (isNew)
        saved.setValue(u"CreationTime"_s, now);
    saved.setValue(u"LastModificationTime"_s, now);
    Result<RemoteStore *> remote = session->remoteOf(*store);
    if (!remote)
        return remote.error();
    if (*remote) {
        const Result<RemoteStore::Saved> written = (*remote)->save(*session, *store, saved, isNew);
        if (!written)
            return written.error();
        if (*written == RemoteStore::Saved::ChangedElsewhere)
            return showServerCopy();
    }
    if (Status status = store->saveItem(saved); !status)
        return status;
    record = std::move(saved);
    dirty = false;
    if (isNew)
        session->announceArrival(*store, record);
    return {};
}

Status ItemState::showServerCopy()
{
    dirty = false;
    Result<std::optional<ItemRecord>> fresh = record.rowId == 0
                                                  ? Result<std::optional<ItemRecord>>(std::nullopt)
                                                  : store->itemByRowId(record.rowId);
    if (!fresh)
        return fresh.error();
    if (*fresh)
        record = std::move(**fresh);
    else
        deleted = true;
    return Error{host::HostErrorNumber::ChangedElsewhere,
                 u"The contact was changed on its server since it was read; that change is "
                 u"kept and this one was not written."_s};
}

Status ItemState::refuseOnServer(const QString &what) const
{
    if (!session->isRemoteCache(*store))
        return {};
    return host::operationFailed(
        u"Contacts of an address book on a CardDAV server cannot be %1 here yet."_s.arg(what));
}

Status ItemState::removePermanently()
{
    if (Status refused = refuseOnServer(u"deleted"_s); !refused)
        return refused;
    if (record.rowId != 0) {
        if (Status status = store->deleteItem(record.rowId); !status)
            return status;
    }
    deleted = true;
    return {};
}

Status ItemState::remove()
{
    if (deleted)
        return host::notFound(record.entryId);
    if (record.rowId == 0)
        return removePermanently();
    const Result<FolderRow> deletedItems =
        session->defaultFolderRow(host::DefaultFolder::DeletedItems);
    if (!deletedItems || store != &session->defaultStore())
        return removePermanently();
    // Below Deleted Items an item is gone for good; elsewhere it moves there.
    for (qint64 folderId = record.folderId; folderId != 0;) {
        if (folderId == deletedItems->id)
            return removePermanently();
        const Result<FolderRow> folder = store->folder(folderId);
        if (!folder)
            return folder.error();
        folderId = folder->parentId;
    }
    const host::FolderPtr target = session->folderObject(*store, *deletedItems);
    Result<host::ItemPtr> moved = moveTo(target);
    if (!moved)
        return moved.error();
    deleted = true;
    return {};
}

Result<host::ItemPtr> ItemState::moveTo(const host::FolderPtr &destination)
{
    if (deleted)
        return host::notFound(record.entryId);
    if (Status refused = refuseOnServer(u"moved"_s); !refused)
        return refused.error();
    const auto *target = dynamic_cast<const StoreFolder *>(destination.get());
    if (!target)
        return Error{host::HostErrorNumber::ObjectRequired, u"No folder to move to."_s};
    if (record.rowId == 0)
        return Error{host::HostErrorNumber::OperationFailed,
                     u"An item must be saved before it is moved."_s};
    StoreFile &targetStore = target->store();
    if (&targetStore != store && session->isRemoteCache(targetStore))
        return host::operationFailed(
            u"Contacts cannot be moved into an address book on a CardDAV server here yet."_s);
    ItemRecord moved = record;
    moved.folderId = target->row().id;
    if (&targetStore == store) {
        if (Status status = store->saveItem(moved); !status)
            return status.error();
    } else {
        // Across stores the item is written to its new store first, so that a failure in
        // between leaves a copy rather than nothing.
        moved.rowId = 0;
        moved.entryId.clear();
        if (Status status = targetStore.saveItem(moved); !status)
            return status.error();
        if (Status status = store->deleteItem(record.rowId); !status)
            return status.error();
    }
    session->announceArrival(targetStore, moved);
    record = moved;
    store = &targetStore;
    dirty = false;
    return session->itemObject(targetStore, moved);
}

Result<host::FolderPtr> ItemState::parent() const
{
    if (walkFolder && walkFolder->id == record.folderId)
        return session->folderObject(*store, *walkFolder);
    const Result<FolderRow> row = store->folder(record.folderId);
    if (!row)
        return row.error();
    return session->folderObject(*store, *row);
}

} // namespace quillmend::store
