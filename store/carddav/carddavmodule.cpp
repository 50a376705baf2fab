// The entry of the CardDAV module, which RemoteAccountsLoader loads.
#include "store/carddav/carddavremoteaccounts.h"
#include "store/remoteaccountsloader.h"

#include <cstring>
#include <type_traits>

extern "C" Q_DECL_EXPORT quillmend::store::RemoteAccounts *
quillmendRemoteAccounts(const char *version)
{
    // The module holds its own copy of the store's code: one of another version may lay out
    // the objects it is handed differently, so it refuses rather than misreads them.
    if (std::strcmp(version, QUILLMEND_VERSION) != 0)
        return nullptr;
    return new quillmend::store::CardDavRemoteAccounts;
}

// The loader finds the entry by this name.
static_assert(std::is_same_v<decltype(&quillmendRemoteAccounts),
                             quillmend::store::RemoteAccountsLoader::Entry>);
