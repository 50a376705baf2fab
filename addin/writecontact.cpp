#include "addin/writecontact.h"

#include "addin/inspectorwrappers.h"
#include "core/addinsession.h"
#include "core/host/application.h"
#include "core/host/contactitem.h"
#include "core/securesessionholder.h"
#include "core/settings.h"
#include "engine/changecontact.h"

#include <tuple>

namespace quillmend::addin {

bool IsTemplate(const QString &entryId)
{
    if (entryId.isEmpty())
        return false;
    return GetBoolSetting(App::Shared.toString(), Section::Temp.toString(), entryId, false);
}

void startSecureSessionIfNeeded(AddInSession &session)
{
    if (SecureSessionHolder::current())
        return;
    if (const host::ApplicationPtr &application = session.application())
        StartRDOSession(*application, session.language());
}

QString activeStoreName(const AddInSession &session)
{
    const host::ApplicationPtr &application = session.application();
    if (!application)
        return {};
    return GetStoreName(GetFolderPath(nullptr, *application));
}

void Write_Contact(AddInSession &session, const host::ContactItemPtr &contactItem)
{
    if (!contactItem)
        return;
    // The Write event of the save that this road's own change makes; see ContactsInChange.
    ContactsInChange &inChange = InspectorWrappers::of(session).contactsInChange();
    if (inChange.contains(*contactItem))
        return;
    if (GetBoolSetting(Key::LockEvents))
        return;
    const bool autoChange = GetBoolSetting(Key::CheckBoxAutoChange);
    if (IsTemplate(contactItem->EntryID().valueOr({})) || !autoChange)
        return;
    startSecureSessionIfNeeded(session);
    const ContactsInChange::Scope pass(inChange, contactItem);
    // The automatic change reports nothing; the form's own save meets a failing store again.
    std::ignore =
        ChangeContact(contactItem, activeStoreName(session), PipelineContext::of(session), true);
}

} // namespace quillmend::addin
