#pragma once

#include "core/error.h"

#include <QDateTime>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quillmend::store {

class StoreFile;

// What the cache of a store on a server knows of the versions it holds: when it was last
// brought up to the server, and which versions of its cards the last preview showed, so
// that a run can name every contact whose server version changed since.
class RemoteCacheVersions
{
public:
    // Sidecar keys of a cached card: where it lives on the server, and the version there.
    static constexpr QStringView HrefKey = u"carddav.href";
    static constexpr QStringView EtagKey = u"carddav.etag";

    [[nodiscard]] static Status markSynced(StoreFile &cache, const QDateTime &when);
    // When the cache was last synced; none when it never was (or before this was kept).
    [[nodiscard]] static Result<std::optional<QDateTime>> syncedAt(StoreFile &cache);

    // Keeps the versions the cache holds now as the ones a preview shows.
    [[nodiscard]] static Status keepPreviewed(StoreFile &cache);
    // The names of the contacts whose version differs from the one the last preview showed
    // (new ones too); none when no preview was kept. The kept preview is used up by it.
    [[nodiscard]] static Result<QStringList> takeChangedSincePreview(StoreFile &cache);
};

} // namespace quillmend::store
