#pragma once

#include "core/dialogservice.h"
#include "ui/models/formmodel.h"

#include <functional>

namespace quillmend::ui {

// The salutation question `frmAskTitle`: company, man, woman, family, or a salutation of
// the user's own. The user's salutations form a list kept in the settings per language;
// a new one is added when it is chosen, and one can be deleted again.
class AskTitleDialog final : public FormModel
{
public:
    explicit AskTitleDialog(std::function<void()> showHelp = {});

    bool load(const TitleQuestion &question);
    void pointerOverContact(bool over);
    [[nodiscard]] const QString &answer() const { return mAnswer; }

    [[nodiscard]] bool queryClose(bool byUser) override;
    void terminate() override;

    // The option buttons of the four fixed answers, in the order of the question's choices.
    static const QStringList ChoiceButtons;

protected:
    void valueChanged(const QString &name) override;
    void textChanged(const QString &name) override;
    void clicked(const QString &name) override;

private:
    void chooseUserTitle();
    void deleteUserTitle();
    void storeList();
    void updateHint();
    void answerWith(const QString &answer);

    std::function<void()> mShowHelp;
    TitleQuestion mQuestion;
    QString mAnswer;
};

} // namespace quillmend::ui
