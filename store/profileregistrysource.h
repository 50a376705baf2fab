#pragma once

#include "core/registry.h"

#include <memory>

namespace quillmend::store {

class StoreSession;

// The host's own per-user values, as the add-in reads them from the current user's root:
// the name-parser style under the Contact key of the profile's host version, and the
// category master list under the Categories key of version 9.0.
class ProfileRegistrySource final : public RegistrySource
{
public:
    explicit ProfileRegistrySource(std::shared_ptr<const StoreSession> session)
        : mSession(std::move(session))
    {}

    [[nodiscard]] Result<std::optional<RegistryValue>>
    read(const QString &keyPath, const QString &valueName) const override;

private:
    std::shared_ptr<const StoreSession> mSession;
};

} // namespace quillmend::store
