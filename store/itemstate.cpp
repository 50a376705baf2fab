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
    static const QString modificationTime = u"LastModificationTime"_s;
    // Nobody writes the time of the last change but a save: it is still the one read.
    const QString readStamp = record.columnValue(ItemRecord::columnIndex(modificationTime));
    const QDateTime now = QDateTime::currentDateTime();
    ItemRecord saved = record;
    if (isNew)
        saved.setValue(u"CreationTime"_s, now);
    saved.setValue(modificationTime, now);
    Result<RemoteStore *> remote = session->remoteOf(*store);
    if (!remote)
        return remote.error();
    if (*remote) {
        // The server tells by the card's version whether it changed since it was read.
        const Result<RemoteStore::Saved> written = (*remote)->save(*session, *store, saved, isNew);
        if (!written)
            return written.error();
        if (*written == RemoteStore::Saved::ChangedElsewhere)
            return showServerCopy(u"this one was not written."_s);
        if (*written == RemoteStore::Saved::DeletedElsewhere) {
            dirty = false;
            deleted = true;
            return Error{ErrorKind::DeletedElsewhere,
                         u"The contact was deleted on its server since it was read; nothing "
                         u"was written."_s};
        }
    }
    if (*remote || isNew) {
        if (Status status = store->saveItem(saved); !status)
            return status;
    } else {
        // Another process (an import, the desk) or another object of the item may have saved
        // it since it was read: that change is kept, and the caller decides again on it.
        const Result<StoreFile::SaveOutcome> written = store->saveItemAsRead(saved, readStamp);
        if (!written)
            return written.error();
        if (*written == StoreFile::SaveOutcome::ChangedSince)
            return showStoredCopy(
                u"The contact was changed in its store since it was read; that change is kept "
                u"and this one was not written."_s);
    }
    record = std::move(saved);
    dirty = false;
    if (isNew)
        session->announceArrival(*store, record);
    return {};
}

Status ItemState::showServerCopy(const QString &outcome)
{
    return showStoredCopy(u"The contact was changed on its server since it was read; that "
                          u"change is kept and %1"_s.arg(outcome));
}

Status ItemState::showStoredCopy(const QString &message)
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
    return Error{ErrorKind::ChangedElsewhere, message};
}

Status ItemState::removePermanently()
{
    if (record.rowId != 0) {
        // A card on a server goes there first: the cache never lacks what the server holds.
        const Result<RemoteStore *> remote = session->remoteOf(*store);
        if (!remote)
            return remote.error();
        if (*remote) {
            const Result<RemoteStore::Saved> removed = (*remote)->remove(*session, *store, record);
            if (!removed)
                return removed.error();
            if (*removed == RemoteStore::Saved::ChangedElsewhere)
                return showServerCopy(u"it was not deleted."_s);
        }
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
    const auto *target = dynamic_cast<const StoreFolder *>(destination.get());
    if (!target)
        return Error{ErrorKind::ObjectRequired, u"No folder to move to."_s};
    if (record.rowId == 0)
        return Error{ErrorKind::OperationFailed, u"An item must be saved before it is moved."_s};
    StoreFile &targetStore = target->store();
    // Both ends must be reachable before anything is written.
    const Result<RemoteStore *> fromServer = session->remoteOf(*store);
    if (!fromServer)
        return fromServer.error();
    const Result<RemoteStore *> toServer = session->remoteOf(targetStore);
    if (!toServer)
        return toServer.error();
    // A card "moved" to its own address book would only be written anew under another name.
    if (&targetStore == store && *fromServer && target->row().id == record.folderId)
        return session->itemObject(*store, record);
    ItemRecord moved = record;
    moved.folderId = target->row().id;
    if (&targetStore == store && !*fromServer) {
        if (Status status = store->saveItem(moved); !status)
            return status.error();
    } else {
        // The item is written to its new place first and only then taken from its old one,
        // so that a failure in between leaves a copy rather than nothing. On a server a card
        // does not move: it is created anew in its new address book.
        moved.rowId = 0;
        moved.entryId.clear();
        if (*fromServer)
            (*fromServer)->forgetServerCopy(moved);
        if (*toServer) {
            const Result<RemoteStore::Saved> written =
                (*toServer)->save(*session, targetStore, moved, true);
            if (!written)
                return written.error();
        }
        if (Status status = targetStore.saveItem(moved); !status)
            return status.error();
        if (*fromServer) {
            const Result<RemoteStore::Saved> removed =
                (*fromServer)->remove(*session, *store, record);
            if (!removed)
                return Error{removed.error().kind, removed.error().description +
                                                       u" The contact is now in both folders."_s};
            if (*removed == RemoteStore::Saved::ChangedElsewhere)
                return showServerCopy(
                           u"it stays where it was; the new folder holds a copy of it as it was read."_s)
                    .error();
        }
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
