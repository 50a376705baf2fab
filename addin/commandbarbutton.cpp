/*
 * Puts a window's program button onto a shared command bar or into a shared menu-bar popup,
 * reusing a button whose tag already names the window. A new toolbar button is placed from the
 * stored left, top, position and row settings, while an existing one keeps its place. Whichever
 * button is found or made goes through hold, which ties its click to the main dialog; release
 * undoes that.
 */
#include "addin/commandbarbutton.h"

#include "addin/pictures.h"
#include "addin/quillmendclick.h"
#include "core/addinsession.h"
#include "core/host/commandbars.h"
#include "core/language.h"
#include "core/settings.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace quillmend::addin {

namespace {

const QString SharedBarName = u"Orvel-Tools"_s;
const QString MenuBarName = u"Menu Bar"_s;
// The built-in Help menu, before which the shared popup goes.
constexpr int HelpMenuId = 30010;

// A stored position that is no number counts as 0.
int storedPosition(const SettingKey &key)
{
    return GetSetting(key).toInt();
}

// Where the bar should go, as the user's stored settings give it.
struct BarPlacement
{
    int left = 0;
    int top = 0;
    int position = 0;
    int rowIndex = 0;
};

void place(host::CommandBar &bar, const BarPlacement &placement)
{
    bar.setRowIndex(placement.rowIndex);
    // Stored positions outside Left to Floating are skipped, leaving the host's own.
    if (placement.position >= int(host::BarPosition::Left) &&
        placement.position <= int(host::BarPosition::Floating))
        bar.setPosition(host::BarPosition(placement.position));
    bar.setLeft(placement.left);
    bar.setTop(placement.top);
    bar.setVisible(true);
    // The host settles the bar in its row only once its window messages have run.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    // Set again after the host has settled the bar, so the stored row is the one that remains.
    bar.setRowIndex(placement.rowIndex);
}

} // namespace

QString buttonTag(const QString &key)
{
    // For key "2" the tag is "cbbQuillmend2".
    return u"cbbQuillmend"_s + key;
}

void CommandBarButton::hold(host::CommandBarControlPtr button)
{
    // The previous button's click is cut first, so only the held button opens the dialog.
    mClick.disconnect();
    cbbProgram = std::move(button);
    if (cbbProgram)
        mClick = cbbProgram->Click().connect([this] { Quillmend_Click(mSession); });
}

host::CommandBarPtr CommandBarButton::addToolbarButton(host::CommandBarCollection &bars,
                                                       const QString &key)
{
    // The placement is read before the bar is looked up, yet only a new button applies it.
    const BarPlacement placement{
        storedPosition(Key::CommandBarLeftPosition), storedPosition(Key::CommandBarTopPosition),
        storedPosition(Key::CommandBarPosition), storedPosition(Key::CommandBarRowIndex)};
    Result<host::CommandBarPtr> bar = bars.Item(SharedBarName);
    if (!bar || !*bar)
        bar = bars.Add(SharedBarName, host::BarPosition::Top, true);
    if (!bar || !*bar)
        return nullptr;
    const QString tag = buttonTag(key);
    // A button of this window that is still there keeps the bar where the user left it.
    if (host::CommandBarControlPtr existing = (*bar)->FindControl({}, 0, tag)) {
        hold(std::move(existing));
        return *bar;
    }
    const auto controls = (*bar)->Controls();
    // A missing controls list is treated like a failed add.
    const Result<host::CommandBarControlPtr> added =
        controls ? controls->Add(host::ControlType::Button, 1, 0, true)
                 : Result<host::CommandBarControlPtr>(host::CommandBarControlPtr());
    if (!added || !*added)
        return nullptr;
    host::CommandBarControl &button = **added;
    SetPicture(button, u"Program"_s, ProgramFaceId);
    button.setTag(tag);
    button.setStyle(GetBoolSetting(Key::IconAndCaption) ? host::ButtonStyle::IconAndCaption
                                                        : host::ButtonStyle::Icon);
    button.setCaption(u"Quillmend"_s + byLanguage(mSession.language(),
                                                  u" (Kontaktnamen anpassen)"_s,
                                                  u" (adapt contact names)"_s));
    // The count includes the new button: on a bar that already had one, for instance, it is 2 and
    // a separator goes before ours.
    if (controls->Count() >= 2)
        button.setBeginGroup(true);
    hold(*added);
    place(**bar, placement);
    return *bar;
}

host::CommandBarPtr CommandBarButton::addMenuItem(host::CommandBarCollection &bars,
                                                  const QString &key)
{
    const Result<host::CommandBarPtr> menuBar = bars.Item(MenuBarName);
    if (!menuBar || !*menuBar)
        return nullptr;
    host::CommandBarControlPtr popup =
        (*menuBar)->FindControl(host::ControlType::Popup, 0, SharedBarName);
    if (!popup) {
        const host::CommandBarControlPtr help = (*menuBar)->FindControl({}, HelpMenuId);
        // Without a Help menu the popup goes first.
        const int before = help ? help->Index() : 1;
        const Result<host::CommandBarControlPtr> added =
            (*menuBar)->Controls()->Add(host::ControlType::Popup, 1, before, true);
        if (!added || !*added)
            return nullptr;
        popup = *added;
        popup->setTag(SharedBarName);
        // The & makes the first letter the popup's access key.
        popup->setCaption(u"&"_s + SharedBarName);
    }
    const QString tag = buttonTag(key);
    // An item with this window's tag is kept as it is; the menu bar, not the popup, is returned
    // either way.
    if (host::CommandBarControlPtr existing = (*menuBar)->FindControl({}, 0, tag)) {
        hold(std::move(existing));
        return *menuBar;
    }
    const auto items = popup->Controls();
    if (!items || !*items)
        return nullptr;
    const Result<host::CommandBarControlPtr> added =
        (*items)->Add(host::ControlType::Button, 1, 0, true);
    if (!added || !*added)
        return nullptr;
    host::CommandBarControl &button = **added;
    SetPicture(button, u"Program"_s, ProgramFaceId);
    button.setTag(tag);
    // Menu items always show icon and caption, whatever the IconAndCaption setting.
    button.setStyle(host::ButtonStyle::IconAndCaption);
    // The & before m makes that letter the item's access key.
    button.setCaption(u"Quill&mend"_s);
    hold(*added);
    return *menuBar;
}

void CommandBarButton::release()
{
    mClick.disconnect();
    cbbProgram.reset();
}

} // namespace quillmend::addin
