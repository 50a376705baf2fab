#pragma once

#include "store/carddavaccount.h"

namespace quillmend::store {

// Reads and keeps the passwords of CardDAV accounts, where their references say.
class CardDavPassword
{
public:
    [[nodiscard]] static Result<QString> read(const CardDavAccount &account);
    [[nodiscard]] static Status storeInKeyring(const CardDavAccount &account,
                                               const QString &password);
    [[nodiscard]] static Status removeFromKeyring(const CardDavAccount &account);

    static constexpr QStringView KeyringService = u"Quillmend CardDAV";
};

} // namespace quillmend::store
