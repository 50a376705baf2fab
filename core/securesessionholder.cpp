/*
 * Keeps the process's one secure session in the process-wide session state, creates it on demand,
 * and reads folder paths through it. SecureSessionHolder only forwards to that shared state, so
 * current, set and release all see the same pointer. StartRDOSession either returns the existing
 * session or builds one from the component registry, and its AddInSession overload stores the
 * result back.
 */
#include "core/securesessionholder.h"

#include "core/addinsession.h"
#include "core/language.h"
#include "core/processwide.h"

#include "core/errorreporter.h"
#include "core/host/application.h"
#include "core/host/explorer.h"
#include "core/host/folder.h"
#include "core/host/namespace.h"
#include "core/host/securesession.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

std::shared_ptr<host::SecureSession> session()
{
    return ProcessWide::session().secureSession();
}

QString logonFailureText(const QString &language)
{
    if (isGerman(language))
        return u"Fehler beim Anmelden am Outlook-Profil.\r\nBitte installieren Sie das Programm neu."_s;
    return u"Error while loggin on to the Outlook profile.\r\nPlease reinstall the program."_s;
}

} // namespace

std::shared_ptr<host::SecureSession> SecureSessionHolder::current()
{
    return session();
}

void SecureSessionHolder::set(std::shared_ptr<host::SecureSession> secureSession)
{
    ProcessWide::session().setSecureSession(std::move(secureSession));
}

void SecureSessionHolder::release()
{
    ProcessWide::session().setSecureSession(nullptr);
}

std::shared_ptr<host::SecureSession>
StartRDOSession(std::shared_ptr<host::SecureSession> current, const host::Application &application,
                const QString &language, DialogService &dialogs, const ComponentRegistry &registry)
{
    // An existing session comes back untouched, so repeated calls create the component only once.
    if (current)
        return current;
    auto created =
        registry.create<host::SecureSession>(host::SecureSessionComponentName.toString());
    // Nothing is stored here: the caller gets null, so a later call tries to create the component
    // again.
    if (!created) {
        // Only the OK button: the answer changes nothing.
        [[maybe_unused]] const MessageAnswer answer = dialogs.messageBox(MessageRequest{
            logonFailureText(language), u"Quillmend"_s, MessageIcon::Error, MessageButtons::Ok, 1});
        return nullptr;
    }
    // A version that cannot be read counts as empty text and takes the branch below. A failed
    // logon is ignored, and the session is still returned.
    if (application.Version().valueOr({}).startsWith(u'9')) {
        ignoreFailure(created->Logon({}, {}, false, false, 0));
        return created;
    }
    const Result<host::NamespacePtr> hostSession = application.Session();
    // Without a host session the new session is returned as it is. When the host's MAPI object
    // cannot be read, handing it over is skipped.
    if (!hostSession || !*hostSession)
        return created;
    const Result<std::shared_ptr<host::MapiObject>> mapi = (*hostSession)->MAPIOBJECT();
    if (mapi)
        ignoreFailure(created->setMAPIOBJECT(*mapi));
    return created;
}

void StartRDOSession(AddInSession &session, const host::Application &application)
{
    session.setSecureSession(StartRDOSession(session.secureSession(), application,
                                             session.language(), session.dialogs(),
                                             session.components()));
}

QString GetFolderPath(const host::FolderPtr &folder, const host::Application &application,
                      const host::SecureSession *secure)
{
    if (!secure)
        return {};
    // A null folder means the active explorer's current folder, and each step that yields nothing
    // ends in an empty path.
    host::FolderPtr target = folder;
    if (!target) {
        const Result<host::ExplorerPtr> explorer = application.ActiveExplorer();
        if (!explorer || !*explorer)
            return {};
        target = (*explorer)->CurrentFolder().valueOr(nullptr);
        if (!target)
            return {};
    }
    const QString entryId = target->EntryID().valueOr({});
    Result<std::shared_ptr<host::SecureFolder>> found =
        secure->GetFolderFromID(entryId, target->StoreID().valueOr({}));
    // The lookup by entry ID and store ID comes first; when it fails or finds nothing, the entry
    // ID alone is tried.
    if (!found || !*found)
        found = secure->GetFolderFromID(entryId);
    if (!found || !*found)
        return {};
    return (*found)->FolderPath().valueOr({});
}

QString GetStoreName(const QString &path)
{
    QString rest = path;
    // Every pair of backslashes is removed, not only the leading one. For example, \\Store\Inbox
    // becomes Store\Inbox, whose backslash at position 5 gives Store. Text with no backslash left
    // comes back whole.
    rest.remove(u"\\\\"_s);
    const qsizetype position = rest.indexOf(u'\\');
    if (position < 0)
        return rest;
    // Reached only when a backslash is present, so a lone leftover backslash (size 1, position 0)
    // gives empty text.
    if (rest.size() > 1)
        return rest.left(position);
    return {};
}

bool isValidFolderPath(const QString &path)
{
    return !path.trimmed().isEmpty() && path.startsWith(u"\\\\"_s);
}

} // namespace quillmend
