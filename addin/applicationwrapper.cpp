#include "addin/applicationwrapper.h"

#include "addin/explorertrackers.h"
#include "core/addinsession.h"
#include "core/errorreporter.h"
#include "core/host/application.h"
#include "core/host/explorer.h"
#include "core/host/hosterror.h"

using namespace Qt::StringLiterals;

namespace quillmend::addin {

ApplicationWrapper::ApplicationWrapper(AddInSession &session)
{
    Initialize(session);
}

ApplicationWrapper::~ApplicationWrapper() = default;

void ApplicationWrapper::Initialize(AddInSession &session)
{
    Procedure proc(u"clsApplication.Initialize"_s, session.errorReporter());
    const host::ApplicationPtr &application = session.application();
    mExplorers = std::make_shared<ExplorerTrackers>(session);
    const auto explorers =
        application ? application->Explorers() : std::shared_ptr<host::ExplorerCollection>();
    if (!explorers) {
        // Without the host's windows there is nothing to track, whatever the answer.
        (void)proc.endsOn(Error{ErrorKind::ObjectRequired, u"Object required"_s});
        return;
    }
    mExplorers->watch(explorers);
    // Counted once: a window that opens meanwhile gets its tracker through the event.
    const int count = explorers->Count();
    for (int i = 1; i <= count; ++i) {
        const Result<host::ExplorerPtr> explorer = explorers->Item(i);
        if (!explorer) {
            if (proc.failsAndEnds(explorer))
                return;
            continue;
        }
        mExplorers->Add(*explorer);
    }
}

} // namespace quillmend::addin
