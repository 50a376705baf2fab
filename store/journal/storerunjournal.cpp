/*
 * Opens and closes the journal of one run, undo or redo across every store of the session. begin
 * numbers the run one above the highest number in any store and writes its header into each store;
 * when keeping is given, it prunes old journals in the same transaction. It then points every
 * store's saves at the new run. end stops that pointing, records the end in every store and gives
 * freed pages back. The destructor also stops the pointing, so leaving early never leaves stores
 * journaling for a run that is over.
 */
#include "store/journal/storerunjournal.h"

#include "core/errorreporter.h"
#include "store/journal/journalspace.h"
#include "store/storesession.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quillmend::store {

StoreRunJournal::StoreRunJournal(StoreSession &session, RunKind kind, qint64 undoes,
                                 std::optional<JournalKeeping> keeping)
    : mSession(session)
    , mKind(kind)
    , mUndoes(undoes)
    , mKeeping(keeping)
{}

StoreRunJournal::~StoreRunJournal()
{
    stopJournaling();
}

// A compact JSON object of the pairs; a repeated key keeps its last value.
QString StoreRunJournal::settingsText(const QList<std::pair<QString, QString>> &settings)
{
    QJsonObject object;
    for (const auto &[key, value] : settings)
        object.insert(key, value);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Stores now journaling for some other run are left alone. mJournaling makes a second call a
// no-op.
void StoreRunJournal::stopJournaling()
{
    if (!mJournaling)
        return;
    for (int index = 0; index < mSession.storeCount(); ++index) {
        StoreFile &store = mSession.storeAt(index);
        if (store.journaledRun() == mRunId)
            store.journalSavesFor(0);
    }
    mJournaling = false;
}

Status StoreRunJournal::addHeader(SqliteDatabase &database, const RunHeader &row)
{
    // Table creation, the header and the pruning share one transaction; a failure at any step
    // returns before the commit.
    SqliteTransaction transaction(database);
    if (!transaction.begun())
        return transaction.begun();
    if (Status ensured = RunJournalTables::ensureRemovals(database); !ensured)
        return ensured;
    if (Status added = RunJournalTables::addRun(database, row); !added)
        return added;
    if (mKeeping) {
        const Result<PruneCount> pruned =
            RunJournalTables::prune(database, *mKeeping, row.started, row.id);
        if (!pruned)
            return pruned.error();
    }
    return transaction.commit();
}

Status StoreRunJournal::begin(const RunJournalHeader &header)
{
    // The highest number across all stores, so the new number is unused in each; stores at 12 and
    // 9 give 13.
    qint64 highest = 0;
    for (int index = 0; index < mSession.storeCount(); ++index) {
        const Result<qint64> known =
            RunJournalTables::highestRunId(mSession.storeAt(index).database());
        if (!known)
            return known.error();
        highest = std::max(highest, *known);
    }
    RunHeader row;
    row.id = highest + 1;
    row.started = QDateTime::currentDateTimeUtc();
    row.kind = mKind;
    row.undoes = mUndoes;
    row.scope = header.scope;
    row.settings = settingsText(header.settings);
    for (int index = 0; index < mSession.storeCount(); ++index) {
        StoreFile &store = mSession.storeAt(index);
        // A store that fails stops the begin. The stores before it, which already hold the header,
        // are ended as Failed, with errors there ignored.
        if (Status added = addHeader(store.database(), row); !added) {
            // The stores that have the header already show the run as failed, not as killed.
            for (int written = 0; written < index; ++written)
                ignoreFailure(RunJournalTables::endRun(mSession.storeAt(written).database(), row.id,
                                                       RunEnd::Failed));
            return Error{added.error().kind,
                         u"The run's journal could not be started in %1: %2"_s.arg(
                             store.path(), added.error().description)};
        }
    }
    // Set only after every header is written, so after a failed begin mRunId stays 0 and end does
    // nothing.
    mRunId = row.id;
    for (int index = 0; index < mSession.storeCount(); ++index)
        mSession.storeAt(index).journalSavesFor(mRunId);
    mJournaling = true;
    return {};
}

Status StoreRunJournal::end(RunEnd how)
{
    if (mRunId == 0)
        return {};
    // Saves stop being journaled for the run before its end is recorded.
    stopJournaling();
    Status first;
    for (int index = 0; index < mSession.storeCount(); ++index) {
        StoreFile &store = mSession.storeAt(index);
        // Every store is tried; only the first error is kept.
        if (Status ended = RunJournalTables::endRun(store.database(), mRunId, how); !ended && first)
            first = Error{ended.error().kind,
                          u"The end of the run could not be journaled in %1: %2"_s.arg(
                              store.path(), ended.error().description)};
        // What the pruning freed and the run did not take up again goes back to the file
        // system. When that fails, the pages stay free inside the file for the next run.
        if (mKeeping)
            ignoreFailure(JournalSpace::releaseFreePages(store.database()));
    }
    return first;
}

} // namespace quillmend::store
