// `quillmend runs` and `quillmend undo`: the journal that every real run keeps, listed, and
// a run's changes taken back.
#include "apps/quillmend/carddavcommands.h"
#include "apps/quillmend/commandline.h"

#include "store/profilelock.h"
#include "store/remotestore.h"
#include "store/runhistory.h"
#include "store/runundo.h"

using namespace Qt::StringLiterals;

namespace quillmend::cli {

namespace {

QString endWord(const std::optional<RunEnd> &end)
{
    return end ? store::runEndText(*end) : u"unfinished"_s;
}

QString stateOf(const store::RunListing &run)
{
    QString state = endWord(run.header.end);
    if (run.isUndone())
        state += run.undoEnd == RunEnd::Finished
                     ? u", undone by %1"_s.arg(run.undoneBy)
                     : u", partly undone by %1 (%2)"_s.arg(run.undoneBy).arg(endWord(run.undoEnd));
    return state;
}

QString scopeOf(const store::RunHeader &header)
{
    if (header.kind == store::RunKind::Undo)
        return u"undo %1"_s.arg(header.undoes);
    return header.scope;
}

} // namespace

int runRuns(CommandContext &context)
{
    const QString command = u"runs"_s;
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
    context.out << qSetFieldWidth(6) << Qt::left << "RUN" << qSetFieldWidth(21) << "STARTED"
                << qSetFieldWidth(10) << "SCOPE" << qSetFieldWidth(10) << "CONTACTS"
                << qSetFieldWidth(0) << "STATE\n";
    for (const store::RunListing &run : *runs) {
        context.out << qSetFieldWidth(6) << run.header.id << qSetFieldWidth(21)
                    << run.header.started.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s)
                    << qSetFieldWidth(10) << scopeOf(run.header) << qSetFieldWidth(10)
                    << run.header.contacts << qSetFieldWidth(0) << stateOf(run) << '\n';
    }
    return ExitCode::Done;
}

int runUndo(CommandContext &context)
{
    const QString command = u"undo"_s;
    const Result<CommandLine> line = CommandLine::parse(context.arguments, {}, {u"--force"_s}, 1);
    if (!line)
        return usageError(context, command, line.error().description);
    qint64 runId = 0;
    if (!line->positional().isEmpty()) {
        bool isNumber = false;
        runId = line->positional().first().toLongLong(&isNumber);
        if (!isNumber || runId <= 0)
            return usageError(context, command,
                              u"RUN is the number that quillmend runs shows, not %1"_s.arg(
                                  line->positional().first()));
    }
    // An undo changes contacts as a run does: one at a time on a profile.
    const auto lock = store::ProfileLock::tryAcquire(line->profile());
    if (!lock)
        return failure(context, command, lock.error().description);
    const auto host = line->openHost(context, store::StoreSession::Purpose::Changes);
    if (!host)
        return ExitCode::Failure;

    // Contacts on a CardDAV server are restored there, as a run writes them: from the
    // server's cards as they are now, and not at all without the server.
    QList<std::shared_ptr<store::RemoteStore>> servers;
    if (const int synced = syncCardDavStores(*host->session(), context, command, {}, &servers);
        synced != ExitCode::Done)
        return synced;

    store::RunUndo undo(*host->session());
    const Result<store::UndoOutcome> outcome = undo.undo(runId, line->has(u"--force"_s));
    if (!outcome)
        return failure(context, command, outcome.error().description);
    for (const store::KeptContact &kept : outcome->kept) {
        if (kept.reason == store::KeptContact::Reason::Gone)
            context.out << "Kept: " << kept.entryId << " in \"" << kept.storeName
                        << "\" no longer exists\n";
        else
            context.out << "Kept: \"" << kept.name << "\" (" << kept.entryId << ") in \""
                        << kept.storeName
                        << "\" was changed again since the run; --force restores it all the same\n";
    }
    context.out << "Run " << outcome->undoneRun << ": " << outcome->restored
                << " contacts restored, " << outcome->kept.size() << " kept; undo journaled as run "
                << outcome->undoRun << '\n';
    if (outcome->failure)
        return failure(context, command, outcome->failure->description);
    return ExitCode::Done;
}

} // namespace quillmend::cli
