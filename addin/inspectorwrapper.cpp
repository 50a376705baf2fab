#include "addin/inspectorwrapper.h"

#include "addin/inspectorwrappers.h"
#include "addin/writecontact.h"
#include "core/addinsession.h"
#include "core/host/contactitem.h"
#include "core/host/inspector.h"

namespace quillmend::addin {

void InspectorWrapper::setInspector(host::InspectorPtr inspector)
{
    mInspectorClose.disconnect();
    mInspector = std::move(inspector);
    if (mInspector)
        mInspectorClose = mInspector->CloseEvent().connect([this] { Inspector_Close(); });
}

void InspectorWrapper::setContactItem(const host::ItemPtr &item)
{
    mContactWrite.disconnect();
    mContactItem = std::dynamic_pointer_cast<host::ContactItem>(item);
    if (mContactItem)
        mContactWrite =
            mContactItem->Write().connect([this](bool &cancel) { ContactItem_Write(cancel); });
}

void InspectorWrapper::ContactItem_Write(bool &)
{
    // The save always goes ahead: the cancel flag is left as the host set it.
    Write_Contact(mSession, mContactItem);
}

void InspectorWrapper::Inspector_Close()
{
    // Leaving the collection may end this wrapper; it lives until the handler returns.
    const auto self = shared_from_this();
    RemoveInspector(mSession, mKey, this);
    mInspectorClose.disconnect();
    mInspector.reset();
}

} // namespace quillmend::addin
