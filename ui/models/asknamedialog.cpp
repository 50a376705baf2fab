#include "ui/models/asknamedialog.h"

#include "core/runstate.h"
#include "core/settings.h"

using namespace Qt::StringLiterals;

namespace quillmend::ui {

AskNameDialog::AskNameDialog(std::function<void()> showHelp)
    : FormModel(u"frmAskName"_s)
    , mShowHelp(std::move(showHelp))
{
    for (const QStringView name :
         {u"FrameName", u"OptionButtonYes", u"OptionButtonNo", u"LabelInfo", u"TextBoxContact",
          u"TextBoxFolderPath", u"LabelContact", u"CommandButtonSkip", u"CommandButtonCancel",
          u"CommandButtonHelp"})
        declare(name.toString());
    edit(u"LabelContact"_s).visible = false;
}

bool AskNameDialog::load(const NameQuestion &question)
{
    if (!MarkFormVisible(Key::frmAskName))
        return false;
    setCaption(question.caption);
    edit(u"LabelInfo"_s).caption = question.question;
    for (const auto &[name, choice] : {std::pair{u"OptionButtonYes"_s, question.yes},
                                       std::pair{u"OptionButtonNo"_s, question.no}}) {
        ControlState &option = edit(name);
        option.caption = choice.caption;
        option.accelerator = choice.accelerator;
    }
    edit(u"CommandButtonSkip"_s).toolTip = question.skipToolTip;
    edit(u"CommandButtonCancel"_s).toolTip = question.cancelToolTip;
    edit(u"CommandButtonHelp"_s).toolTip = question.helpToolTip;
    edit(u"TextBoxContact"_s).text = question.contact;
    edit(u"TextBoxFolderPath"_s).text = question.folderPath;
    edit(u"LabelContact"_s).caption = question.details;
    notifyChanged();
    return true;
}

void AskNameDialog::pointerOverContact(bool over)
{
    edit(u"FrameName"_s).visible = !over;
    edit(u"LabelContact"_s).visible = over;
    notifyChanged();
}

void AskNameDialog::answerWith(const QString &answer)
{
    mAnswer = answer;
    SharedState::dialog().answer = answer;
    requestClose();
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
    if (name == u"CommandButtonSkip")
        answerWith(u"skip"_s);
    else if (name == u"CommandButtonCancel")
        answerWith(u"cancel"_s);
    else if (name == u"CommandButtonHelp" && mShowHelp)
        mShowHelp();
}

bool AskNameDialog::queryClose(bool byUser)
{
    if (byUser) {
        mAnswer = u"cancel"_s;
        SharedState::dialog().answer = mAnswer;
    }
    return true;
}

void AskNameDialog::terminate()
{
    MarkFormClosed(Key::frmAskName);
}

} // namespace quillmend::ui
