#pragma once

#include "core/runjournal.h"
#include "store/sqlite/runjournaltables.h"

namespace quillmend::store {

class StoreSession;

// The journal of one run over the stores of a profile. Beginning numbers the run one above
// every run the profile's stores know, writes its header into each store and has each store
// journal its saves; ending records how the run ended and stops the journaling. A journal
// that is dropped without being ended stops the journaling and records nothing, as a run
// that was killed. A run given a keeping drops, in the transaction that writes its header,
// the journals of the runs the keeping no longer covers, and gives their space back to the
// file system when it ends.
class StoreRunJournal final : public RunJournal
{
public:
    explicit StoreRunJournal(StoreSession &session, RunKind kind = RunKind::Run, qint64 undoes = 0,
                             std::optional<JournalKeeping> keeping = std::nullopt);
    ~StoreRunJournal() override;
    StoreRunJournal(const StoreRunJournal &) = delete;
    StoreRunJournal &operator=(const StoreRunJournal &) = delete;

    [[nodiscard]] Status begin(const RunJournalHeader &header) override;
    [[nodiscard]] Status end(RunEnd how) override;

    // 0 until begun.
    [[nodiscard]] qint64 runId() const { return mRunId; }

    // The settings as the journal keeps them: one JSON object.
    [[nodiscard]] static QString settingsText(const QList<std::pair<QString, QString>> &settings);

private:
    void stopJournaling();
    // The header in one store, with the pruning the keeping asks for, in one transaction.
    [[nodiscard]] Status addHeader(SqliteDatabase &database, const RunHeader &row);

    StoreSession &mSession;
    RunKind mKind;
    qint64 mUndoes;
    std::optional<JournalKeeping> mKeeping;
    qint64 mRunId = 0;
    bool mJournaling = false;
};

} // namespace quillmend::store
