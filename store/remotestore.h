#pragma once

#include "core/error.h"
#include "store/sqlite/itemrecord.h"

#include <QStringList>

namespace quillmend::store {

class StoreFile;
class StoreSession;

// A store whose items live on a server, with the store file as their local cache. A save
// reaches the server first and the cache only after the server took it, so that the cache
// never holds what the server does not.
class RemoteStore
{
public:
    enum class Saved
    {
        Written,
        // The server's copy changed since the item was read: the other change is kept, and
        // the cache (and `record`) now hold the server's copy instead of this save.
        ChangedElsewhere,
        // The server deleted the item since it was read: nothing was written, and the cache
        // no longer holds it.
        DeletedElsewhere,
    };

    virtual ~RemoteStore() = default;
    // Writes the item to the server; on success `record` holds what the cache keeps of it.
    // A new item (`isNew`) is created on the server, never written over another.
    [[nodiscard]] virtual Result<Saved> save(const StoreSession &session, StoreFile &cache,
                                             ItemRecord &record, bool isNew) = 0;
    // Deletes the item on the server, unless it changed there since it was read (then the
    // cache holds the server's copy, ChangedElsewhere). The cache's own row is the caller's
    // to delete once the server took the deletion.
    [[nodiscard]] virtual Result<Saved> remove(const StoreSession &session, StoreFile &cache,
                                               const ItemRecord &record) = 0;
    // What `record` keeps of where it lives on the server is dropped, so that it can be
    // stored elsewhere as an item of its own.
    virtual void forgetServerCopy(ItemRecord &record) const = 0;
    // Items whose saves met a change made elsewhere since they were read (and kept that
    // change); an item counts once however often it was tried.
    [[nodiscard]] virtual int changedElsewhere() const = 0;
    // The names of the items a save found deleted on the server since they were read.
    [[nodiscard]] virtual QStringList deletedElsewhere() const = 0;
};

} // namespace quillmend::store
