#pragma once

#include "core/componentregistry.h"
#include "core/dialogservice.h"
#include "core/host/hostfwd.h"

#include <QString>

#include <memory>

namespace quillmend {

namespace host {
class SecureSession;
}

// The secure session of this process: created on demand by `StartRDOSession`, released when
// the main dialog closes and when the host shuts the add-in down.
class SecureSessionHolder
{
public:
    [[nodiscard]] static std::shared_ptr<host::SecureSession> current();
    static void set(std::shared_ptr<host::SecureSession> session);
    static void release();
};

// Makes sure the secure session exists. When the component cannot be created, says so
// (in German when the language text is "German") and leaves the session empty, so that the
// next call tries again. On a version 9 host the session logs on to the default profile
// itself; on later ones it shares the host's session.
void StartRDOSession(const host::Application &application, const QString &language,
                     DialogService &dialogs = Dialogs::service(),
                     const ComponentRegistry &registry = ComponentRegistry::instance());

// The folder path of a folder (of the active explorer's current folder when the folder is
// null) from the secure session: two backslashes, the store name, then the folder names each
// after a backslash. Empty on any failure and without a secure session.
[[nodiscard]] QString GetFolderPath(const host::FolderPtr &folder,
                                    const host::Application &application);

// The store name of a folder path: its first component.
[[nodiscard]] QString GetStoreName(const QString &path);

// Whether a text is a usable folder path: not blank and starting with two backslashes.
[[nodiscard]] bool isValidFolderPath(const QString &path);

} // namespace quillmend
