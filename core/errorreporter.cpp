/*
 * Implements the failure reporters and the process-wide reporter slot. obtain installs whatever
 * the component registry creates under the reporter's name; a null result leaves the session's
 * logging reporter in effect. Procedure::endsOn passes each failure's kind to its reporter as the
 * host number, for example InvalidArgument as 5.
 */
#include "core/errorreporter.h"

#include "core/addinsession.h"
#include "core/processwide.h"

#include "core/componentregistry.h"

using namespace Qt::StringLiterals;

namespace quillmend {

Q_LOGGING_CATEGORY(lcErrors, "quillmend.errors")

bool LoggingErrorReporter::ErrHandler(const QString &source, const QString &description,
                                      long number, int line)
{
    qCWarning(lcErrors).noquote().nospace()
        << source << ": error " << number << " at line " << line << ": " << description;
    // Answers true, so every logged failure ends its procedure.
    return true;
}

bool ScriptedErrorReporter::ErrHandler(const QString &source, const QString &description,
                                       long number, int line)
{
    mReports.append(Report{source, description, number, line});
    // Answers are used up in order; after the list runs out each report gets the fallback.
    return mAnswers.isEmpty() ? mFallback : mAnswers.takeFirst();
}

void ErrorReporting::obtain()
{
    AddInSession &session = ProcessWide::session();
    session.setErrorReporter(
        session.components().create<ErrorReporter>(ErrorReporterComponentName.toString()));
}

void ErrorReporting::set(std::shared_ptr<ErrorReporter> reporter)
{
    ProcessWide::session().setErrorReporter(std::move(reporter));
}

void ErrorReporting::release()
{
    ProcessWide::session().setErrorReporter(nullptr);
}

ErrorReporter &ErrorReporting::reporter()
{
    return ProcessWide::session().errorReporter();
}

bool Procedure::endsOn(const Error &error, int line)
{
    // Without a reporter, a local logging reporter answers, so the failure is logged and ends the
    // procedure.
    LoggingErrorReporter logging;
    ErrorReporter &reporter = mReporter ? *mReporter : logging;
    const bool ends = reporter.ErrHandler(mName, error.description, hostNumber(error.kind), line);
    // Once a report has ended the procedure it stays ended, even if a later report answers false.
    mEnded = mEnded || ends;
    return ends;
}

} // namespace quillmend
