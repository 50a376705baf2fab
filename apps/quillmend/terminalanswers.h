#pragma once

#include "core/dialogservice.h"
#include "engine/questions.h"

#include <QStringList>
#include <QTextStream>

namespace quillmend {
class SettingsStore;
}

namespace quillmend::cli {

// Every question of a run on the command line: asked on the terminal when stdin is one,
// otherwise answered from the words of --answers in order, then by the word of --answer.
// Without a word, the question dialogs are skipped and every other question gets its
// safe answer (No, Cancel, or OK where that is the only button); a question that nothing
// answered is never taken as yes.
class TerminalAnswers final : public DialogService, public QuestionDialogs
{
public:
    // A salutation of the user's own that an answer names joins those kept in `settings`,
    // which must outlive the answers.
    TerminalAnswers(QTextStream &err, bool interactive, QStringList answers, QString fallback,
                    SettingsStore &settings);

    [[nodiscard]] MessageAnswer messageBox(const MessageRequest &request) override;
    [[nodiscard]] std::optional<QString> chooseCategories(const QString &categories,
                                                          const QStringList &masterList) override;
    [[nodiscard]] QString askName(const NameQuestion &question) override;
    [[nodiscard]] QString askTitle(const TitleQuestion &question) override;

    // A word that answers a message box with these buttons, if it is one.
    [[nodiscard]] static std::optional<MessageAnswer> messageAnswerOf(const QString &word,
                                                                      MessageButtons buttons);

private:
    // The next prepared word, or the fallback; empty when there is neither.
    [[nodiscard]] QString nextWord();
    [[nodiscard]] QString prompt(const QString &text, const QString &choices);
    [[nodiscard]] QString titleAnswerOf(const QString &word, const QString &language);
    void tellApplied(const QString &answer, const QString &contact);

    QTextStream &mErr;
    bool mInteractive = false;
    QStringList mAnswers;
    QString mFallback;
    SettingsStore &mSettings;
};

} // namespace quillmend::cli
