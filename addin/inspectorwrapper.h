#pragma once

#include "core/host/event.h"
#include "core/host/hostfwd.h"

#include <QtGlobal>

#include <memory>

namespace quillmend {
class AddInSession;
}

namespace quillmend::addin {

// One open contact form: its closing takes the wrapper out of the collection of wrappers,
// and every save of its contact goes the saved-contact road of automatic change.
class InspectorWrapper final : public std::enable_shared_from_this<InspectorWrapper>
{
public:
    explicit InspectorWrapper(AddInSession &session)
        : mSession(session)
    {}
    [[nodiscard]] host::InspectorPtr Inspector() const { return mInspector; }
    void setInspector(host::InspectorPtr inspector);
    // Anything but a contact is not watched.
    void setContactItem(const host::ItemPtr &item);
    [[nodiscard]] qint16 Key() const { return mKey; }
    void setKey(qint16 key) { mKey = key; }

private:
    void Inspector_Close();
    void ContactItem_Write(bool &cancel);

    AddInSession &mSession;
    host::InspectorPtr mInspector;
    host::EventConnection mInspectorClose;
    host::ContactItemPtr mContactItem;
    host::EventConnection mContactWrite;
    qint16 mKey = 0;
};

} // namespace quillmend::addin
