#pragma once

#include "store/carddav/carddavclient.h"
#include "store/remoteaccounts.h"

namespace quillmend::store {

// Finds the address books of an account as RFC 6352 and RFC 5397 describe: the current
// user's principal, its address-book home, the address books in it. A URL that is itself an
// address book gives that one.
class CardDavDiscovery
{
public:
    [[nodiscard]] static Result<QList<CardDavAddressBook>> discover(CardDavClient &client);
    // What a PROPFIND answer tells of one collection, when it is an address book.
    [[nodiscard]] static std::optional<CardDavAddressBook>
    addressBookOf(const CardDavClient &client, const DavResponse &response);
    // PROPFIND with the given properties, as a multistatus; any other answer is an error.
    [[nodiscard]] static Result<DavMultistatus> propfind(CardDavClient &client, const QUrl &url,
                                                         int depth, const QByteArray &props);
};

} // namespace quillmend::store
