#include "engine/questions.h"

#include "core/errorreporter.h"
#include "core/language.h"
#include "core/settings.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

std::shared_ptr<QuestionDialogs> &currentDialogs()
{
    static std::shared_ptr<QuestionDialogs> dialogs;
    return dialogs;
}

} // namespace

QuestionDialogs &QuestionDialogs::current()
{
    static FixedAnswerQuestions skipping;
    if (const auto &dialogs = currentDialogs())
        return *dialogs;
    return skipping;
}

void QuestionDialogs::set(std::shared_ptr<QuestionDialogs> dialogs)
{
    currentDialogs() = std::move(dialogs);
}

QString ScriptedQuestions::askName(const NameQuestion &question)
{
    mNameQuestions.append(question);
    return mNameAnswers.isEmpty() ? u"skip"_s : mNameAnswers.takeFirst();
}

QString ScriptedQuestions::askTitle(const TitleQuestion &question)
{
    mTitleQuestions.append(question);
    return mTitleAnswers.isEmpty() ? u"skip"_s : mTitleAnswers.takeFirst();
}

QStringList userTitles(const QString &language)
{
    const QString stored =
        GetSetting(isGerman(language) ? Key::UserTitlesGerman : Key::UserTitlesEnglish);
    return stored.isEmpty() ? QStringList() : stored.split(u';');
}

void rememberUserTitle(const QString &language, const QString &title)
{
    QStringList titles = userTitles(language);
    if (titles.contains(title))
        return;
    titles.append(title);
    ignoreFailure(SaveSetting(isGerman(language) ? Key::UserTitlesGerman : Key::UserTitlesEnglish,
                              titles.join(u';')));
}

} // namespace quillmend
