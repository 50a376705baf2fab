#pragma once

#include "core/dialogservice.h"
#include "ui/models/formmodel.h"

#include <functional>

namespace quillmend::ui {

// The name question `frmAskName`: is the word in the last-name field the last name? Each
// answer closes the dialog at once; the close box cancels the run.
class AskNameDialog final : public FormModel
{
public:
    explicit AskNameDialog(std::function<void()> showHelp = {});

    // UserForm_Initialize and the texts of the question; false when the dialog was already
    // set up (its key reads "visible").
    bool load(const NameQuestion &question);
    // The pointer rests on the contact's field (true) or on the form or its labels (false):
    // the summary takes the place of the two answers while the pointer is on the field.
    void pointerOverContact(bool over);
    // The answer given; also left in the shared dialog answer.
    [[nodiscard]] const QString &answer() const { return mAnswer; }

    [[nodiscard]] bool queryClose(bool byUser) override;
    void terminate() override;

protected:
    void valueChanged(const QString &name) override;
    void clicked(const QString &name) override;

private:
    void answerWith(const QString &answer);

    std::function<void()> mShowHelp;
    QString mAnswer;
};

} // namespace quillmend::ui
