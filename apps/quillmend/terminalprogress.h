#pragma once

#include "batch/progresswindow.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace quillmend::cli {

// Shows a run's progress window on stderr: on a terminal one line redrawn in place with a
// bar, otherwise a plain line whenever the folder changes and every thousand contacts.
// Ctrl+C works as the window's Cancel button: the run stops after the contact in hand.
class TerminalProgress
{
public:
    TerminalProgress(ProgressWindowModel &model, QTextStream &err, bool isTerminal);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    // The last state, once the run has ended.
    void finish();
    [[nodiscard]] static bool interrupted();

private:
    void update();
    [[nodiscard]] QString bar() const;

    ProgressWindowModel &mModel;
    QTextStream &mErr;
    bool mTerminal = false;
    QElapsedTimer mSinceDraw;
    QString mLastFolder;
    qint32 mLastPrinted = -1;
};

} // namespace quillmend::cli
