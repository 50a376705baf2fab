/*
 * Carries out the dialog service's requests with Qt: message boxes and the category choices. The
 * helpers map the service's icons and answers onto QMessageBox's. showMessage fills a box, and
 * messageBox runs that box and maps the pressed button back to an answer. Each dialog belongs to
 * the application's active window.
 */
#include "ui/views/qtdialogservice.h"

#include "core/dialogstate.h"
#include "ui/models/categoriesdialog.h"
#include "ui/views/formviews.h"
#include "ui/views/hostcategoriesdialog.h"
#include "ui/views/icons.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {

QMessageBox::Icon iconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton buttonOf(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Ok:
        return QMessageBox::Ok;
    case MessageAnswer::Cancel:
        return QMessageBox::Cancel;
    case MessageAnswer::Yes:
        return QMessageBox::Yes;
    case MessageAnswer::No:
        return QMessageBox::No;
    case MessageAnswer::Retry:
        return QMessageBox::Retry;
    case MessageAnswer::Abort:
        return QMessageBox::Abort;
    case MessageAnswer::Ignore:
        return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

} // namespace

QWidget *dialogOwner()
{
    // The result is null when none of the application's windows is active, and the dialogs then
    // open without an owner.
    return QApplication::activeWindow();
}

void showMessage(QMessageBox &box, const MessageRequest &request)
{
    box.setObjectName(u"MessageBox"_s);
    box.setWindowTitle(request.title);
    box.setWindowIcon(Icons::program());
    box.setIcon(iconOf(request.icon));
    // The messages name contacts, folders and files; none of them is HTML.
    box.setTextFormat(Qt::PlainText);
    QString text = request.text;
    // "\r\n" is replaced first and any lone "\r" after it, so "a\r\nb\rc" shows as three lines.
    box.setText(text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n'));
    const QList<MessageAnswer> answers = answersOf(request.buttons);
    for (const MessageAnswer answer : answers)
        box.addButton(buttonOf(answer));
    box.setDefaultButton(buttonOf(defaultAnswer(request)));
    // Escape answers with the last button, as the close box of the system's boxes does.
    box.setEscapeButton(box.button(buttonOf(answers.last())));
}

MessageAnswer QtDialogService::messageBox(const MessageRequest &request)
{
    QMessageBox box(dialogOwner());
    showMessage(box, request);
    const QList<MessageAnswer> answers = answersOf(request.buttons);
    // exec returns the standard button value of the pressed button, which is compared with each
    // answer's button.
    const int pressed = box.exec();
    for (const MessageAnswer answer : answers) {
        if (pressed == buttonOf(answer))
            return answer;
    }
    // When no button matches, the last answer is returned, which is the same answer the escape
    // button gives.
    return answers.last();
}

std::optional<QString> QtDialogService::chooseCategories(const QString &categories,
                                                         const QStringList &masterList)
{
    // Without a master list the host's own category dialog answers. Otherwise the product's list
    // dialog is shown.
    if (masterList.isEmpty())
        return chooseHostCategories(categories, dialogOwner());
    CategoriesDialog model;
    CategoriesView view(model, dialogOwner());
    // The registration is held for the whole time the form runs modally.
    const ModalFormRegistration registration(view);
    // The model is filled before refresh so the view shows the master list and the current choice.
    // The result is whatever the model holds as saved once the window closes.
    model.initialize(masterList, categories);
    view.refresh();
    view.exec();
    return model.saved();
}

std::optional<QString> QtDialogService::chooseItemCategories(const QString &categories,
                                                             const QStringList &masterList)
{
    // Item categories always go to the host's dialog, with the master list passed along.
    return chooseHostCategories(categories, dialogOwner(), masterList);
}

} // namespace quillmend::ui
