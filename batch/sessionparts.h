#pragma once

#include "engine/changecontact.h"
#include "engine/hostaccess.h"
#include "engine/questions.h"

#include <memory>

namespace quillmend {

class AddInSession;
class GermanFirstNames;

// The parts of a session that the engine is handed, made from it here so that the engine
// itself never holds the session.

// The session's question dialogs; one that skips every question until one is set.
[[nodiscard]] QuestionDialogs &questionDialogsOf(AddInSession &session);
void setQuestionDialogs(AddInSession &session, std::shared_ptr<QuestionDialogs> dialogs);

// The session's German first-name service, bound to its component registry.
[[nodiscard]] GermanFirstNames &germanFirstNamesOf(AddInSession &session);

// Its error reporter, components and secure session.
[[nodiscard]] HostAccess hostAccessOf(AddInSession &session);

// Everything the questions and the name look-ups use, from the session.
[[nodiscard]] Asking askingOf(AddInSession &session);

// What the pipeline uses besides the contact and its settings, from the session.
[[nodiscard]] PipelineContext pipelineContextOf(AddInSession &session, quint8 separatorWidth = 0);

} // namespace quillmend
