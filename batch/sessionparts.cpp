/*
 * Builds the pieces of an AddInSession that the engine is handed. The question dialogs and the
 * German first-name service are created on first use and kept in the session's slots, so later
 * calls share them until they are replaced. HostAccess, Asking and PipelineContext are rebuilt on
 * each call from pointers into the session, so none of them may outlive it.
 */
#include "batch/sessionparts.h"

#include "core/addinsession.h"
#include "engine/germanfirstnames.h"

#include <QDate>

namespace quillmend {

QuestionDialogs &questionDialogsOf(AddInSession &session)
{
    // Until a front end sets its own, every question is answered "skip".
    std::shared_ptr<QuestionDialogs> &dialogs = session.questionsSlot();
    // An empty slot is filled here, including after setQuestionDialogs stored a null pointer.
    if (!dialogs)
        dialogs = std::make_shared<FixedAnswerQuestions>();
    return *dialogs;
}

void setQuestionDialogs(AddInSession &session, std::shared_ptr<QuestionDialogs> dialogs)
{
    session.questionsSlot() = std::move(dialogs);
}

GermanFirstNames &germanFirstNamesOf(AddInSession &session)
{
    std::shared_ptr<GermanFirstNames> &names = session.germanFirstNamesSlot();
    // Built once per session, with the component registry it has at that first call.
    if (!names)
        names = std::make_shared<GermanFirstNames>(session.components());
    return *names;
}

HostAccess hostAccessOf(AddInSession &session)
{
    return HostAccess{&session.errorReporter(), &session.components(), session.secureSession()};
}

Asking askingOf(AddInSession &session)
{
    Asking asking;
    asking.application = session.application();
    asking.language = session.language();
    asking.dialogs = &questionDialogsOf(session);
    // The date is taken on each call, so an Asking kept across midnight keeps the earlier day.
    asking.today = QDate::currentDate();
    asking.access = hostAccessOf(session);
    asking.germanNames = &germanFirstNamesOf(session);
    asking.settings = &session.settings();
    return asking;
}

PipelineContext pipelineContextOf(AddInSession &session, quint8 separatorWidth)
{
    return PipelineContext{DecisionContext{session.language(), session.hostVersion(),
                                           session.application(), askingOf(session)},
                           &session.dialogs(), separatorWidth};
}

} // namespace quillmend
