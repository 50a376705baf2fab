#pragma once

#include "core/settingskeys.h"
#include "ui/models/formmodel.h"

#include <functional>

namespace quillmend::ui {

// What the two question dialogs share: the contact they ask about (its File as, folder and
// summary), the summary shown in place of the answers while the pointer rests on the
// contact, the Skip, Cancel and Help buttons, and the close box that cancels the run.
class QuestionDialog : public FormModel
{
public:
    void pointerOverContact(bool over);
    // The answer given; also left in the shared dialog answer.
    [[nodiscard]] const QString &answer() const { return mAnswer; }

    [[nodiscard]] bool queryClose(bool byUser) override;
    void terminate() override;

protected:
    QuestionDialog(QString formName, QString answersFrame, const SettingKey &windowStateKey,
                   std::function<void()> showHelp);

    struct Contact
    {
        QString text; // File as, or the item's caption
        QString folderPath;
        QString details;
    };
    // Marks the dialog open, sets the form's texts in the language and shows the contact;
    // false when it was open already.
    [[nodiscard]] bool open(const QString &language, const QString &caption,
                            const QString &question, const Contact &contact);
    void answerWith(const QString &answer);
    // Skip, Cancel and Help; false for any other button.
    bool commonButtonClicked(const QString &name);

private:
    QString mAnswersFrame;
    SettingKey mWindowStateKey;
    std::function<void()> mShowHelp;
    QString mAnswer;
};

} // namespace quillmend::ui
