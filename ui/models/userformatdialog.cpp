/*
 * Form model of the template dialog. The constructor declares its eight controls. ShowFrmUser
 * fills them from the text table, the field-list hook and the stored settings. After that,
 * textChanged writes each edit of the template or the list choice straight into the settings. The
 * Insert button wraps the chosen catalogue entry in percent signs and splices it in at the caret.
 * Exit, Escape, the close box and termination all mark the form closed.
 */
#include "ui/models/userformatdialog.h"

#include "core/dialogservice.h"
#include "core/dialogstate.h"
#include "core/errorreporter.h"
#include "core/settings.h"
#include "ui/messages.h"

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {
// Control names used in more than one method; a typo in either literal would silently stop loading
// and saving that control.
const QString ComboBoxFields = u"ComboBoxFields"_s;
const QString TextBoxFormat = u"TextBoxFormat"_s;
} // namespace

UserFormatDialog::UserFormatDialog(Hooks hooks)
    : FormModel(u"frmUser"_s)
    , mHooks(std::move(hooks))
{
    for (const QStringView name :
         {u"LabelFields", u"ComboBoxFields", u"LabelFormat", u"TextBoxFormat", u"LabelHint",
          u"CommandButtonInsert", u"CommandButtonExit", u"CommandButtonHelp"})
        declare(name.toString());
}

// The checks below come in a fixed order: an existing open window first, then the shared loading
// flag. Only after both pass are the controls filled.
OpenOutcome UserFormatDialog::ShowFrmUser(const QString &language, bool windowExists)
{
    // The stored "visible" key alone does not block reopening; the window must also still exist.
    if (IsFormVisible(Key::frmUser) && windowExists)
        return OpenOutcome::AlreadyOpen;
    // The loading flag is shared by every form, so another form being loaded also refuses this
    // one.
    if (SharedState::dialog().loading)
        return OpenOutcome::RefusedWhileLoading;
    {
        // While the guard keeps the shared flag set, textChanged returns early, so the setters
        // below do not write the stored values back.
        LoadingGuard loading;
        mLanguage = language;
        setCaption(formCaption(formName(), language));
        for (const QString &name : controlNames())
            applyTexts(name, language);
        // Without a field-list hook the catalogue is empty. The list is filled before its index is
        // set.
        edit(ComboBoxFields).list = mHooks.fieldList ? mHooks.fieldList() : QStringList();
        setListIndex(ComboBoxFields, GetSetting(Key::ComBoxFieldsListIndex).toInt());
        setText(TextBoxFormat, GetSetting(Key::TextBoxFormat));
    }
    setFocus(u"CommandButtonExit"_s);
    // The "visible" key is written only after a complete fill, so the next call can answer
    // AlreadyOpen.
    mSettingWrites.save(Key::frmUser, u"visible"_s, mLanguage);
    notifyChanged();
    return OpenOutcome::Opened;
}

void UserFormatDialog::textChanged(const QString &name)
{
    if (SharedState::dialog().loading)
        return;
    // The template is stored trimmed, while the text box keeps its blanks.
    if (name == TextBoxFormat)
        mSettingWrites.save(Key::TextBoxFormat, control(TextBoxFormat).text.trimmed(), mLanguage);
    else if (name == ComboBoxFields)
        mSettingWrites.save(Key::ComBoxFieldsListIndex,
                            QString::number(control(ComboBoxFields).listIndex()), mLanguage);
}

void UserFormatDialog::clicked(const QString &name)
{
    if (name == u"CommandButtonInsert")
        insertField();
    else if (name == u"CommandButtonExit")
        requestClose();
    else if (name == u"CommandButtonHelp" && mHooks.showHelp)
        mHooks.showHelp();
}

void UserFormatDialog::insertField()
{
    // For example, the entry FirstName becomes "%FirstName%".
    const QString placeholder = u'%' + control(ComboBoxFields).text + u'%';
    // The group headers of the catalogue are no fields.
    if (placeholder.contains(u"---")) {
        (void)Dialogs::service().messageBox(Messages::selectFieldFromList(mLanguage));
        return;
    }
    const ControlState &format = control(TextBoxFormat);
    // A caret past the end is clamped: caret 12 in a 5-character text inserts at 5, which appends.
    const int caret = std::clamp(format.cursorPosition, 0, int(format.text.size()));
    const QString text = format.text.left(caret) + placeholder + format.text.mid(caret);
    setText(TextBoxFormat, text);
    // Caret 3 plus the 6 characters of "%Name%" leaves the caret at 9, right after the
    // placeholder.
    setCursorPosition(TextBoxFormat, caret + int(placeholder.size()));
    setFocus(TextBoxFormat);
}

void UserFormatDialog::escapePressed()
{
    requestClose();
}

bool UserFormatDialog::queryClose(bool byUser)
{
    (void)byUser;
    // Closing is always allowed, whoever asks.
    MarkFormClosed(Key::frmUser);
    return true;
}

void UserFormatDialog::terminate()
{
    MarkFormClosed(Key::frmUser);
}

} // namespace quillmend::ui
