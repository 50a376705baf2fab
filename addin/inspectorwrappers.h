#pragma once

#include "addin/contactsinchange.h"
#include "addin/keyedcollection.h"
#include "core/host/hostfwd.h"

#include <QList>

#include <memory>

namespace quillmend {
class AddInSession;
}

namespace quillmend::addin {

class InspectorWrapper;

// The wrappers of every open contact form, keyed by the decimal text of their 16-bit key.
// The next key only grows while the host runs, so a key is never given twice; once the
// keys are used up, further forms stay unwrapped.
class InspectorWrappers
{
public:
    void add(const host::InspectorPtr &inspector);
    // Takes the wrapper out only when it is the one filed under its key.
    void remove(qint16 key, const InspectorWrapper *wrapper);
    // The wind-down lets go of every wrapper; the keys go on growing.
    void release() { mWrappers.clear(); }

    [[nodiscard]] int count() const { return mWrappers.count(); }
    [[nodiscard]] QList<qint16> keys() const { return mWrappers.keys(); }
    [[nodiscard]] std::shared_ptr<InspectorWrapper> wrapper(qint16 key) const
    {
        return mWrappers.item(key);
    }

    // The contacts an automatic change is working on in this session.
    [[nodiscard]] ContactsInChange &contactsInChange() { return mContactsInChange; }

    // The wrappers of this process.
    [[nodiscard]] static InspectorWrappers &of(AddInSession &session);
    explicit InspectorWrappers(AddInSession &session)
        : mSession(session)
    {}

private:
    AddInSession &mSession;
    KeyedCollection<InspectorWrapper, qint16> mWrappers;
    ContactsInChange mContactsInChange;
    // One past the last key given; beyond the 16-bit range no form is wrapped.
    int mNextKey = 0;
};

// Wraps a newly opened contact form.
void AddInspector(AddInSession &session, const host::InspectorPtr &inspector);
void RemoveInspector(AddInSession &session, qint16 Key, const InspectorWrapper *wrapper);

} // namespace quillmend::addin
