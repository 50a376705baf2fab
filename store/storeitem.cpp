/*
 * Provides helpers shared by every item type: showing an item in a form through the session's
 * inspectors, finding the ItemState behind a host item, and the contact's categories dialog and
 * write event run before a save.
 */
#include "store/storeitem.h"

#include "core/dialogservice.h"
#include "core/host/hosterror.h"
#include "store/storeinspector.h"
#include "store/storesession.h"

using namespace Qt::StringLiterals;

namespace quillmend::store {

Result<host::InspectorPtr> displayItem(const host::ItemPtr &item, const ItemState &state)
{
    const auto inspectors = state.session->inspectors();
    // Without an inspector collection in the session, showing an item fails rather than opening
    // nothing.
    if (!inspectors)
        return host::operationFailed(u"There is no front end to show the item in."_s);
    return inspectors->open(item);
}

ItemState *itemStateOf(const host::ItemPtr &item)
{
    // The three item types of this store are tried in turn; any other item gives null.
    if (const auto *contact = dynamic_cast<const StoreContactItem *>(item.get()))
        return contact->state().get();
    if (const auto *appointment = dynamic_cast<const StoreAppointmentItem *>(item.get()))
        return appointment->state().get();
    if (const auto *other = dynamic_cast<const StoreGenericItem *>(item.get()))
        return other->state().get();
    return nullptr;
}

Status StoreContactItem::ShowCategoriesDialog()
{
    const Result<QString> current = Categories();
    if (!current)
        return current.error();
    QStringList masterList;
    // The master list is split on ';', trimmed, and empty entries dropped: " Red; ;Blue" gives
    // "Red" and "Blue".
    for (const QString &entry : mState->session->profile().categoryMasterList.split(u';'))
        if (!entry.trimmed().isEmpty())
            masterList.append(entry.trimmed());
    DialogService *const dialogs = mState->session->dialogs();
    // With no dialog service, or when the dialog returns no choice, the call succeeds without
    // changing the categories.
    if (!dialogs)
        return {};
    const std::optional<QString> chosen = dialogs->chooseItemCategories(*current, masterList);
    if (!chosen)
        return {};
    return setCategories(*chosen);
}

bool StoreContactItem::beforeSave()
{
    // Handlers of `Write` receive the flag by reference; it starts false, so with no handlers the
    // save goes on.
    bool cancel = false;
    mWrite.raise(cancel);
    return !cancel;
}

} // namespace quillmend::store
