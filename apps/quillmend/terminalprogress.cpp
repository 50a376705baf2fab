/*
 * Draws a run's progress and a card count on stderr. TerminalProgress installs update() as the
 * progress model's event pump, so each pump both redraws and turns a caught Ctrl+C into the
 * model's cancel; the destructor removes the pump and stops catching interrupts. On a terminal
 * both classes erase and rewrite one line, at most every 100 ms and cut to 160 characters;
 * elsewhere TerminalProgress prints plain lines and TerminalCardCounter only counts. finish() on
 * either closes or clears what was drawn.
 */
#include "apps/quillmend/terminalprogress.h"
#include "apps/quillmend/terminaltext.h"

#include "batch/batchrun.h"
#include "core/processwide.h"

using namespace Qt::StringLiterals;

namespace quillmend::cli {

namespace {

// Cells between the brackets; bar() fills a share of them with '#' in proportion to value over
// maximum.
constexpr int BarWidth = 30;

} // namespace

TerminalProgress::TerminalProgress(ProgressWindowModel &model, QTextStream &err, bool isTerminal)
    : mModel(model)
    , mErr(err)
    , mTerminal(isTerminal)
{
    ProcessWide::catchInterrupts();
    // The destructor sets an empty pump again, so the model is never left calling into a destroyed
    // object.
    mModel.setEventPump([this] { update(); });
    mSinceDraw.start();
}

TerminalProgress::~TerminalProgress()
{
    mModel.setEventPump({});
    ProcessWide::stopCatchingInterrupts();
}

bool TerminalProgress::interrupted()
{
    return ProcessWide::isInterrupted();
}

QString TerminalProgress::bar() const
{
    const qint32 maximum = mModel.maximum();
    // Example: value 7 of maximum 20 gives 30*7/20 = 10 filled cells and 20 dots; the qint64
    // product keeps large counts from overflowing int, and a maximum of 0 gives an empty bar
    // instead of a division by zero.
    const int filled = maximum > 0 ? int(qint64(BarWidth) * mModel.value() / maximum) : 0;
    return u'[' + QString(filled, u'#') + QString(BarWidth - filled, u'.') + u']';
}

void TerminalProgress::update()
{
    const BatchRun *run = mModel.run();
    // The stop check keeps later pumps after Ctrl+C from cancelling again; without a run nothing
    // is cancelled.
    if (ProcessWide::isInterrupted() && run && !run->isStopRequested())
        mModel.cancel();

    if (mTerminal) {
        // Redraw at most every 100 ms; a terminal cannot show more.
        if (mSinceDraw.isValid() && mSinceDraw.elapsed() < 100)
            return;
        mSinceDraw.restart();
        const QString line = bar() + u' ' + mModel.processLine() + u"  "_s +
                             QString(mModel.folderLine()).replace(u'\t', u' ') + u"  "_s +
                             QString(mModel.contactLine()).replace(u'\t', u' ');
        // Only the erasing of the line is a sequence; what it shows is written out visibly.
        mErr << "\r\x1b[K" << terminalText(line).left(160) << Qt::flush;
        return;
    }
    const qint32 visited = run ? run->counters().contactsVisited : 0;
    if (mModel.folderLine() != mLastFolder) {
        mLastFolder = mModel.folderLine();
        mErr << terminalText(QString(mModel.storeLine()).replace(u'\t', u' ')) << " | "
             << terminalText(QString(mLastFolder).replace(u'\t', u' ')) << '\n';
    }
    // mLastPrinted keeps a count that stays at 1000 over several pumps from printing twice; zero
    // never prints.
    if (visited != mLastPrinted && visited > 0 && visited % 1000 == 0) {
        mLastPrinted = visited;
        mErr << terminalText(mModel.processLine()) << '\n';
    }
}

void TerminalProgress::finish()
{
    if (mTerminal)
        mErr << "\r\x1b[K";
    mErr << terminalText(mModel.processLine()) << '\n'
         << terminalText(mModel.modeLine()) << '\n'
         << Qt::flush;
}

TerminalCardCounter::TerminalCardCounter(QTextStream &err, bool isTerminal, QString verb)
    : mErr(err)
    , mTerminal(isTerminal)
    , mVerb(std::move(verb))
{}

void TerminalCardCounter::cardDone(const QString &path)
{
    ++mCards;
    if (!mTerminal)
        return;
    // A terminal cannot show more than about ten redraws a second.
    if (mSinceDraw.isValid() && mSinceDraw.elapsed() < 100)
        return;
    mSinceDraw.start();
    mErr << "\r\x1b[K"
         << terminalText(mVerb + u": "_s + QString::number(mCards) + u" cards  "_s + path).left(160)
         << Qt::flush;
    // Lets finish() erase only when a line was actually drawn.
    mDrawn = true;
}

void TerminalCardCounter::finish()
{
    if (mDrawn)
        mErr << "\r\x1b[K" << Qt::flush;
    mDrawn = false;
}

} // namespace quillmend::cli
