#pragma once

#include "core/host/event.h"
#include "core/host/hostfwd.h"

#include <memory>

namespace quillmend {
class AddInSession;
}

namespace quillmend::addin {

// The watcher of automatic change, one per connection: a contact that arrives in the default
// contacts folder is changed at once, and every contact form that opens is wrapped so that
// its saves are changed. It also notices when the host was open only for a form that is now
// closing, and then winds the add-in down.
class AutomaticChangeWatcher
{
public:
    // Watches the session's host application.
    explicit AutomaticChangeWatcher(AddInSession &session);

    [[nodiscard]] bool watchesNewContacts() const { return mItemAdd.isConnected(); }

private:
    void colItems_ItemAdd(const host::ItemPtr &item);
    void colInspectors_NewInspector(const host::InspectorPtr &inspector);
    void objInspector_Close();

    AddInSession &mSession;
    std::weak_ptr<host::Application> mApplication;
    host::ItemsPtr mItems;
    host::EventConnection mItemAdd;
    std::shared_ptr<host::InspectorCollection> mInspectors;
    host::EventConnection mNewInspector;
    host::InspectorPtr mInspector;
    host::EventConnection mInspectorClose;
};

} // namespace quillmend::addin
