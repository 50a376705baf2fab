#pragma once

#include "addin/addininterfaces.h"
#include "core/host/hostfwd.h"
#include "store/profile.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace quillmend {
class ComponentRegistry;
}

namespace quillmend::desk {

// The add-ins of a host profile's list, through their life in the host: the ones loaded at
// the host's start (load behaviour 3) are created by their ProgId and connected; they hear
// when the start is complete, and at the end the host begins its shutdown with all of them
// before it disconnects each. An entry whose object cannot be created is reported once, with
// its name, and left out.
class AddInHost
{
public:
    struct Loaded
    {
        store::AddInEntry entry;
        std::shared_ptr<addin::ComAddInObject> object;
    };

    AddInHost() = default;
    ~AddInHost();
    AddInHost(const AddInHost &) = delete;
    AddInHost &operator=(const AddInHost &) = delete;

    // OnConnection(application, Startup) for each add-in loaded at the start.
    void connect(const QList<store::AddInEntry> &entries, const host::ApplicationPtr &application,
                 const ComponentRegistry &registry);
    // OnStartupComplete for each, once the first main window is open.
    void startupComplete();
    // OnBeginShutdown for each, then OnDisconnection(HostShutdown) for each; once.
    void shutdown();

    [[nodiscard]] const QList<Loaded> &addIns() const { return mLoaded; }
    // The definitions of every loaded add-in for the ribbon with this identifier, in the
    // order of the add-ins (empty texts included, so that the positions match `addIns`).
    [[nodiscard]] QStringList customUi(const QString &ribbonId) const;
    [[nodiscard]] bool isConnected() const { return mConnected; }

private:
    QList<Loaded> mLoaded;
    bool mConnected = false;
};

} // namespace quillmend::desk
