#pragma once

#include "core/host/hostfwd.h"

#include <QString>

namespace quillmend {

// The values the add-in keeps for as long as the host keeps it connected: the host's
// application object, the language text ("German" or "English") and the add-in's own
// version text. Set at connection (or by the command line, or by a test); read everywhere.
class HostContext
{
public:
    [[nodiscard]] static host::ApplicationPtr application();
    static void setApplication(host::ApplicationPtr application);

    [[nodiscard]] static QString language();
    static void setLanguage(const QString &language);

    [[nodiscard]] static QString addInVersion();
    static void setAddInVersion(const QString &version);

    // The host's version text, empty when there is no host or it cannot tell.
    [[nodiscard]] static QString hostVersion();
};

} // namespace quillmend
