/*
 * Model of the dialog that says what the contacts' first-name and last-name fields hold. The
 * constructor declares the controls, and load fills them from language-specific settings under a
 * LoadingGuard. After that, an edit in either combo box goes through comboBoxChanged, which
 * adjusts the other box and saves both. The two check boxes save directly through mSettingWrites.
 * queryClose decides whether the main dialog's CheckBoxAssignNames setting is stored as true or
 * switched off, and terminate clears the visible mark.
 */
#include "ui/models/assignnamesdialog.h"

#include "core/dialogservice.h"
#include "core/dialogstate.h"
#include "core/errorreporter.h"
#include "core/language.h"
#include "core/settings.h"
#include "ui/messages.h"

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {

const QString ComboBoxFirstName = u"ComboBoxFirstName"_s;
const QString ComboBoxLastName = u"ComboBoxLastName"_s;
const QString CheckBoxIgnore = u"CheckBoxIgnore"_s;
const QString CheckBoxAskName = u"CheckBoxAskName"_s;

// Any name other than ComboBoxFirstName gets a last-name key, so callers must pass one of the two
// box names.
const SettingKey &keyOf(const QString &comboBox, const QString &language)
{
    if (comboBox == ComboBoxFirstName)
        return isGerman(language) ? Key::ComboBoxFirstNameGerman : Key::ComboBoxFirstNameEnglish;
    return isGerman(language) ? Key::ComboBoxLastNameGerman : Key::ComboBoxLastNameEnglish;
}

// Matches the "unknown" entry of firstNameEntries and lastNameEntries, so choosing that entry in a
// box can be recognised.
QString undetermined(const QString &language)
{
    return byLanguage(language, u"unbekannt"_s, u"unknown"_s);
}

} // namespace

AssignNamesDialog::AssignNamesDialog(Hooks hooks)
    : FormModel(u"frmAssignNames"_s)
    , mHooks(std::move(hooks))
{
    for (const QStringView name :
         {u"LabelHint", u"FrameSource", u"LabelFirstName", u"ComboBoxFirstName", u"LabelLastName",
          u"ComboBoxLastName", u"FrameOptions", u"CheckBoxIgnore", u"CheckBoxAskName",
          u"CommandButtonExit", u"CommandButtonHelp"})
        declare(name.toString());
}

// The two lists hold the same entries in mirrored order: the first-name list starts with the
// last-name label and the last-name list with the first-name label.
QStringList AssignNamesDialog::firstNameEntries(const QString &language)
{
    if (isGerman(language))
        return {u"Nachname"_s,         u"Vorname"_s,   u"Nachname Vorname"_s,
                u"Vorname Nachname"_s, u"unbekannt"_s, QString()};
    return {u"Lastname"_s,           u"Firstname"_s, u"Lastname Firstname"_s,
            u"Firstname Lastname"_s, u"unknown"_s,   QString()};
}

QStringList AssignNamesDialog::lastNameEntries(const QString &language)
{
    if (isGerman(language))
        return {u"Vorname"_s,          u"Nachname"_s,  u"Vorname Nachname"_s,
                u"Nachname Vorname"_s, u"unbekannt"_s, QString()};
    return {u"Firstname"_s,          u"Lastname"_s, u"Firstname Lastname"_s,
            u"Lastname Firstname"_s, u"unknown"_s,  QString()};
}

// Returns false without touching any state while the form is marked visible. While the guard is
// held, textChanged ignores the texts set below, so the boxes are neither coupled nor saved again.
bool AssignNamesDialog::load(const QString &language)
{
    if (IsFormVisible(Key::frmAssignNames))
        return false;
    LoadingGuard loading;
    mLanguage = language;
    setCaption(formCaption(formName(), language));
    for (const QString &name : controlNames())
        applyTexts(name, language);
    edit(ComboBoxFirstName).list = firstNameEntries(language);
    edit(ComboBoxLastName).list = lastNameEntries(language);
    // The stored text is set as it is; nothing checks that it is one of the list entries.
    setText(ComboBoxFirstName, GetSetting(keyOf(ComboBoxFirstName, language)));
    setText(ComboBoxLastName, GetSetting(keyOf(ComboBoxLastName, language)));
    setValue(CheckBoxIgnore, GetBoolSetting(Key::CheckBoxIgnore));
    setValue(CheckBoxAskName, GetBoolSetting(Key::CheckBoxAskName));
    mSettingWrites.save(Key::frmAssignNames, u"visible"_s, mLanguage);
    notifyChanged();
    return true;
}

void AssignNamesDialog::textChanged(const QString &name)
{
    if (SharedState::dialog().loading)
        return;
    if (name == ComboBoxFirstName)
        comboBoxChanged(ComboBoxFirstName, ComboBoxLastName,
                        u"frmAssignNames.ComboBoxFirstName_Change"_s);
    else if (name == ComboBoxLastName)
        comboBoxChanged(ComboBoxLastName, ComboBoxFirstName,
                        u"frmAssignNames.ComboBoxLastName_Change"_s);
}

// Example in English: choosing "unknown" in the first-name box sets the last-name box to "unknown"
// too. Choosing "Firstname" while the last-name box shows "unknown" clears that box. In every case
// both boxes are then saved, the changed one first.
void AssignNamesDialog::comboBoxChanged(const QString &changed, const QString &other,
                                        const QString &source)
{
    // The mark keeps the other box's handler from answering the change made here.
    LoadingGuard quiet;
    const QString unknown = undetermined(mLanguage);
    if (control(changed).text == unknown)
        setText(other, unknown);
    else if (control(other).text == unknown)
        setText(other, QString());
    Procedure proc(source, ErrorReporting::reporter());
    // The loop stops at the first save for which failsAndEnds returns true, so the second box is
    // not saved after the first one fails.
    for (const QString &box : {changed, other}) {
        if (proc.failsAndEnds(SaveSetting(keyOf(box, mLanguage), control(box).text)))
            return;
    }
}

void AssignNamesDialog::valueChanged(const QString &name)
{
    // Not guarded by the loading flag: filling the boxes stores the values just read.
    if (name == CheckBoxIgnore)
        mSettingWrites.save(Key::CheckBoxIgnore, control(name).value, mLanguage);
    else if (name == CheckBoxAskName)
        mSettingWrites.save(Key::CheckBoxAskName, control(name).value, mLanguage);
}

void AssignNamesDialog::clicked(const QString &name)
{
    if (name == u"CommandButtonExit")
        requestClose();
    else if (name == u"CommandButtonHelp" && mHooks.showHelp)
        mHooks.showHelp();
}

// The hook runs first, so the main dialog's box is unticked before the stored option is set to
// false.
void AssignNamesDialog::switchOff()
{
    if (mHooks.switchOffAssignNames)
        mHooks.switchOffAssignNames();
    Procedure proc(u"frmAssignNames.UserForm_QueryClose"_s, ErrorReporting::reporter());
    (void)proc.failsAndEnds(SaveSetting(Key::CheckBoxAssignNames, false));
}

// Example: both boxes empty switches the option off and closes. "Firstname" in both boxes shows
// the message; Retry keeps the dialog open and any other answer switches off and closes. "unknown"
// in both boxes is allowed and stores true. byUser plays no part.
bool AssignNamesDialog::queryClose(bool byUser)
{
    (void)byUser;
    const QString first = control(ComboBoxFirstName).text;
    const QString last = control(ComboBoxLastName).text;
    if (first.isEmpty() && last.isEmpty()) {
        switchOff();
        return true;
    }
    if (last != undetermined(mLanguage) && first == last) {
        if (Dialogs::service().messageBox(Messages::fieldsMustDiffer(mLanguage)) ==
            MessageAnswer::Retry)
            return false;
        switchOff();
        return true;
    }
    Procedure proc(u"frmAssignNames.UserForm_QueryClose"_s, ErrorReporting::reporter());
    (void)proc.failsAndEnds(SaveSetting(Key::CheckBoxAssignNames, true));
    return true;
}

// Uses the same form key that load tests with IsFormVisible.
void AssignNamesDialog::terminate()
{
    MarkFormClosed(Key::frmAssignNames);
}

} // namespace quillmend::ui
