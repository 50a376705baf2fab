#include "addin/contactsinchange.h"

#include "core/host/contactitem.h"

namespace quillmend::addin {

ContactsInChange::Scope::Scope(ContactsInChange &owner, const host::ContactItemPtr &contact)
    : mOwner(owner)
    , mContact(contact.get())
{
    mOwner.mContacts.append(contact);
}

ContactsInChange::Scope::~Scope()
{
    // The newest mark of this object is the scope's own: passes nest, they never overlap.
    for (qsizetype i = mOwner.mContacts.size() - 1; i >= 0; --i) {
        if (mOwner.mContacts.at(i).get() == mContact) {
            mOwner.mContacts.removeAt(i);
            return;
        }
    }
}

bool ContactsInChange::contains(const host::ContactItem &contact) const
{
    if (mContacts.isEmpty())
        return false;
    // A contact saved for the first time gets its EntryID in that save: it is read now,
    // not when the pass began.
    const QString entryId = contact.EntryID().valueOr(QString());
    for (const auto &marked : mContacts) {
        if (marked.get() == &contact)
            return true;
        if (!entryId.isEmpty() && marked->EntryID().valueOr(QString()) == entryId)
            return true;
    }
    return false;
}

} // namespace quillmend::addin
