#pragma once

#include "core/error.h"
#include "store/itemrecord.h"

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
    };

    virtual ~RemoteStore() = default;
    // Writes the item to the server; on success `record` holds what the cache keeps of it.
    [[nodiscard]] virtual Result<Saved> save(const StoreSession &session, StoreFile &cache,
                                             ItemRecord &record, bool isNew) = 0;
};

} // namespace quillmend::store
