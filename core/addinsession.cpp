/*
 * Holds one connection's state and hands out its services with fallbacks. dialogs and
 * errorReporter return the installed service, or else the default-answer or logging one built in
 * the constructor, so callers always get a reference. The settings store and the machine registry
 * source are built from default paths on first request, unless a setter installed one before.
 */
#include "core/addinsession.h"

#include "core/dialogservice.h"
#include "core/errorreporter.h"
#include "core/host/application.h"
#include "core/host/securesession.h"
#include "core/registryfile.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

// The handler used when none, or an empty one, is given; it writes the message unquoted to the
// settings category.
void logSettingsProblem(const QString &message)
{
    qCWarning(lcSettings).noquote() << message;
}

} // namespace

AddInSession::AddInSession()
    : mLanguage(u"English"_s)
    , mAddInVersion(QStringLiteral(QUILLMEND_VERSION))
    , mSettingsProblems(logSettingsProblem)
    , mDefaultDialogs(std::make_shared<DefaultAnswerDialogService>())
    , mLoggingReporter(std::make_shared<LoggingErrorReporter>())
{}

AddInSession::~AddInSession() = default;

QString AddInSession::hostVersion() const
{
    if (!mApplication)
        return {};
    return mApplication->Version().valueOr(QString());
}

SettingsStore &AddInSession::settings()
{
    // Built only on the first call, so a store given to useSettings before then is the one used;
    // after useSettings(nullptr) the next call builds a fresh default store.
    if (!mSettings)
        mSettings = std::make_shared<SettingsStore>(SettingsStore::defaultFilePath());
    return *mSettings;
}

void AddInSession::setSettingsProblemHandler(SettingsStore::ProblemHandler handler)
{
    mSettingsProblems = handler ? std::move(handler) : logSettingsProblem;
}

DialogService &AddInSession::dialogs() const
{
    // setDialogs(nullptr) returns callers to the default-answer service.
    return mDialogs ? *mDialogs : *mDefaultDialogs;
}

void AddInSession::setDialogs(std::shared_ptr<DialogService> service)
{
    mDialogs = std::move(service);
}

ErrorReporter &AddInSession::errorReporter() const
{
    return mErrorReporter ? *mErrorReporter : *mLoggingReporter;
}

void AddInSession::setErrorReporter(std::shared_ptr<ErrorReporter> reporter)
{
    mErrorReporter = std::move(reporter);
}

std::shared_ptr<const RegistrySource> AddInSession::registrySource(RegistryRoot root)
{
    if (root == RegistryRoot::CurrentUser)
        return mUserSource;
    // The flag, not the pointer, records that the machine source was decided, so a null source set
    // for it stays null instead of being replaced by the configuration file.
    if (!mMachineSourceSet) {
        mMachineSource = std::make_shared<RegistryFile>(RegistryFile::machineConfigPath(),
                                                        u"HKEY_LOCAL_MACHINE"_s);
        mMachineSourceSet = true;
    }
    return mMachineSource;
}

void AddInSession::setRegistrySource(RegistryRoot root,
                                     std::shared_ptr<const RegistrySource> source)
{
    if (root == RegistryRoot::CurrentUser) {
        mUserSource = std::move(source);
        return;
    }
    mMachineSource = std::move(source);
    mMachineSourceSet = true;
}

} // namespace quillmend
