#pragma once

#include "engine/germannameservice.h"

#include <QString>

#include <memory>

namespace quillmend {

class ComponentRegistry;

// Holds the German first-name service of a session. The service is created by its
// component name on the first question and kept; when it cannot be created, the next
// question tries again, so a service installed later is still found. Every failure reads
// as "no answer". The service is asked with the name in its composed form (NFC), so that a
// name typed with combining marks is known as well as the same name typed composed.
class GermanFirstNames
{
public:
    explicit GermanFirstNames(const ComponentRegistry &registry)
        : mRegistry(registry)
    {}

    [[nodiscard]] bool isMan(const QString &name);
    [[nodiscard]] bool isWoman(const QString &name);

    [[nodiscard]] bool hasService() const { return mService != nullptr; }
    // Lets the service go at wind-down; a later question creates it again.
    void release() { mService.reset(); }

private:
    [[nodiscard]] const GermanNameService *service();

    const ComponentRegistry &mRegistry;
    std::shared_ptr<GermanNameService> mService;
};

} // namespace quillmend
