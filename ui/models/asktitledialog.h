#pragma once

#include "engine/questions.h"
#include "ui/models/questiondialog.h"
#include "ui/models/settingwrites.h"

namespace quillmend::ui {

// The salutation question `frmAskTitle`: company, man, woman, family, or a salutation of
// the user's own. The user's salutations form a list kept in the settings per language;
// a new one is added when it is chosen, and one can be deleted again.
class AskTitleDialog final : public QuestionDialog
{
public:
    explicit AskTitleDialog(std::function<void()> showHelp = {});

    bool load(const TitleQuestion &question);

    // The option buttons of the four fixed answers and what each answers.
    static const QStringList ChoiceButtons;
    static const QStringList ChoiceAnswers;

protected:
    void valueChanged(const QString &name) override;
    void textChanged(const QString &name) override;
    void clicked(const QString &name) override;

private:
    void chooseUserTitle();
    void deleteUserTitle();
    void storeList();
    void updateHint();

    QString mLanguage;
    SettingWrites mSettingWrites;
};

} // namespace quillmend::ui
