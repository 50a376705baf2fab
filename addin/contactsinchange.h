#pragma once

#include "core/host/hostfwd.h"

#include <QList>
#include <QString>

#include <memory>

namespace quillmend::addin {

// The contacts that an automatic change is working on at this moment. The change saves the
// contact it changed, and that save raises the contact's Write event again (and, for a
// contact saved for the first time, the folder's ItemAdd). Such an event comes from the
// change itself, not from the user: it starts no second pass, so that every save of the
// user is changed once, and a contact whose change would not settle is left as the first
// pass wrote it instead of being changed again and again.
class ContactsInChange
{
public:
    // Marks a contact for as long as it lives; leaving the scope takes the mark off again.
    class Scope
    {
    public:
        Scope(ContactsInChange &owner, const host::ContactItemPtr &contact);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        ContactsInChange &mOwner;
        const host::ContactItem *mContact;
    };

    // Whether an automatic change is working on this contact: the same object, or another
    // object of the same stored contact (the host hands ItemAdd a fresh one).
    [[nodiscard]] bool contains(const host::ContactItem &contact) const;
    [[nodiscard]] bool isEmpty() const { return mContacts.isEmpty(); }

private:
    // Kept alive while their passes run, so that an address is never taken for another's.
    QList<std::shared_ptr<host::ContactItem>> mContacts;
};

} // namespace quillmend::addin
