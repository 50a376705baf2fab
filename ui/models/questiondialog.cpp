/*
 * Base for the question dialogs. open marks the form visible under its own window-state key and
 * fills in the question and the contact. The shared buttons and the close box set the answer, and
 * terminate clears the visible mark. commonButtonClicked handles Skip, Cancel and Help and returns
 * false for any other button, leaving that button to the derived dialog.
 */
#include "ui/models/questiondialog.h"

#include "core/dialogstate.h"
#include "core/settings.h"

using namespace Qt::StringLiterals;

namespace quillmend::ui {

QuestionDialog::QuestionDialog(QString formName, QString answersFrame,
                               const SettingKey &windowStateKey, std::function<void()> showHelp)
    : FormModel(std::move(formName))
    , mAnswersFrame(std::move(answersFrame))
    , mWindowStateKey(windowStateKey)
    , mShowHelp(std::move(showHelp))
{
    for (const QStringView name :
         {u"LabelInfo", u"TextBoxContact", u"TextBoxFolderPath", u"LabelContact",
          u"CommandButtonSkip", u"CommandButtonCancel", u"CommandButtonHelp"})
        declare(name.toString());
    declare(mAnswersFrame);
    // The contact summary stays hidden until the pointer rests on the contact.
    edit(u"LabelContact"_s).visible = false;
}

bool QuestionDialog::open(const QString &language, const QString &caption, const QString &question,
                          const Contact &contact)
{
    // If MarkFormVisible refuses, the form is open already, and no control is changed.
    if (!MarkFormVisible(mWindowStateKey))
        return false;
    setCaption(caption);
    for (const QString &name : controlNames())
        applyTexts(name, language);
    // Set after applyTexts, so the question and the contact replace whatever the language texts
    // gave these controls.
    edit(u"LabelInfo"_s).caption = question;
    edit(u"TextBoxContact"_s).text = contact.text;
    edit(u"TextBoxFolderPath"_s).text = contact.folderPath;
    edit(u"LabelContact"_s).caption = contact.details;
    return true;
}

void QuestionDialog::pointerOverContact(bool over)
{
    // The summary and the answers frame take the same place, so only one of them shows.
    edit(mAnswersFrame).visible = !over;
    edit(u"LabelContact"_s).visible = over;
    notifyChanged();
}

void QuestionDialog::answerWith(const QString &answer)
{
    // The answer is set before the close is asked for, and queryClose overwrites it only for the
    // close box.
    mAnswer = answer;
    requestClose();
}

bool QuestionDialog::commonButtonClicked(const QString &name)
{
    // Help with no hook still returns true, through the comparison in the last branch; any other
    // button returns false.
    if (name == u"CommandButtonSkip")
        answerWith(u"skip"_s);
    else if (name == u"CommandButtonCancel")
        answerWith(u"cancel"_s);
    else if (name == u"CommandButtonHelp" && mShowHelp)
        mShowHelp();
    else
        return name == u"CommandButtonHelp";
    return true;
}

bool QuestionDialog::queryClose(bool byUser)
{
    // The close box cancels; closing for any other reason leaves the answer as it was.
    if (byUser) {
        mAnswer = u"cancel"_s;
    }
    return true;
}

void QuestionDialog::terminate()
{
    MarkFormClosed(mWindowStateKey);
}

} // namespace quillmend::ui
