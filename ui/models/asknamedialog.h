#pragma once

#include "engine/questions.h"
#include "ui/models/questiondialog.h"

namespace quillmend::ui {

// The name question `frmAskName`: is the word in the last-name field the last name? Each
// answer closes the dialog at once.
class AskNameDialog final : public QuestionDialog
{
public:
    explicit AskNameDialog(std::function<void()> showHelp = {});

    // UserForm_Initialize and the texts of the question; false when the dialog was already
    // set up (its key reads "visible").
    bool load(const NameQuestion &question);

protected:
    void valueChanged(const QString &name) override;
    void clicked(const QString &name) override;
};

} // namespace quillmend::ui
