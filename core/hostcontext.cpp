#include "core/hostcontext.h"

#include "core/host/application.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

struct Values
{
    host::ApplicationPtr application;
    QString language = u"English"_s;
    QString addInVersion = QStringLiteral(QUILLMEND_VERSION);
};

Values &values()
{
    static Values v;
    return v;
}

} // namespace

host::ApplicationPtr HostContext::application()
{
    return values().application;
}

void HostContext::setApplication(host::ApplicationPtr application)
{
    values().application = std::move(application);
}

QString HostContext::language()
{
    return values().language;
}

void HostContext::setLanguage(const QString &language)
{
    values().language = language;
}

QString HostContext::addInVersion()
{
    return values().addInVersion;
}

void HostContext::setAddInVersion(const QString &version)
{
    values().addInVersion = version;
}

QString HostContext::hostVersion()
{
    const auto &application = values().application;
    if (!application)
        return {};
    return application->Version().valueOr(QString());
}

} // namespace quillmend
