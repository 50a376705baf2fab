#pragma once

#include "core/error.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillmend::ui {

// The newest run of the profile, as the main dialog offers to undo it.
struct LastRunSummary
{
    qint64 id = 0;
    QDateTime started;
    qint64 contacts = 0;
};

// What an undo did: what it restored, the contacts it kept since they were changed again
// after the run, and the failure that stopped it.
struct UndoSummary
{
    qint64 undoRun = 0;
    int restored = 0;
    QStringList kept;
    std::optional<QString> failure;
};

// "Undo last run" of the main dialog: offered while the profile's newest run is not undone
// yet; asks before it undoes, and then says what it restored and which contacts it kept
// because they were changed again after the run.
class UndoLastRun
{
public:
    struct Hooks
    {
        // The newest run unless it is undone already; none when there is nothing to undo.
        std::function<std::optional<LastRunSummary>()> lastRun;
        // Undoes the run with the number; an error when it could not start.
        std::function<Result<UndoSummary>(qint64 run)> undo;
    };

    enum class Outcome
    {
        NothingToUndo,
        Declined,
        Undone,
        Failed,
    };

    explicit UndoLastRun(Hooks hooks)
        : mHooks(std::move(hooks))
    {}

    [[nodiscard]] bool isOffered() const;
    // Asks through the dialog service, undoes, and tells the outcome the same way.
    Outcome undo(const QString &language);

    [[nodiscard]] static QString question(const LastRunSummary &run, const QString &language);
    [[nodiscard]] static QString report(const UndoSummary &undone, const QString &language);

private:
    Hooks mHooks;
};

} // namespace quillmend::ui
