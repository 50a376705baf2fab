#pragma once

#include "core/error.h"

#include <QList>
#include <QString>

#include <utility>

namespace quillmend {

// What a run is, for the journal: its scope and the settings it went by.
struct RunJournalHeader
{
    QString scope;
    // "Section/Key" and the value in force when the run started, in the key table's order.
    QList<std::pair<QString, QString>> settings;
};

// How a journaled run ended. A run whose end was never recorded was killed.
enum class RunEnd
{
    Finished,
    Stopped,
    Failed,
};

// A real run keeps a journal so that it can be undone: its header before its first change,
// and then, with each save and in the same transaction, the old value of every property
// the save overwrote. The host journals the saves; the run only opens and closes the
// journal around them.
class RunJournal
{
public:
    virtual ~RunJournal() = default;
    // From here on every save is journaled; a failure keeps the run from starting.
    [[nodiscard]] virtual Status begin(const RunJournalHeader &header) = 0;
    // Ends the journaling of saves and records how the run ended.
    [[nodiscard]] virtual Status end(RunEnd how) = 0;
};

} // namespace quillmend
