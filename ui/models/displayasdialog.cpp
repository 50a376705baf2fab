/*
 * Keeps the Display-as dialog's three name-form option buttons and its company box in step with
 * the stored settings. load fills them from the settings under the loading guard, so nothing is
 * written back while filling. After that, each change the user makes goes through valueChanged,
 * which stores the choice and reapplies the company rule. The rule disables and clears the company
 * box while name and address is chosen.
 */
#include "ui/models/displayasdialog.h"

#include "core/dialogstate.h"
#include "core/errorreporter.h"
#include "core/settings.h"

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {
const QString NameAndEmail = u"OptionButtonNameAndEmail"_s;
const QString NameOnly = u"OptionButtonNameOnly"_s;
const QString EmailOnly = u"OptionButtonEmailOnly"_s;
const QString Company = u"CheckBoxCompany"_s;
} // namespace

DisplayAsDialog::DisplayAsDialog(std::function<void()> showHelp)
    : FormModel(u"frmDisplayAs"_s)
    , mShowHelp(std::move(showHelp))
{
    // The three buttons form one group, so setting one clears the other two, and only the chosen
    // one raises valueChanged.
    addOptionGroup({NameAndEmail, NameOnly, EmailOnly});
    for (const QStringView name :
         {u"FrameDisplayAs", u"CheckBoxCompany", u"CommandButtonExit", u"CommandButtonHelp"})
        declare(name.toString());
}

bool DisplayAsDialog::load(const QString &language)
{
    // A dialog already marked visible is left as it is: no control is refilled and load reports
    // false.
    if (IsFormVisible(Key::frmDisplayAs))
        return false;
    // The guard keeps the loading flag set for this scope, so the setValue calls below still raise
    // valueChanged, but it returns before storing anything.
    LoadingGuard loading;
    mLanguage = language;
    setCaption(formCaption(formName(), language));
    for (const QString &name : controlNames())
        applyTexts(name, language);
    // NameOnly wins when both settings are true. With neither set, name and address is taken, so
    // for example NameOnly false and EmailAddressOnly true selects EmailOnly.
    if (GetBoolSetting(Key::NameOnly))
        setValue(NameOnly, true);
    else if (GetBoolSetting(Key::EmailAddressOnly))
        setValue(EmailOnly, true);
    else
        setValue(NameAndEmail, true);
    setValue(Company, GetBoolSetting(Key::CheckBoxCompany));
    // Runs after the company box has taken its stored value, so a stored true is cleared again
    // when name and address is chosen.
    applyCompanyRule();
    mSettingWrites.save(Key::frmDisplayAs, u"visible"_s, mLanguage);
    notifyChanged();
    return true;
}

void DisplayAsDialog::applyCompanyRule()
{
    if (control(NameAndEmail).value) {
        edit(Company).enabled = false;
        // Cleared as a value change of the box; the setting is stored here in any case.
        LoadingGuard quiet;
        // The inner guard makes valueChanged return early, so the setting below is the only write
        // for this change.
        setValue(Company, false);
        mSettingWrites.save(Key::CheckBoxCompany, false, mLanguage);
    } else {
        edit(Company).enabled = true;
    }
}

void DisplayAsDialog::valueChanged(const QString &name)
{
    // Filling in load and the rule's own clearing both end here.
    if (SharedState::dialog().loading)
        return;
    if (name == Company) {
        mSettingWrites.save(Key::CheckBoxCompany, control(Company).value, mLanguage);
        return;
    }
    // Both settings are written on every option change. Choosing EmailOnly stores false and true;
    // choosing NameAndEmail stores false twice, which load reads back as the default.
    mSettingWrites.save(Key::NameOnly, name == NameOnly, mLanguage);
    mSettingWrites.save(Key::EmailAddressOnly, name == EmailOnly, mLanguage);
    applyCompanyRule();
}

void DisplayAsDialog::clicked(const QString &name)
{
    // Exit only asks the view to close; queryClose and terminate run when the window actually
    // closes.
    if (name == u"CommandButtonExit")
        requestClose();
    else if (name == u"CommandButtonHelp" && mShowHelp)
        mShowHelp();
}

void DisplayAsDialog::terminate()
{
    // Clearing the visible mark lets the next load fill the dialog again.
    MarkFormClosed(Key::frmDisplayAs);
}

} // namespace quillmend::ui
