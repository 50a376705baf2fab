/*
 * Forwards every static accessor of HostContext to the session ProcessWide reports as current, so
 * values set inside a SessionScope go to that scope's session and are no longer seen once it ends;
 * with no scope installed, the process's headless session holds them.
 */
#include "core/hostcontext.h"

#include "core/addinsession.h"
#include "core/processwide.h"

namespace quillmend {

host::ApplicationPtr HostContext::application()
{
    return ProcessWide::session().application();
}

void HostContext::setApplication(host::ApplicationPtr application)
{
    ProcessWide::session().setApplication(std::move(application));
}

QString HostContext::language()
{
    return ProcessWide::session().language();
}

void HostContext::setLanguage(const QString &language)
{
    ProcessWide::session().setLanguage(language);
}

QString HostContext::addInVersion()
{
    return ProcessWide::session().addInVersion();
}

void HostContext::setAddInVersion(const QString &version)
{
    ProcessWide::session().setAddInVersion(version);
}

QString HostContext::hostVersion()
{
    return ProcessWide::session().hostVersion();
}

} // namespace quillmend
