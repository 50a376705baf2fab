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

// The progress of an import or export on stderr: on a terminal one line redrawn in place
// with the number of cards so far and the file in hand; elsewhere nothing, for the command's
// summary line says it all.
class TerminalCardCounter
{
public:
    TerminalCardCounter(QTextStream &err, bool isTerminal, QString verb);

    void cardDone(const QString &path);
    // Clears the line, once the command has ended.
    void finish();
    [[nodiscard]] int cards() const { return mCards; }

private:
    QTextStream &mErr;
    bool mTerminal = false;
    QString mVerb;
    QElapsedTimer mSinceDraw;
    int mCards = 0;
    bool mDrawn = false;
};

} // namespace quillmend::cli
