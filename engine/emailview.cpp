/*
 * Reads a contact's three e-mail display names and addresses through a secure contact wrapper
 * created from the registry. A missing contact, registry or wrapper returns the empty view with
 * `available` false. Display names are kept as read; addresses are trimmed.
 */
#include "engine/emailview.h"

#include "core/errorreporter.h"
#include "core/host/securecontact.h"
#include "engine/spacetrim.h"

namespace quillmend {

EmailView EmailView::read(const host::ContactItemPtr &contact, const ComponentRegistry *registry)
{
    EmailView view;
    if (!contact || !registry)
        return view;
    const auto wrapper =
        registry->create<host::SecureContact>(host::SecureContactComponentName.toString());
    if (!wrapper)
        return view;
    view.available = true;
    // Failures of both steps are ignored, and reading goes on regardless.
    ignoreFailure(wrapper->setItem(contact));
    ignoreFailure(wrapper->Save());
    view.Email1DisplayName = wrapper->Email1DisplayName().valueOr({});
    view.Email2DisplayName = wrapper->Email2DisplayName().valueOr({});
    view.Email3DisplayName = wrapper->Email3DisplayName().valueOr({});
    view.Email1Address = trimSpaces(wrapper->Email1Address().valueOr({}));
    view.Email2Address = trimSpaces(wrapper->Email2Address().valueOr({}));
    view.Email3Address = trimSpaces(wrapper->Email3Address().valueOr({}));
    // Detaches the contact from the wrapper once every field is read.
    ignoreFailure(wrapper->setItem(nullptr));
    return view;
}

} // namespace quillmend
