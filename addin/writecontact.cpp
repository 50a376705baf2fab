#include "addin/writecontact.h"

#include "core/dialogservice.h"
#include "core/host/application.h"
#include "core/host/contactitem.h"
#include "core/hostcontext.h"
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

void startSecureSessionIfNeeded()
{
    if (SecureSessionHolder::current())
        return;
    if (const host::ApplicationPtr application = HostContext::application())
        StartRDOSession(*application, HostContext::language());
}

PipelineContext automaticChangeContext()
{
    return PipelineContext{HostContext::application(),
                           DecisionContext{HostContext::language(), HostContext::hostVersion()},
                           &Dialogs::service()};
}

QString activeStoreName()
{
    const host::ApplicationPtr application = HostContext::application();
    if (!application)
        return {};
    return GetStoreName(GetFolderPath(nullptr, *application));
}

void Write_Contact(const host::ContactItemPtr &contactItem)
{
    if (!contactItem)
        return;
    if (GetBoolSetting(Key::LockEvents))
        return;
    const bool autoChange = GetBoolSetting(Key::CheckBoxAutoChange);
    if (IsTemplate(contactItem->EntryID().valueOr({})) || !autoChange)
        return;
    startSecureSessionIfNeeded();
    // The automatic change reports nothing; the form's own save meets a failing store again.
    std::ignore = ChangeContact(contactItem, activeStoreName(), automaticChangeContext(), true);
}

} // namespace quillmend::addin
