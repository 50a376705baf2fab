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
    if (!open(question.caption, question.question,
              {question.contact, question.folderPath, question.details, question.skipToolTip,
               question.cancelToolTip, question.helpToolTip}))
        return false;
    for (const auto &[name, choice] : {std::pair{u"OptionButtonYes"_s, question.yes},
                                       std::pair{u"OptionButtonNo"_s, question.no}}) {
        ControlState &option = edit(name);
        option.caption = choice.caption;
        option.accelerator = choice.accelerator;
    }
    notifyChanged();
    return true;
}

void AskNameDialog::valueChanged(const QString &name)
{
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
