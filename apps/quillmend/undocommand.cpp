// `quillmend runs`, `undo` and `redo`: the journal that every real run keeps, listed and
// pruned, and a run's changes taken back and brought back.
#include "apps/quillmend/carddavcommands.h"
#include "apps/quillmend/commandline.h"
#include "apps/quillmend/terminaltext.h"

#include "core/addinsession.h"
#include "store/journal/journalspace.h"
#include "store/journal/runhistory.h"
#include "store/journal/runundo.h"
#include "store/profilelock.h"
#include "store/remotestore.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace quillmend::cli {

namespace {

// A run with no end recorded shows as unfinished; otherwise the store's wording for its end.
QString endWord(const std::optional<RunEnd> &end)
{
    return end ? store::runEndText(*end) : u"unfinished"_s;
}

// Whether the run's changes stand, and which undo or redo said so last.
QString effectOf(const store::RunListing &run)
{
    // The last undo or redo that acted on this run, or null when none did; an in-effect run that
    // has one was brought back by a redo.
    const store::RunHeader *action = run.lastAction();
    switch (run.effect()) {
    case store::RunEffect::InEffect:
        return action ? u"in effect, redone by %1"_s.arg(action->id) : u"in effect"_s;
    case store::RunEffect::Undone:
        return u"undone by %1"_s.arg(action->id);
    case store::RunEffect::PartlyUndone:
        break;
    }
    // A partial state names the last action with its end word, worded by its kind, e.g. "partly
    // undone by 12 (unfinished)" for an undo.
    if (action->kind == store::RunKind::Undo)
        return u"partly undone by %1 (%2)"_s.arg(action->id).arg(endWord(action->end));
    return u"partly undone, redo %1 %2"_s.arg(action->id).arg(endWord(action->end));
}

QString stateOf(const store::RunListing &run)
{
    // Undo and redo entries show only how they ended; ordinary runs add whether their changes
    // stand, e.g. "unfinished, in effect".
    if (run.header.kind != store::RunKind::Run)
        return endWord(run.header.end);
    return endWord(run.header.end) + u", "_s + effectOf(run);
}

QString scopeOf(const store::RunHeader &header)
{
    switch (header.kind) {
    case store::RunKind::Undo:
        // Undo and redo rows show the run they act on, e.g. "undo 7", in place of a scope.
        return u"undo %1"_s.arg(header.undoes);
    case store::RunKind::Redo:
        return u"redo %1"_s.arg(header.undoes);
    case store::RunKind::Run:
        break;
    }
    return header.scope;
}

// RUN of `undo` and `redo`: 0 when none is given.
Result<qint64> runNumber(const CommandLine &line)
{
    // 0 stands for no RUN given and is handed to RunUndo unchanged.
    if (line.positional().isEmpty())
        return qint64(0);
    bool isNumber = false;
    const qint64 runId = line.positional().first().toLongLong(&isNumber);
    // Non-numbers, zero and negatives are usage errors, e.g. "abc" or "-3"; a number too big for
    // qint64 also fails to parse.
    if (!isNumber || runId <= 0)
        return Error{ErrorKind::Usage, u"RUN is the number that quillmend runs shows, not %1"_s.arg(
                                           line.positional().first())};
    return runId;
}

QString megabytes(qint64 bytes)
{
    // Binary megabytes with one decimal: 1572864 bytes gives 1.5.
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

int pruneRuns(CommandContext &context, const CommandLine &line)
{
    const QString command = u"runs"_s;
    // Pruning writes the stores as a run does: one writer at a time on a profile.
    const auto lock = store::ProfileLock::tryAcquire(line.profile());
    if (!lock)
        return failure(context, command, lock.error().description);
    const auto host = line.openHost(context, store::StoreSession::Purpose::Changes);
    // No message is written here for a failed open; only the exit code is returned.
    if (!host)
        return ExitCode::Failure;
    // The runs and days to keep come from the settings, and prune measures the days against the
    // current UTC time.
    const store::JournalKeeping keeping =
        store::JournalSpace::keepingFromSettings(context.session.settings());
    const Result<store::PruneOutcome> pruned =
        store::JournalSpace::prune(*host->session(), keeping, QDateTime::currentDateTimeUtc());
    if (!pruned)
        return failure(context, command, pruned.error().description);
    context.out << "Kept the journals of the newest " << keeping.runs << " runs of the last "
                << keeping.days << " days; pruned " << pruned->runs << " runs (" << pruned->entries
                << " journal entries); freed " << pruned->bytesFreed << " bytes ("
                << megabytes(pruned->bytesFreed) << " MiB)\n";
    return ExitCode::Done;
}

void tellKept(CommandContext &context, const store::UndoOutcome &outcome, const QString &command)
{
    // Each contact the undo or redo left alone gets a line: a gone one by entry id and store only,
    // a changed one with its name and the same command with --force to restore it anyway.
    for (const store::KeptContact &kept : outcome.kept) {
        if (kept.reason == store::KeptContact::Reason::Gone)
            context.out << "Kept: " << terminalText(kept.entryId) << " in \""
                        << terminalText(kept.storeName) << "\" no longer exists where it was\n";
        else
            context.out << "Kept: \"" << terminalText(kept.name) << "\" ("
                        << terminalText(kept.entryId) << ") in \"" << terminalText(kept.storeName)
                        << "\" was changed again since; quillmend " << command << ' '
                        << outcome.undoneRun << " --force restores it all the same\n";
    }
}

} // namespace

int runRuns(CommandContext &context)
{
    const QString command = u"runs"_s;
    // --prune is looked for among the raw arguments first, then parsed separately with its own
    // allowed options and no positional.
    if (context.arguments.contains(u"--prune"_s)) {
        const Result<CommandLine> line =
            CommandLine::parse(context.arguments, {}, {u"--prune"_s}, 0);
        if (!line)
            return usageError(context, command, line.error().description);
        return pruneRuns(context, *line);
    }
    // Listing only reads: the host is opened for reading and no profile lock is taken.
    const PreparedCommand prepared =
        prepareCommand(context, command, {}, {}, 0, false, store::StoreSession::Purpose::Reading);
    if (prepared.exitCode != ExitCode::Done)
        return prepared.exitCode;
    const Result<QList<store::RunListing>> runs =
        store::RunHistory::list(*prepared.host->session());
    if (!runs)
        return failure(context, command, runs.error().description);
    if (runs->isEmpty()) {
        context.out << "No run has been journaled yet.\n";
        return ExitCode::Done;
    }
    // QTextStream keeps field width and alignment until changed, so Qt::left and the widths line
    // up the rows as well; width 0 before STATE leaves the last column unpadded.
    context.out << qSetFieldWidth(6) << Qt::left << "RUN" << qSetFieldWidth(21) << "STARTED"
                << qSetFieldWidth(10) << "SCOPE" << qSetFieldWidth(10) << "CONTACTS"
                << qSetFieldWidth(0) << "STATE\n";
    for (const store::RunListing &run : *runs) {
        // Start times are shown in local time.
        context.out << qSetFieldWidth(6) << run.header.id << qSetFieldWidth(21)
                    << run.header.started.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s)
                    << qSetFieldWidth(10) << terminalText(scopeOf(run.header)) << qSetFieldWidth(10)
                    << run.header.contacts << qSetFieldWidth(0) << stateOf(run) << '\n';
    }
    return ExitCode::Done;
}

namespace {

enum class Direction
{
    Undo,
    Redo,
};

int undoOrRedo(CommandContext &context, Direction direction)
{
    const QString command = direction == Direction::Undo ? u"undo"_s : u"redo"_s;
    // --force is the only extra option, with at most one positional, the RUN.
    const Result<CommandLine> line = CommandLine::parse(context.arguments, {}, {u"--force"_s}, 1);
    if (!line)
        return usageError(context, command, line.error().description);
    const Result<qint64> runId = runNumber(*line);
    if (!runId)
        return usageError(context, command, runId.error().description);
    // An undo changes contacts as a run does: one at a time on a profile.
    const auto lock = store::ProfileLock::acquire(line->profile(), u"quillmend undo"_s,
                                                  store::ProfileLock::CommandWait);
    if (!lock)
        return failure(context, command, lock.error().description);
    const auto host = line->openHost(context, store::StoreSession::Purpose::Changes);
    if (!host)
        return ExitCode::Failure;

    // Contacts on a CardDAV server are restored there, as a run writes them: from the
    // server's cards as they are now, and not at all without the server.
    QList<std::shared_ptr<store::RemoteStore>> servers;
    // A CardDAV store that does not sync ends the command with that exit code before anything is
    // restored; servers holds the stores it gets until the function returns.
    if (const int synced = syncCardDavStores(*host->session(), context, command, {}, &servers);
        synced != ExitCode::Done)
        return synced;

    store::RunUndo undo(*host->session());
    const bool force = line->has(u"--force"_s);
    const Result<store::UndoOutcome> outcome =
        direction == Direction::Undo ? undo.undo(*runId, force) : undo.redo(*runId, force);
    if (!outcome)
        return failure(context, command, outcome.error().description);
    // The kept lines come first, so the summary closes the output.
    tellKept(context, *outcome, command);
    // Example: "Run 7: 40 contacts restored, 3 deleted items put back, 2 kept; undo journaled as
    // run 9".
    context.out << "Run " << outcome->undoneRun << ": " << outcome->restored
                << " contacts restored, ";
    if (outcome->itemsPutBack > 0)
        context.out << outcome->itemsPutBack << " deleted items put back, ";
    context.out << outcome->kept.size() << " kept; " << command << " journaled as run "
                << outcome->undoRun << '\n';
    // A failure partway still prints the summary of what was done before the command fails with
    // it.
    if (outcome->failure)
        return failure(context, command, outcome->failure->description);
    return ExitCode::Done;
}

} // namespace

int runUndo(CommandContext &context)
{
    return undoOrRedo(context, Direction::Undo);
}

int runRedo(CommandContext &context)
{
    return undoOrRedo(context, Direction::Redo);
}

} // namespace quillmend::cli
