/*
 * Tests that StatusWindow shows a ProgressWindowModel's state under the form's control names and
 * passes cancel, exit and the close box back to the run. The fixture sets the model's mode,
 * attaches it to a BatchRun kept in mRun and prepares it before building the window. Later changes
 * to the model reach the controls only when sync is called.
 */
#include "ui/models/statuswindow.h"

#include "uifixture.h"

#include "batch/batchrun.h"

#include <optional>

using namespace quillmend;
using namespace quillmend::ui;
using namespace Qt::StringLiterals;

namespace {

// The window's rules belong to the run's progress model; these cases check that the form
// shows its state under the controls' names and hands the user's actions back to it.
class StatusWindowTest : public UiFixture
{
protected:
    void SetUp() override { UiFixture::SetUp(); }

    // The mode must be set before prepare. Emplacing mRun replaces any earlier run before the
    // model is attached to it. The window's language is chosen from the model's prepared title,
    // German only for "Kontaktbearbeitung".
    std::unique_ptr<StatusWindow> prepared(ProgressWindowModel &progress, bool preview)
    {
        if (preview)
            progress.setPreviewMode();
        else
            progress.setRunMode();
        mRun.emplace(preview);
        progress.attach(*mRun);
        progress.prepare(preview, false);
        auto window = std::make_unique<StatusWindow>(
            progress, progress.title() == u"Kontaktbearbeitung" ? u"German"_s : u"English"_s);
        window->onCloseRequested = [this] { ++mCloseRequests; };
        return window;
    }

    int mCloseRequests = 0;
    // Kept as a fixture member, so the run stays alive while the model uses it.
    std::optional<BatchRun> mRun;
};

} // namespace

TEST_F(StatusWindowTest, ShowsThePreparedRun)
{
    ProgressWindowModel progress(*mStore, u"German"_s);
    auto window = prepared(progress, true);
    EXPECT_EQ(window->caption(), u"Kontaktbearbeitung"_s);
    EXPECT_EQ(window->control(u"LabelHint"_s).caption, u"Vorschau - keine Änderungen"_s);
    // Preview mode shows a green hint; run mode below shows red.
    EXPECT_EQ(window->control(u"LabelHint"_s).foreColor, StatusWindow::Green);
    EXPECT_EQ(window->control(u"LabelStore"_s).caption, u"Speicher:\t\t---/---"_s);
    EXPECT_EQ(window->control(u"LabelProcess"_s).caption, u"Initialisierung - bitte warten..."_s);
    EXPECT_TRUE(window->control(u"CommandButtonCancel"_s).visible);
    EXPECT_FALSE(window->control(u"CommandButtonExit"_s).visible);
    EXPECT_EQ(window->control(u"CommandButtonCancel"_s).toolTip, u"Abbrechen"_s);
    EXPECT_EQ(window->control(u"ProgressBar"_s).toolTip, u"Zeigt den Fortschritt an"_s);
    EXPECT_EQ(window->focus(), u"CommandButtonCancel"_s);
    EXPECT_EQ(stored(Key::frmStatus), u"visible"_s);
}

TEST_F(StatusWindowTest, CancelStopsTheRunAndShowsTheCloseButton)
{
    ProgressWindowModel progress(*mStore, u"English"_s);
    auto window = prepared(progress, false);
    EXPECT_EQ(window->control(u"LabelHint"_s).foreColor, StatusWindow::Red);
    // Cancel asks the run to stop, then hides itself and shows the exit button with focus on it.
    window->click(u"CommandButtonCancel"_s);
    EXPECT_TRUE(mRun->isStopRequested());
    EXPECT_FALSE(window->control(u"CommandButtonCancel"_s).visible);
    EXPECT_TRUE(window->control(u"CommandButtonExit"_s).visible);
    EXPECT_EQ(window->focus(), u"CommandButtonExit"_s);
    progress.endState();
    // The canceled texts appear only after endState is set in the model and copied over by sync.
    window->sync();
    EXPECT_EQ(window->control(u"LabelHint"_s).caption, u"Contacts will be changed - canceled!"_s);
    EXPECT_EQ(window->control(u"LabelProcess"_s).caption, u"No Changes"_s);
}

TEST_F(StatusWindowTest, CloseBoxDuringTheRunStopsItAndTheWindowStaysAway)
{
    ProgressWindowModel progress(*mStore, u"English"_s);
    auto window = prepared(progress, false);
    progress.setMaximum(10);
    progress.setValue(4);
    // Maximum and position are copied from the model to the bar only by sync.
    window->sync();
    EXPECT_EQ(window->control(u"ProgressBar"_s).maximum, 10);
    EXPECT_EQ(window->control(u"ProgressBar"_s).position, 4);
    // The close box is allowed mid-run: it stops the run, marks the model as closed by the user,
    // and terminate clears the key.
    EXPECT_TRUE(window->queryClose(true));
    window->terminate();
    EXPECT_TRUE(mRun->isStopRequested());
    EXPECT_TRUE(progress.isClosedByUser());
    EXPECT_EQ(stored(Key::frmStatus), QString());
    progress.endState();
    window->sync();
    // After the user closed it, the end of the run adds no further close request; the count stays
    // at one.
    EXPECT_EQ(mCloseRequests, 1) << "a closed window does not come back at the end";
}

TEST_F(StatusWindowTest, ExitClosesTheWindowOfAFinishedRun)
{
    ProgressWindowModel progress(*mStore, u"English"_s);
    auto window = prepared(progress, true);
    progress.setMaximum(2);
    progress.setValue(2);
    progress.setProcessLine(u"2 / 2"_s);
    progress.endState();
    window->sync();
    EXPECT_EQ(window->control(u"LabelHint"_s).caption, u"Preview - no changes - finished!"_s);
    // Exit on a finished run asks to close once, and closing is then allowed without the close
    // box.
    window->click(u"CommandButtonExit"_s);
    EXPECT_EQ(mCloseRequests, 1);
    EXPECT_TRUE(window->queryClose(false));
    window->terminate();
    // The bar reached its maximum, so closing never asked the run to stop.
    EXPECT_FALSE(mRun->isStopRequested()) << "a full bar stops nothing";
    EXPECT_EQ(stored(Key::frmStatus), QString());
}
