#pragma once

#include "core/error.h"

#include <QList>
#include <QLoggingCategory>
#include <QString>

#include <memory>

namespace quillmend {

Q_DECLARE_LOGGING_CATEGORY(lcErrors)

// The outside component that hears about every failure of a procedure that reports its
// errors. Its answer decides how the procedure goes on: true ends the procedure (after its
// clean-up, with its failure value), false resumes with the next step.
class ErrorReporter
{
public:
    virtual ~ErrorReporter() = default;
    virtual bool ErrHandler(const QString &source, const QString &description, long number,
                            int line) = 0;
};

inline constexpr QStringView ErrorReporterComponentName = u"OrvelTools.ErrorHandler";

// Writes one line per failure to the error logging category and ends the procedure.
class LoggingErrorReporter final : public ErrorReporter
{
public:
    bool ErrHandler(const QString &source, const QString &description, long number,
                    int line) override;
};

// Records what it is told and answers from a prepared list (then with its fallback);
// tests use it to walk both branches of a procedure.
class ScriptedErrorReporter final : public ErrorReporter
{
public:
    struct Report
    {
        QString source;
        QString description;
        long number = 0;
        int line = 0;
    };

    explicit ScriptedErrorReporter(QList<bool> answers = {}, bool fallback = true)
        : mAnswers(std::move(answers))
        , mFallback(fallback)
    {}

    bool ErrHandler(const QString &source, const QString &description, long number,
                    int line) override;

    [[nodiscard]] const QList<Report> &reports() const { return mReports; }

private:
    QList<bool> mAnswers;
    bool mFallback = true;
    QList<Report> mReports;
};

// The reporter of this process: the one obtained from the component registry at
// connection, or the logging reporter while none was obtained.
class ErrorReporting
{
public:
    // Creates the reporter by its component name; keeps the logging reporter when the
    // component is absent.
    static void obtain();
    static void set(std::shared_ptr<ErrorReporter> reporter);
    static void release();
    [[nodiscard]] static ErrorReporter &reporter();
};

// One procedure's side of the failure convention:
//
//     Procedure proc(u"basChange1.WorkItem"_s, reporter);
//     if (auto folder = item->parent(); !folder && proc.endsOn(folder.error()))
//         return false;
//
// The line reported is the caller's (the compiler fills in the default argument). `endsOn` answers
// whether the procedure must end.
class Procedure
{
public:
    // The reporter must outlive the procedure.
    Procedure(QString qualifiedName, ErrorReporter &reporter)
        : mName(std::move(qualifiedName))
        , mReporter(&reporter)
    {}
    // Without a reporter a failure is logged and ends the procedure, as the logging reporter
    // answers.
    Procedure(QString qualifiedName, ErrorReporter *reporter)
        : mName(std::move(qualifiedName))
        , mReporter(reporter)
    {}

    [[nodiscard]] bool endsOn(const Error &error, int line = __builtin_LINE());

    // For a Status or Result: true when it failed and the reporter ends the procedure.
    template<class Outcome>
    [[nodiscard]] bool failsAndEnds(const Outcome &outcome, int line = __builtin_LINE())
    {
        return !outcome.ok() && endsOn(outcome.error(), line);
    }

    [[nodiscard]] const QString &name() const { return mName; }
    [[nodiscard]] bool hasEnded() const { return mEnded; }

private:
    QString mName;
    ErrorReporter *mReporter;
    bool mEnded = false;
};

// The convention of small utilities and event wiring: a failing step is passed over.
template<class Outcome> void ignoreFailure(const Outcome &) {}

} // namespace quillmend
