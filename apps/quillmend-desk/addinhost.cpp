/*
 * Drives the add-ins listed for a host profile. connect creates each startup entry through the
 * component registry and calls OnConnection on it. startupComplete and shutdown then walk the
 * loaded list in its order, and customUi collects each add-in's ribbon text. mConnected makes
 * shutdown act at most once after a connect that loaded something, whether shutdown is called
 * directly or by the destructor.
 */
#include "apps/quillmend-desk/addinhost.h"

#include "core/componentregistry.h"
#include "core/dialogservice.h"

using namespace Qt::StringLiterals;

namespace quillmend::desk {

namespace {

constexpr int LoadAtStartup = 3;

void reportNotLoaded(const store::AddInEntry &entry)
{
    // The ProgId stands in for the name when the entry has no friendly name.
    const QString name = entry.friendlyName.isEmpty() ? entry.progId : entry.friendlyName;
    MessageRequest request;
    request.text = u"The add-in \"%1\" could not be loaded: no component is registered as "
                   u"\"%2\" on this machine."_s.arg(name, entry.progId);
    request.title = u"Quillmend Desk"_s;
    request.icon = MessageIcon::Error;
    (void)Dialogs::service().messageBox(request);
}

} // namespace

AddInHost::~AddInHost()
{
    shutdown();
}

void AddInHost::connect(const QList<store::AddInEntry> &entries,
                        const host::ApplicationPtr &application, const ComponentRegistry &registry)
{
    for (const store::AddInEntry &entry : entries) {
        // Entries with any other load behaviour are skipped without a report.
        if (entry.loadBehavior != LoadAtStartup)
            continue;
        auto object = registry.create<addin::ComAddInObject>(entry.progId);
        if (!object) {
            reportNotLoaded(entry);
            continue;
        }
        // The add-in is listed and marked connected before OnConnection runs, so a later shutdown
        // reaches it as well.
        mLoaded.append({entry, object});
        mConnected = true;
        object->OnConnection(application, addin::ConnectMode::Startup);
    }
}

void AddInHost::startupComplete()
{
    for (const Loaded &loaded : mLoaded)
        loaded.object->OnStartupComplete();
}

void AddInHost::shutdown()
{
    // A second call, or a call after a connect that loaded nothing, does nothing.
    if (!mConnected)
        return;
    mConnected = false;
    for (const Loaded &loaded : mLoaded)
        loaded.object->OnBeginShutdown();
    for (const Loaded &loaded : mLoaded)
        loaded.object->OnDisconnection(addin::DisconnectMode::HostShutdown);
}

QStringList AddInHost::customUi(const QString &ribbonId) const
{
    QStringList definitions;
    for (const Loaded &loaded : mLoaded)
        definitions.append(loaded.object->GetCustomUI(ribbonId));
    return definitions;
}

} // namespace quillmend::desk
