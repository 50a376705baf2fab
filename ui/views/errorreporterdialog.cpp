/*
 * Shows an error of a procedure as a critical message box in the add-in's language and tells
 * whether the user chose to end the procedure. fill builds the box: the caption, the intro and the
 * four labelled lines for procedure, number, description and line all come from the texts of the
 * ErrorReporter form. Its two buttons, End as the default with the reject role and Continue with
 * the accept role, are told apart later by their object names. ErrHandler runs fill on a box below
 * the dialog owner and returns true for End.
 */
#include "ui/views/errorreporterdialog.h"

#include "ui/texts.h"
#include "ui/views/icons.h"
#include "ui/views/qtdialogservice.h"

#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace quillmend::ui {

ErrorReporterDialog::ErrorReporterDialog(std::function<QString()> language)
    : mLanguage(std::move(language))
{}

void ErrorReporterDialog::fill(QMessageBox &box, const QString &language, const QString &source,
                               const QString &description, long number, int line)
{
    const auto phrase = [&](QStringView id) {
        return controlTexts(u"ErrorReporter", id, language);
    };
    box.setObjectName(u"ErrorReporter"_s);
    box.setWindowTitle(formCaption(u"ErrorReporter", language));
    box.setWindowIcon(Icons::program());
    box.setIcon(QMessageBox::Critical);
    box.setText(phrase(u"#Intro").caption);
    box.setInformativeText(phrase(u"#Procedure").caption + u' ' + source + u'\n' +
                           phrase(u"#Number").caption + u' ' + QString::number(number) + u'\n' +
                           phrase(u"#Description").caption + u' ' + description + u'\n' +
                           phrase(u"#Line").caption + u' ' + QString::number(line));
    // Set after the informative text, which it applies to as well: the description may name
    // a contact or a file, and is text, never HTML.
    box.setTextFormat(Qt::PlainText);
    for (const QStringView name : {u"ButtonEnd", u"ButtonContinue"}) {
        const ControlTexts texts = phrase(name);
        auto *button =
            box.addButton(withAccelerator(texts.caption, texts.accelerator),
                          name == u"ButtonEnd" ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        // ErrHandler reads this object name to learn which button was clicked.
        button->setObjectName(name.toString());
        if (name == u"ButtonEnd")
            box.setDefaultButton(button);
    }
}

bool ErrorReporterDialog::ErrHandler(const QString &source, const QString &description, long number,
                                     int line)
{
    QMessageBox box(dialogOwner());
    // Without a language function the texts are looked up in English.
    fill(box, mLanguage ? mLanguage() : u"English"_s, source, description, number, line);
    box.exec();
    // Closing the box without a choice ends the procedure, the safe way.
    return box.clickedButton() == nullptr || box.clickedButton()->objectName() == u"ButtonEnd";
}

} // namespace quillmend::ui
