/*
 * Asks the name and salutation questions through modal forms. ask loads the question into the
 * model, shows the view over the active window and returns the model's answer. Each question hands
 * its own form name to the help callback.
 */
#include "ui/views/qtquestiondialogs.h"

#include "ui/models/asknamedialog.h"
#include "ui/models/asktitledialog.h"
#include "ui/views/formviews.h"
#include "ui/views/qtdialogservice.h"

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {

// Shows a question's window modally and answers with what the user chose.
template<class Model, class View, class Question>
QString ask(const Question &question, std::function<void()> showHelp)
{
    Model model(std::move(showHelp));
    // A question the model cannot load is answered with an empty string, and no window is shown.
    if (!model.load(question))
        return {};
    View view(model, dialogOwner());
    const ModalFormRegistration registration(view);
    view.refresh();
    view.exec();
    return model.answer();
}

} // namespace

QtQuestionDialogs::QtQuestionDialogs(std::function<void(const QString &)> showHelp)
    : mShowHelp(std::move(showHelp))
{}

QString QtQuestionDialogs::askName(const NameQuestion &question)
{
    return ask<AskNameDialog, AskNameView>(question, [this] {
        if (mShowHelp)
            mShowHelp(u"frmAskName"_s);
    });
}

QString QtQuestionDialogs::askTitle(const TitleQuestion &question)
{
    return ask<AskTitleDialog, AskTitleView>(question, [this] {
        if (mShowHelp)
            mShowHelp(u"frmAskTitle"_s);
    });
}

} // namespace quillmend::ui
