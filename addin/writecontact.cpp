/*
 * Decides whether a contact that was just saved goes through the change pipeline, and runs it when
 * it does. Write_Contact checks these in order: a null item, whether the contact is already inside
 * its own change pass, the event lock, the template mark and the automatic-change flag. Only after
 * all of them pass does it start the secure session, open a ContactsInChange scope and call
 * ChangeContact. The three helpers each serve one of those steps.
 */
#include "addin/writecontact.h"

#include "addin/inspectorwrappers.h"
#include "batch/sessionparts.h"
#include "core/addinsession.h"
#include "core/host/application.h"
#include "core/host/contactitem.h"
#include "core/securesessionholder.h"
#include "core/settingsstore.h"
#include "engine/changecontact.h"

#include <tuple>

namespace quillmend::addin {

bool IsTemplate(const SettingsStore &settings, const QString &entryId)
{
    if (entryId.isEmpty())
        return false;
    // A value missing from the settings becomes an empty text before readsAsTrue judges it.
    return SettingsStore::readsAsTrue(
        settings.value(App::Shared.toString(), Section::Temp.toString(), entryId)
            .value_or(QString()),
        false);
}

void startSecureSessionIfNeeded(AddInSession &session)
{
    if (session.secureSession())
        return;
    if (const host::ApplicationPtr &application = session.application())
        StartRDOSession(session, *application);
}

QString activeStoreName(const AddInSession &session)
{
    const host::ApplicationPtr &application = session.application();
    if (!application)
        return {};
    // The secure session may still be null here, so the folder path is looked up with a pointer
    // that can be null.
    return GetStoreName(GetFolderPath(nullptr, *application, session.secureSession().get()));
}

void Write_Contact(AddInSession &session, const host::ContactItemPtr &contactItem)
{
    if (!contactItem)
        return;
    // The Write event of the save that this road's own change makes; see ContactsInChange.
    ContactsInChange &inChange = InspectorWrappers::of(session).contactsInChange();
    if (inChange.contains(*contactItem))
        return;
    const SettingsStore &settings = session.settings();
    if (settings.flag(Key::LockEvents))
        return;
    const bool autoChange = settings.flag(Key::CheckBoxAutoChange);
    if (IsTemplate(settings, contactItem->EntryID().valueOr({})) || !autoChange)
        return;
    // This has to come before activeStoreName below, which reads the session's secure session.
    startSecureSessionIfNeeded(session);
    // The scope marks the contact for the length of this call. The Write event that
    // ChangeContact's own save raises then stops at the contains check above.
    const ContactsInChange::Scope pass(inChange, contactItem);
    // The automatic change reports nothing; the form's own save meets a failing store again.
    std::ignore = ChangeContact(contactItem, activeStoreName(session),
                                ContactSettings::read(settings, session.language()),
                                pipelineContextOf(session), true);
}

} // namespace quillmend::addin
