/*
 * Maps each button set to its answers in button order, and picks a request's answer from its
 * one-based default button. The default-answer service returns just that. The scripted service
 * records each request and uses up its prepared answers first. Dialogs forwards to the
 * process-wide session's service.
 */
#include "core/dialogservice.h"

#include "core/addinsession.h"
#include "core/processwide.h"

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
    // Reached only for a value outside the enumerators, which then answers as a lone Ok button.
    return {MessageAnswer::Ok};
}

MessageAnswer defaultAnswer(const MessageRequest &request)
{
    const QList<MessageAnswer> answers = answersOf(request.buttons);
    // One-based: with YesNoCancel and 2, index 1 gives No, while 0 or 4 fall outside and give the
    // first answer, Yes; every answer list has at least one entry.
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
    // Every request is recorded, even when a scripted answer remains; once the list runs out each
    // box gets its default answer.
    return mAnswers.isEmpty() ? defaultAnswer(request) : mAnswers.takeFirst();
}

std::optional<QString> ScriptedDialogService::chooseCategories(const QString &categories,
                                                               const QStringList &masterList)
{
    mOfferedCategories = masterList;
    // A scripted nullopt acts as a cancel; with no choices left the categories come back
    // unchanged.
    return mCategoryChoices.isEmpty() ? std::optional<QString>(categories)
                                      : mCategoryChoices.takeFirst();
}

void Dialogs::set(std::shared_ptr<DialogService> service)
{
    ProcessWide::session().setDialogs(std::move(service));
}

DialogService &Dialogs::service()
{
    return ProcessWide::session().dialogs();
}

} // namespace quillmend
