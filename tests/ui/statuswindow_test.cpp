#include "ui/models/statuswindow.h"

#include "uifixture.h"

using namespace quillmend;
using namespace quillmend::ui;
using namespace Qt::StringLiterals;

namespace {

class StatusWindowTest : public UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        SharedState::run() = {};
    }

    StatusWindow &prepared(const QString &language, bool preview, bool confirm = false)
    {
        EXPECT_TRUE(mWindow.initialize(language));
        mWindow.onCloseRequested = [this] { ++mCloseRequests; };
        mWindow.setMode(preview);
        mWindow.prepare(preview, confirm);
        return mWindow;
    }

    StatusWindow mWindow;
    int mCloseRequests = 0;
};

} // namespace

TEST_F(StatusWindowTest, PreparationShowsTheInitialLines)
{
    StatusWindow &window = prepared(u"German"_s, false, true);
    EXPECT_EQ(window.caption(), u"Kontaktbearbeitung"_s);
    EXPECT_EQ(window.control(u"LabelHint"_s).caption, u"Änderung nach Bestätigung"_s);
    EXPECT_EQ(window.control(u"LabelHint"_s).foreColor, StatusWindow::Red);
    EXPECT_EQ(window.control(u"LabelProcess"_s).caption, u"Initialisierung - bitte warten..."_s);
    EXPECT_EQ(window.control(u"LabelStore"_s).caption, u"Speicher:\t\t---/---"_s);
    EXPECT_EQ(window.control(u"LabelContact"_s).caption, u"Kontakt:\t\t---/---"_s);
    EXPECT_TRUE(window.control(u"CommandButtonCancel"_s).visible);
    EXPECT_FALSE(window.control(u"CommandButtonExit"_s).visible);
    EXPECT_EQ(window.focus(), u"CommandButtonCancel"_s);
    EXPECT_EQ(window.control(u"CommandButtonCancel"_s).toolTip, u"Abbrechen"_s);
    EXPECT_EQ(stored(Key::frmStatus), u"visible"_s);
}

TEST_F(StatusWindowTest, EndStates)
{
    const struct
    {
        const char *name;
        bool preview;
        bool cancel;
        bool reachedContacts;
        QString process;
        QString hint;
    } cases[] = {
        {"cancel while counting", false, true, false, u"No Changes"_s,
         u"Contacts will be changed - canceled!"_s},
        {"empty scope", false, false, false, u"No Changes"_s,
         u"Contacts will be changed - finished!"_s},
        {"completed preview", true, false, true, u"1 of 1"_s,
         u"Preview - no changes - finished!"_s},
    };
    for (const auto &row : cases) {
        MarkFormClosed(Key::frmStatus);
        SharedState::run() = {};
        StatusWindow window;
        ASSERT_TRUE(window.initialize(u"English"_s));
        window.setMode(row.preview);
        window.prepare(row.preview, false);
        window.setMaximum(1);
        if (row.cancel)
            window.click(u"CommandButtonCancel"_s);
        if (row.reachedContacts) {
            window.setLine(u"LabelProcess"_s, u"1 of 1"_s);
            window.setPosition(1);
        }
        EXPECT_TRUE(window.showEndState()) << row.name;
        EXPECT_EQ(window.control(u"LabelProcess"_s).caption, row.process) << row.name;
        EXPECT_EQ(window.control(u"LabelHint"_s).caption, row.hint) << row.name;
        EXPECT_EQ(window.control(u"ProgressBar"_s).position, 1) << "the bar is full";
        EXPECT_TRUE(window.control(u"CommandButtonExit"_s).visible) << row.name;
        EXPECT_FALSE(window.control(u"CommandButtonCancel"_s).visible) << row.name;
    }
}

TEST_F(StatusWindowTest, ClosingDuringTheRunStopsItAndTheWindowStaysAway)
{
    StatusWindow &window = prepared(u"English"_s, false);
    window.setMaximum(10);
    window.setPosition(4);
    EXPECT_TRUE(window.queryClose(true));
    EXPECT_TRUE(SharedState::run().blnStop);
    EXPECT_TRUE(SharedState::run().blnStatusClosed);
    EXPECT_FALSE(window.showEndState());
    EXPECT_EQ(mCloseRequests, 1);
    window.terminate();
    EXPECT_EQ(stored(Key::frmStatus), QString());
}

TEST_F(StatusWindowTest, ClosingAFullBarByProgramStopsNothing)
{
    StatusWindow &window = prepared(u"English"_s, true);
    window.setMaximum(2);
    window.setPosition(2);
    EXPECT_TRUE(window.queryClose(false));
    EXPECT_FALSE(SharedState::run().blnStop);
    EXPECT_FALSE(SharedState::run().blnStatusClosed);
}

TEST_F(StatusWindowTest, ASecondInitialisationLeavesTheRunStateAlone)
{
    (void)prepared(u"English"_s, false);
    SharedState::run().blnStop = true;
    StatusWindow again;
    EXPECT_FALSE(again.initialize(u"English"_s));
    EXPECT_TRUE(SharedState::run().blnStop);
}

TEST_F(StatusWindowTest, UnloadingWithoutAWindowClearsTheKey)
{
    StatusWindow window;
    ASSERT_TRUE(window.initialize(u"English"_s));
    window.setMaximum(3);
    window.setPosition(3);
    window.unload();
    EXPECT_EQ(stored(Key::frmStatus), QString());
    EXPECT_FALSE(SharedState::run().blnStop) << "a full bar stops nothing";
}
