/*
 * Tests the command bar button that the add-in puts into each main window of a host without a
 * ribbon: either a button on the shared toolbar or an item in a shared popup of the menu bar. The
 * tests pin down its tag, caption, style, pictures and place for each window, as recorded by the
 * explorer trackers. They also cover the toolbar position kept in the settings, which is applied
 * only to a bar the add-in makes and is saved when that bar's window closes. Hosts of versions 14
 * and 15 get no button, and version 9 gives one only to a window that is the sole main window.
 */
#include "addinfixture.h"

#include "addin/applicationwrapper.h"
#include "addin/commandbarbutton.h"
#include "addin/explorertracker.h"
#include "addin/explorertrackers.h"
#include "addin/pictures.h"
#include "core/host/commandbars.h"

using namespace quillmend;
using namespace quillmend::testing;
using namespace Qt::StringLiterals;

namespace {

std::shared_ptr<host::CommandBarCollection> barsOf(const host::ExplorerPtr &explorer)
{
    return explorer->CommandBars().value();
}

// The shared toolbar of a window, or null when the window has none.
host::CommandBarPtr toolbarOf(const host::ExplorerPtr &explorer)
{
    const auto bar = barsOf(explorer)->Item(u"Orvel-Tools"_s);
    return bar.ok() ? *bar : nullptr;
}

// The tags of a control collection, whose items are counted from 1.
QStringList tagsOf(const host::CommandBarControlCollection &controls)
{
    QStringList tags;
    for (int i = 1; i <= controls.Count(); ++i)
        tags.append(controls.Item(i).value()->Tag());
    return tags;
}

} // namespace

class CommandBarTest : public AddInFixture
{
protected:
    // A main window of a host before the ribbon, set up for the menu item, whose menu bar
    // holds a File menu; returns that menu bar.
    host::CommandBarPtr menuItemHost(const QString &version)
    {
        createHost(version);
        // Not the first start, which would copy the installer's choice.
        EXPECT_TRUE(SaveSetting(Key::FirstRun, false).ok());
        EXPECT_TRUE(SaveSetting(Key::CheckBoxMenuBar, false).ok());
        mExplorer = openMainWindow();
        return barsOf(mExplorer)->Item(u"Menu Bar"_s).value();
    }

    // The trackers of the add-in, one for each main window, indexed from 0 in the order the
    // windows were opened.
    [[nodiscard]] const std::shared_ptr<addin::ExplorerTrackers> &trackers() const
    {
        return mAddIn->applicationWrapper()->explorers();
    }

    host::ExplorerPtr mExplorer;
};

TEST_F(CommandBarTest, EachWindowOfAnOlderHostGetsItsOwnToolbarButton)
{
    createHost(u"11.0.0.8312"_s);
    auto first = openMainWindow();
    start();

    const auto bar = toolbarOf(first);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->Controls()->Count(), 1);
    const auto button = bar->Controls()->Item(1).value();
    // The tag ends in the window's tracker index, which is 0 for the first window.
    EXPECT_EQ(button->Tag(), u"cbbQuillmend0"_s);
    EXPECT_EQ(button->Type(), host::ControlType::Button);
    EXPECT_EQ(button->Style(), host::ButtonStyle::Icon);
    EXPECT_EQ(button->Caption(), u"Quillmend (adapt contact names)"_s);
    EXPECT_EQ(button->pictureFile(), programFolder() + u"/Icons/picProgram.bmp"_s);
    // No group start, since the button is the only control on the bar.
    EXPECT_FALSE(button->BeginGroup());
    EXPECT_TRUE(bar->Visible());
    EXPECT_TRUE(trackers()->tracker(0)->hasButton());

    auto second = openMainWindow();
    const auto secondBar = toolbarOf(second);
    ASSERT_NE(secondBar, nullptr);
    // The second window gets a bar of its own with index 1 in its tag; the first bar keeps only
    // its own button.
    EXPECT_EQ(tagsOf(*secondBar->Controls()), (QStringList{u"cbbQuillmend1"_s}));
    EXPECT_EQ(tagsOf(*bar->Controls()), (QStringList{u"cbbQuillmend0"_s}));

    // The second window's button keeps working after the first window has gone.
    ASSERT_TRUE(first->Close().ok());
    secondBar->Controls()->Item(1).value()->Execute();
    EXPECT_EQ(mFrontEnd->shown, 1);
}

TEST_F(CommandBarTest, ButtonClickOpensTheMainDialog)
{
    createHost(u"12.0.0.6300"_s);
    auto explorer = openMainWindow();
    start();
    const auto button = toolbarOf(explorer)->FindControl({}, 0, u"cbbQuillmend0"_s);
    ASSERT_NE(button, nullptr);
    button->Execute();
    EXPECT_EQ(mFrontEnd->shown, 1);
    // With the dialog's title now open in the front end, the second click is expected to restore
    // that window by its title rather than only show it.
    button->Execute();
    EXPECT_EQ(mFrontEnd->restored, (QStringList{u"Quillmend "_s}));
}

// The settings are saved before the window opens; with another add-in's button already on the
// toolbar, ours is appended after it and begins a group.
TEST_F(CommandBarTest, GermanCaptionIconAndCaptionStyleAndGroupStart)
{
    createHost(u"11.0.0.8312"_s);
    set(Key::Language, u"German"_s);
    set(Key::IconAndCaption, true);
    auto explorer = openMainWindow();
    // Another add-in's button is on the shared toolbar already.
    auto bar = barsOf(explorer)->Add(u"Orvel-Tools"_s, host::BarPosition::Top).value();
    bar->Controls()->Add(host::ControlType::Button).value()->setTag(u"cbbOther0"_s);
    start();

    const auto button = bar->FindControl({}, 0, u"cbbQuillmend0"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption(), u"Quillmend (Kontaktnamen anpassen)"_s);
    EXPECT_EQ(button->Style(), host::ButtonStyle::IconAndCaption);
    EXPECT_TRUE(button->BeginGroup());
    EXPECT_EQ(tagsOf(*bar->Controls()), (QStringList{u"cbbOther0"_s, u"cbbQuillmend0"_s}));
}

// With the mask picture gone, the button is expected to carry face id 3200 instead of the picture
// files.
TEST_F(CommandBarTest, WithoutPicturesTheButtonShowsTheBuiltInFace)
{
    createHost(u"11.0.0.8312"_s);
    ASSERT_TRUE(QFile::remove(programFolder() + u"/Icons/mskProgram.bmp"_s));
    auto explorer = openMainWindow();
    start();
    const auto button = toolbarOf(explorer)->FindControl({}, 0, u"cbbQuillmend0"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->FaceId(), 3200);
}

TEST_F(CommandBarTest, StoredPositionIsAppliedOnlyToANewButtonAndSavedAtClose)
{
    createHost(u"11.0.0.8312"_s);
    set(Key::CommandBarLeftPosition, u"120"_s);
    set(Key::CommandBarTopPosition, u"not a number"_s);
    set(Key::CommandBarPosition, u"4"_s);
    set(Key::CommandBarRowIndex, u"2"_s);
    auto explorer = openMainWindow();
    // The window already carries this key's button: its bar stays where it is.
    auto kept = barsOf(explorer)->Add(u"Orvel-Tools"_s, host::BarPosition::Bottom).value();
    kept->Controls()->Add(host::ControlType::Button).value()->setTag(u"cbbQuillmend0"_s);
    kept->setLeft(7);
    start();
    EXPECT_EQ(kept->Left(), 7);
    EXPECT_EQ(kept->Position(), host::BarPosition::Bottom);
    // The tracker counts the button it found as its own, and no second button is added.
    EXPECT_EQ(kept->Controls()->Count(), 1);
    EXPECT_TRUE(trackers()->tracker(0)->hasButton());

    // A window without the button gets a new bar, which takes the stored position.
    auto second = openMainWindow();
    const auto placed = toolbarOf(second);
    ASSERT_NE(placed, nullptr);
    // Left 120 is applied as stored, the unreadable top becomes 0, stored position 4 is expected
    // to come out as floating, and row index 2 is kept.
    EXPECT_EQ(placed->Left(), 120);
    EXPECT_EQ(placed->Top(), 0);
    EXPECT_EQ(placed->Position(), host::BarPosition::Floating);
    EXPECT_EQ(placed->RowIndex(), 2);

    placed->setLeft(300);
    placed->setTop(40);
    placed->setPosition(host::BarPosition::Left);
    placed->setRowIndex(-1);
    // At the window's close the bar's place is written back; the left position is expected to be
    // stored as 0 and the row index as -1.
    ASSERT_TRUE(second->Close().ok());
    EXPECT_EQ(GetSetting(Key::CommandBarLeftPosition), u"300"_s);
    EXPECT_EQ(GetSetting(Key::CommandBarTopPosition), u"40"_s);
    EXPECT_EQ(GetSetting(Key::CommandBarPosition), u"0"_s);
    EXPECT_EQ(GetSetting(Key::CommandBarRowIndex), u"-1"_s);
}

TEST_F(CommandBarTest, MenuItemGoesIntoTheSharedPopupBeforeHelp)
{
    const auto menuBar = menuItemHost(u"11.0.0.8312"_s);
    const auto explorer = mExplorer;
    set(Key::CommandBarLeftPosition, u"55"_s);
    // The control with id 30010 is the one the popup is expected to go in front of; its index and
    // the number of menus are taken before start.
    const int helpIndex = menuBar->FindControl({}, 30010)->Index();
    const int menus = menuBar->Controls()->Count();
    start();

    // With the menu item chosen, no toolbar is made.
    EXPECT_FALSE(barsOf(explorer)->Item(u"Orvel-Tools"_s).ok());
    ASSERT_EQ(menuBar->Controls()->Count(), menus + 1);
    // The popup takes the old index of that control, which moves one place to the right.
    const auto popup = menuBar->Controls()->Item(helpIndex).value();
    EXPECT_EQ(popup->Type(), host::ControlType::Popup);
    EXPECT_EQ(popup->Tag(), u"Orvel-Tools"_s);
    EXPECT_EQ(popup->Caption(), u"&Orvel-Tools"_s);
    EXPECT_EQ(menuBar->Controls()->Item(helpIndex + 1).value()->Id(), 30010);
    const auto items = popup->Controls().value();
    ASSERT_EQ(items->Count(), 1);
    const auto item = items->Item(1).value();
    EXPECT_EQ(item->Tag(), u"cbbQuillmend0"_s);
    EXPECT_EQ(item->Caption(), u"Quill&mend"_s);
    EXPECT_EQ(item->Style(), host::ButtonStyle::IconAndCaption);
    // The tracker records the menu bar as its command bar.
    EXPECT_EQ(trackers()->tracker(0)->commandBar(), menuBar);

    item->Execute();
    EXPECT_EQ(mFrontEnd->shown, 1);

    // No toolbar position is saved for a menu item.
    ASSERT_TRUE(explorer->Close().ok());
    // The left position set before start is unchanged, and the top, which is never set here, is
    // expected to read 1.
    EXPECT_EQ(GetSetting(Key::CommandBarLeftPosition), u"55"_s);
    EXPECT_EQ(GetSetting(Key::CommandBarTopPosition), u"1"_s);
}

// With the control of id 30010 deleted, the popup goes to index 1.
TEST_F(CommandBarTest, WithoutHelpMenuThePopupGoesFirst)
{
    const auto menuBar = menuItemHost(u"12.0.0.6300"_s);
    ASSERT_TRUE(menuBar->FindControl({}, 30010)->Delete().ok());
    const int menus = menuBar->Controls()->Count();
    start();
    ASSERT_EQ(menuBar->Controls()->Count(), menus + 1);
    EXPECT_EQ(menuBar->Controls()->Item(1).value()->Tag(), u"Orvel-Tools"_s);
}

// Version 9: the second window gets no bar, even after it is activated.
TEST_F(CommandBarTest, VersionNineGivesOnlyTheFirstWindowAButton)
{
    createHost(u"9.0.0.2711"_s);
    auto first = openMainWindow();
    start();
    ASSERT_NE(toolbarOf(first), nullptr);

    auto second = openMainWindow();
    ASSERT_TRUE(second->Activate().ok());
    EXPECT_EQ(toolbarOf(second), nullptr);
    EXPECT_FALSE(trackers()->tracker(1)->hasButton());
}

TEST_F(CommandBarTest, RibbonHostsGetNoButtonAndSaveNoPosition)
{
    // Each round starts from an empty profile and ends by shutting down and dropping the add-in,
    // so the next round starts a new one and TearDown finds none left.
    for (const QString &version : {u"14.0.0.4760"_s, u"15.0.0.0"_s}) {
        SCOPED_TRACE(version.toStdString());
        QDir(profileDir()).removeRecursively();
        createHost(version);
        set(Key::CommandBarLeftPosition, u"9"_s);
        auto explorer = openMainWindow();
        start();
        ASSERT_TRUE(explorer->Activate().ok());
        EXPECT_EQ(toolbarOf(explorer), nullptr);
        EXPECT_FALSE(trackers()->tracker(0)->hasButton());
        ASSERT_TRUE(explorer->Close().ok());
        // The left position set before start survives the close.
        EXPECT_EQ(GetSetting(Key::CommandBarLeftPosition), u"9"_s);
        mAddIn->OnBeginShutdown();
        mAddIn.reset();
    }
}

// Version 9 with two windows at start gives a button to neither of them.
TEST_F(CommandBarTest, AWindowWithoutButtonTriesAgainAtItsFirstActivation)
{
    createHost(u"9.0.0.2711"_s);
    auto first = openMainWindow();
    auto second = openMainWindow();
    start();
    EXPECT_EQ(toolbarOf(first), nullptr);
    EXPECT_EQ(toolbarOf(second), nullptr);

    // Alone now, the remaining window gets its button when it first becomes active, and
    // only then.
    ASSERT_TRUE(first->Close().ok());
    ASSERT_TRUE(second->Activate().ok());
    const auto bar = toolbarOf(second);
    ASSERT_NE(bar, nullptr);
    // The tag keeps index 1, that of the second window, although the first window has closed.
    EXPECT_EQ(tagsOf(*bar->Controls()), (QStringList{u"cbbQuillmend1"_s}));
    EXPECT_TRUE(trackers()->tracker(1)->hasButton());
}
