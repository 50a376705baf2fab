#include "engine/questions.h"

#include "core/addinsession.h"

#include "core/dialogstate.h"
#include "core/errorreporter.h"
#include "core/host/contactitem.h"
#include "core/host/folder.h"
#include "core/language.h"
#include "core/securesessionholder.h"
#include "core/settings.h"
#include "engine/contactsummary.h"
#include "engine/spacetrim.h"

using namespace Qt::StringLiterals;

namespace quillmend {

QuestionDialogs &QuestionDialogs::of(AddInSession &session)
{
    // Until a front end sets its own, every question is answered "skip".
    std::shared_ptr<QuestionDialogs> &dialogs = session.questionsSlot();
    if (!dialogs)
        dialogs = std::make_shared<FixedAnswerQuestions>();
    return *dialogs;
}

void QuestionDialogs::set(AddInSession &session, std::shared_ptr<QuestionDialogs> dialogs)
{
    session.questionsSlot() = std::move(dialogs);
}

Asking Asking::of(AddInSession &session)
{
    return Asking{session.application(),
                  session.language(),
                  &QuestionDialogs::of(session),
                  &session.dialogState(),
                  {},
                  QDate::currentDate()};
}

QString Asking::askName(const NameQuestion &question) const
{
    const QString answer = dialogs ? dialogs->askName(question) : u"skip"_s;
    if (dialogState)
        dialogState->answer = answer;
    return answer;
}

QString Asking::askTitle(const TitleQuestion &question) const
{
    const QString answer = dialogs ? dialogs->askTitle(question) : u"skip"_s;
    if (dialogState)
        dialogState->answer = answer;
    return answer;
}

QString ScriptedQuestions::askName(const NameQuestion &question)
{
    // Kept as it was shown: the summary is made now, while the contact is as asked about.
    std::ignore = question.contactDetails.text();
    mNameQuestions.append(question);
    return mNameAnswers.isEmpty() ? u"skip"_s : mNameAnswers.takeFirst();
}

QString ScriptedQuestions::askTitle(const TitleQuestion &question)
{
    std::ignore = question.contactDetails.text();
    mTitleQuestions.append(question);
    return mTitleAnswers.isEmpty() ? u"skip"_s : mTitleAnswers.takeFirst();
}

bool describeContact(const host::ContactItemPtr &contact, Procedure &proc, const Asking &asking,
                     QString &contactText, QString &folderPath, DeferredText &details)
{
    const host::ApplicationPtr &application = asking.application;
    const auto fileAs = contact->FileAs();
    if (proc.failsAndEnds(fileAs))
        return false;
    if (!trimSpaces(fileAs.valueOr(QString())).isEmpty()) {
        contactText = fileAs.value();
    } else {
        const auto subject = contact->Subject();
        if (proc.failsAndEnds(subject))
            return false;
        contactText = subject.valueOr(QString());
    }
    if (application && asking.folder) {
        folderPath = asking.folder->path;
    } else if (application) {
        const auto parent = contact->Parent();
        if (proc.failsAndEnds(parent))
            return false;
        if (parent)
            folderPath = GetFolderPath(parent.value(), *application);
    }

    if (application) {
        details =
            DeferredText([contact, application, language = asking.language,
                          today = asking.today.isValid() ? asking.today : QDate::currentDate(),
                          folder = asking.folder] {
                return GetContactDetails(contact, *application, language, today,
                                         ComponentRegistry::instance(), folder);
            });
    }
    return true;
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
