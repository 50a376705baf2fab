/*
 * Drives the frmAskName question dialog through the shared QuestionDialog base. The constructor
 * passes the form, frame, settings key and help callback to the base and declares the two answer
 * option buttons. load fills the common contact texts through open and then sets the answer
 * captions from the question. Selecting either option answers "yes" or "no" at once, and other
 * buttons go to the base's common handling.
 */
#include "ui/models/asknamedialog.h"

#include "core/settingskeys.h"

using namespace Qt::StringLiterals;

namespace quillmend::ui {

AskNameDialog::AskNameDialog(std::function<void()> showHelp)
    : QuestionDialog(u"frmAskName"_s, u"FrameName"_s, Key::frmAskName, std::move(showHelp))
{
    declare(u"OptionButtonYes"_s);
    declare(u"OptionButtonNo"_s);
}

bool AskNameDialog::load(const NameQuestion &question)
{
    // open returns false when the dialog was already set up; the captions are then left unchanged.
    if (!open(question.language, question.caption, question.info,
              {question.contactText, question.folderPath, question.contactDetails.text()}))
        return false;
    // The question names the word on both answers; the letters stay the form's.
    edit(u"OptionButtonYes"_s).caption = question.yesText;
    edit(u"OptionButtonNo"_s).caption = question.noText;
    notifyChanged();
    return true;
}

void AskNameDialog::valueChanged(const QString &name)
{
    // Only an option that becomes set answers; a value change that clears it is ignored.
    if (name == u"OptionButtonYes" && control(name).value)
        answerWith(u"yes"_s);
    else if (name == u"OptionButtonNo" && control(name).value)
        answerWith(u"no"_s);
}

void AskNameDialog::clicked(const QString &name)
{
    (void)commonButtonClicked(name);
}

} // namespace quillmend::ui
