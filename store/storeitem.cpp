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
    if (!inspectors)
        return host::operationFailed(u"There is no front end to show the item in."_s);
    return inspectors->open(item);
}

Status StoreContactItem::ShowCategoriesDialog()
{
    const Result<QString> current = Categories();
    if (!current)
        return current.error();
    QStringList masterList;
    for (const QString &entry : mState->session->profile().categoryMasterList.split(u';'))
        if (!entry.trimmed().isEmpty())
            masterList.append(entry.trimmed());
    const std::optional<QString> chosen = Dialogs::service().chooseCategories(*current, masterList);
    if (!chosen)
        return {};
    return setCategories(*chosen);
}

bool StoreContactItem::beforeSave()
{
    bool cancel = false;
    mWrite.raise(cancel);
    return !cancel;
}

} // namespace quillmend::store
