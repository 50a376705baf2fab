#pragma once

#include "core/errorreporter.h"

#include <QSet>
#include <QString>
#include <QTextStream>

namespace quillmend::cli {

// Tells the terminal about each failure that a procedure reports, in words a user reads,
// with the procedure and the error number after it for a bug report. A command whose closing
// line names the same failure leaves it out, so that no failure is printed twice.
class TerminalErrorReporter final : public ErrorReporter
{
public:
    // `command` names the command in each line, as its other messages do.
    TerminalErrorReporter(QTextStream &err, const QString &command)
        : mErr(err)
        , mCommand(command)
    {}

    // Ends the procedure, as the reporter of a process without one does.
    bool ErrHandler(const QString &source, const QString &description, long number,
                    int line) override;

    [[nodiscard]] bool hasTold(const QString &description) const
    {
        return mTold.contains(description);
    }

private:
    QTextStream &mErr;
    QString mCommand;
    QSet<QString> mTold;
};

} // namespace quillmend::cli
