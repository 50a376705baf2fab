/*
 * Lets the user pick filter categories from a master list, with the entries of the stored filter
 * list preselected. initialize fills the list box, keeping one selection flag per category. Save
 * joins the selected entries with ';', stores them, and records them in mSaved only when the store
 * succeeds. Both buttons close the dialog.
 */
#include "ui/models/categoriesdialog.h"

#include "core/errorreporter.h"
#include "core/settings.h"

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {
// This spelling must match the control name declared in the constructor, because every lookup uses
// it.
const QString ListBoxCategroies = u"ListBoxCategroies"_s;
} // namespace

CategoriesDialog::CategoriesDialog()
    : FormModel(u"frmCategories"_s)
{
    for (const QStringView name :
         {u"ListBoxCategroies", u"CommandButtonSave", u"CommandButtonExit"})
        declare(name.toString());
}

void CategoriesDialog::initialize(const QStringList &categories, const QString &storedList)
{
    // If marking the form visible fails, setup carries on anyway.
    ignoreFailure(MarkFormVisible(Key::frmCategories));
    // The list speaks German only, whatever the language of the rest.
    const QString language = u"German"_s;
    setCaption(formCaption(formName(), language));
    for (const QString &name : controlNames())
        applyTexts(name, language);
    // Example: "Work; Family" becomes {"Work", "Family"}, so the category " Work " is selected
    // because both sides are trimmed. The match is otherwise exact. An empty stored list yields
    // one empty entry, which matches only a category that is blank after trimming.
    QStringList chosen = storedList.split(u';');
    for (QString &entry : chosen)
        entry = entry.trimmed();
    ControlState &list = edit(ListBoxCategroies);
    list.list = categories;
    list.selected.clear();
    for (const QString &category : categories)
        list.selected.append(chosen.contains(category.trimmed()));
    notifyChanged();
}

void CategoriesDialog::clicked(const QString &name)
{
    if (name == u"CommandButtonSave") {
        const ControlState &list = control(ListBoxCategroies);
        QStringList chosen;
        // The loop is bounded by both sizes, so a selection list shorter than the entries cannot
        // be read past its end.
        for (qsizetype i = 0; i < list.list.size() && i < list.selected.size(); ++i) {
            if (list.selected.at(i))
                chosen.append(list.list.at(i));
        }
        const QString joined = chosen.join(u';');
        // The dialog closes even when the store fails; mSaved then keeps its previous value.
        if (SaveSetting(Key::Categories, joined).ok())
            mSaved = joined;
        requestClose();
    } else if (name == u"CommandButtonExit") {
        requestClose();
    }
}

void CategoriesDialog::terminate()
{
    MarkFormClosed(Key::frmCategories);
}

} // namespace quillmend::ui
