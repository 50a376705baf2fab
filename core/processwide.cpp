#include "core/processwide.h"

#include "core/addinsession.h"

#include <utility>

namespace quillmend {

namespace {

AddInSession *gInstalled = nullptr;
volatile std::sig_atomic_t gInterrupted = 0;

extern "C" void onInterrupt(int)
{
    gInterrupted = 1;
}

} // namespace

AddInSession &ProcessWide::session()
{
    if (gInstalled)
        return *gInstalled;
    // A process that connects nothing (a command that only reads settings) still has one.
    static AddInSession headless;
    return headless;
}

AddInSession *ProcessWide::install(AddInSession *session)
{
    return std::exchange(gInstalled, session);
}

bool ProcessWide::isInterrupted()
{
    return gInterrupted != 0;
}

void ProcessWide::catchInterrupts()
{
    gInterrupted = 0;
    std::signal(SIGINT, onInterrupt);
}

void ProcessWide::stopCatchingInterrupts()
{
    std::signal(SIGINT, SIG_DFL);
}

} // namespace quillmend
