#pragma once

#include "core/componentregistry.h"
#include "core/dialogservice.h"
#include "core/host/hostfwd.h"

#include <QString>

#include <memory>

namespace quillmend {

class AddInSession;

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

// Makes sure there is a secure session: answers `current` when there is one, else creates
// one. When the component cannot be created, says so (in German when the language text is
// "German") and answers none, so that the next call tries again. On a version 9 host the
// session logs on to the default profile itself; on later ones it shares the host's session.
[[nodiscard]] std::shared_ptr<host::SecureSession>
StartRDOSession(std::shared_ptr<host::SecureSession> current, const host::Application &application,
                const QString &language, DialogService &dialogs, const ComponentRegistry &registry);
// The same for a session: its secure session, language, dialogs and components.
void StartRDOSession(AddInSession &session, const host::Application &application);

// The folder path of a folder (of the active explorer's current folder when the folder is
// null) from the secure session: two backslashes, the store name, then the folder names each
// after a backslash. Empty on any failure and without a secure session.
[[nodiscard]] QString GetFolderPath(const host::FolderPtr &folder,
                                    const host::Application &application,
                                    const host::SecureSession *secure);

// The store name of a folder path: its first component.
[[nodiscard]] QString GetStoreName(const QString &path);

// Whether a text is a usable folder path: not blank and starting with two backslashes.
[[nodiscard]] bool isValidFolderPath(const QString &path);

} // namespace quillmend
