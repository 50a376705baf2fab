#include "core/errorreporter.h"

#include "core/componentregistry.h"

using namespace Qt::StringLiterals;

namespace quillmend {

Q_LOGGING_CATEGORY(lcErrors, "quillmend.errors")

bool LoggingErrorReporter::ErrHandler(const QString &source, const QString &description,
                                      long number, int line)
{
    qCWarning(lcErrors).noquote().nospace()
        << source << ": error " << number << " at line " << line << ": " << description;
    return true;
}

bool ScriptedErrorReporter::ErrHandler(const QString &source, const QString &description,
                                       long number, int line)
{
    mReports.append(Report{source, description, number, line});
    return mAnswers.isEmpty() ? mFallback : mAnswers.takeFirst();
}

namespace {

std::shared_ptr<ErrorReporter> &currentReporter()
{
    static std::shared_ptr<ErrorReporter> reporter;
    return reporter;
}

} // namespace

void ErrorReporting::obtain()
{
    set(ComponentRegistry::instance().create<ErrorReporter>(ErrorReporterComponentName.toString()));
}

void ErrorReporting::set(std::shared_ptr<ErrorReporter> reporter)
{
    currentReporter() = std::move(reporter);
}

void ErrorReporting::release()
{
    currentReporter().reset();
}

ErrorReporter &ErrorReporting::reporter()
{
    static LoggingErrorReporter fallback;
    if (const auto &reporter = currentReporter())
        return *reporter;
    return fallback;
}

bool Procedure::endsOn(const Error &error, int line)
{
    const bool ends =
        ErrorReporting::reporter().ErrHandler(mName, error.description, error.number, line);
    mEnded = mEnded || ends;
    return ends;
}

} // namespace quillmend
