#include "core/dialogservice.h"

#include "core/language.h"

using namespace Qt::StringLiterals;

namespace quillmend {

QList<MessageAnswer> answersOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return {MessageAnswer::Ok};
    case MessageButtons::OkCancel:
        return {MessageAnswer::Ok, MessageAnswer::Cancel};
    case MessageButtons::YesNo:
        return {MessageAnswer::Yes, MessageAnswer::No};
    case MessageButtons::YesNoCancel:
        return {MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel};
    case MessageButtons::RetryCancel:
        return {MessageAnswer::Retry, MessageAnswer::Cancel};
    case MessageButtons::AbortRetryIgnore:
        return {MessageAnswer::Abort, MessageAnswer::Retry, MessageAnswer::Ignore};
    }
    return {MessageAnswer::Ok};
}

MessageAnswer defaultAnswer(const MessageRequest &request)
{
    const QList<MessageAnswer> answers = answersOf(request.buttons);
    const int index = request.defaultButton - 1;
    return index >= 0 && index < answers.size() ? answers.at(index) : answers.first();
}

MessageAnswer DefaultAnswerDialogService::messageBox(const MessageRequest &request)
{
    return defaultAnswer(request);
}

std::optional<QString> DefaultAnswerDialogService::chooseCategories(const QString &categories,
                                                                    const QStringList &)
{
    return categories;
}

MessageAnswer ScriptedDialogService::messageBox(const MessageRequest &request)
{
    mRequests.append(request);
    return mAnswers.isEmpty() ? defaultAnswer(request) : mAnswers.takeFirst();
}

std::optional<QString> ScriptedDialogService::chooseCategories(const QString &categories,
                                                               const QStringList &masterList)
{
    mOfferedCategories = masterList;
    return mCategoryChoices.isEmpty() ? std::optional<QString>(categories)
                                      : mCategoryChoices.takeFirst();
}

QString DialogService::askName(const NameQuestion &)
{
    return {};
}

QString DialogService::askTitle(const TitleQuestion &)
{
    return {};
}

NameQuestion NameQuestion::about(const QString &language, const QString &lastName,
                                 const QString &contact, const QString &folderPath,
                                 const QString &details)
{
    const QString shown = lastName.size() > 18 ? lastName.left(15) + u"..."_s : lastName;
    const QString quoted = u'"' + shown + u'"';
    NameQuestion question;
    question.language = language;
    question.contact = contact;
    question.folderPath = folderPath;
    question.details = details;
    if (isGerman(language)) {
        question.caption = u"Vor- und Nachname zuordnen"_s;
        question.question = u"Ist "_s + quoted + u" der Nachname von:"_s;
        question.yes = {u"Ja, "_s + quoted + u" ist der Nachname"_s, u'J', u"yes"_s};
        question.no = {u"Nein, "_s + quoted + u" ist der Vorname"_s, u'N', u"no"_s};
        question.skipToolTip = u"Überspringen"_s;
        question.cancelToolTip = u"Abbrechen"_s;
        question.helpToolTip = u"Programmhilfe"_s;
    } else {
        question.caption = u"Assign first- and last name"_s;
        question.question = u"Is "_s + quoted + u" the last name of:"_s;
        question.yes = {u"Yes, "_s + quoted + u" is the last name"_s, u'Y', u"yes"_s};
        question.no = {u"No, "_s + quoted + u" is the first name"_s, u'N', u"no"_s};
        question.skipToolTip = u"Skip"_s;
        question.cancelToolTip = u"Cancel"_s;
        question.helpToolTip = u"Help"_s;
    }
    return question;
}

TitleQuestion TitleQuestion::about(const QString &language, const QString &caption,
                                   const QString &contact, const QString &folderPath,
                                   const QString &details)
{
    TitleQuestion question;
    question.language = language;
    question.caption = caption;
    question.contact = contact;
    question.folderPath = folderPath;
    question.details = details;
    if (isGerman(language)) {
        question.question = u"Bitte wählen Sie eine Anrede aus für:"_s;
        question.choices = {{u"Firma"_s, u'F', u"Company"_s},
                            {u"Herr"_s, u'H', u"Man"_s},
                            {u"Frau"_s, u'r', u"Woman"_s},
                            {u"Familie"_s, u'a', u"Family"_s}};
        question.userTitleToolTip = u"Benutzerdefinierte Anrede eingeben oder auswählen"_s;
        question.userTitleToolTipEmpty = u"Benutzerdefinierte Anrede eingeben"_s;
        question.deleteToolTip = u"Anrede löschen"_s;
        question.skipToolTip = u"Überspringen"_s;
        question.cancelToolTip = u"Abbrechen"_s;
        question.helpToolTip = u"Programmhilfe"_s;
    } else {
        question.question = u"Please choose a title for:"_s;
        question.choices = {{u"Company"_s, u'C', u"Company"_s},
                            {u"Mr."_s, u'M', u"Man"_s},
                            {u"Ms."_s, u's', u"Woman"_s},
                            {u"Family"_s, u'a', u"Family"_s}};
        question.userTitleToolTip = u"Enter or choose an userdefined title here"_s;
        question.userTitleToolTipEmpty = u"Enter an userdefined title here"_s;
        question.deleteToolTip = u"Delete title"_s;
        question.skipToolTip = u"Skip"_s;
        question.cancelToolTip = u"Cancel"_s;
        question.helpToolTip = u"Help"_s;
    }
    return question;
}

namespace {

std::shared_ptr<DialogService> &currentService()
{
    static std::shared_ptr<DialogService> service;
    return service;
}

} // namespace

void Dialogs::set(std::shared_ptr<DialogService> service)
{
    currentService() = std::move(service);
}

DialogService &Dialogs::service()
{
    static DefaultAnswerDialogService fallback;
    if (const auto &service = currentService())
        return *service;
    return fallback;
}

} // namespace quillmend
