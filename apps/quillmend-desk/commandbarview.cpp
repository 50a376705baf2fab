/*
 * Turns the host's command bar collection into Qt menus and tool bars on a main window. rebuild
 * first clears what the last build made. It then walks the store's bars: the bar named "Menu Bar"
 * fills the window's menu bar, and each other visible bar gets a new tool bar. fill walks a bar's
 * controls and adds separators where a group begins, and actionOf makes one action per control,
 * calling fill again for popups. Every object built is kept in mOwned so that the next rebuild can
 * delete it.
 */
#include "apps/quillmend-desk/commandbarview.h"

#include "core/host/commandbars.h"
#include "store/storecommandbars.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace quillmend::desk {

namespace {

// A built-in face: the host draws thousands; the shell shows one neutral picture for all.
QIcon faceIcon(int faceId)
{
    // Every positive face id gets the same standard icon; zero or less gives no icon.
    return faceId > 0 ? QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView)
                      : QIcon();
}

// The host's own menus speak the interface language; what add-ins bring keeps their words.
QString captionOf(const host::CommandBarControl &control)
{
    // Only controls whose Id is in this table get a translated caption; all others keep Caption as
    // the host gives it.
    static constexpr std::pair<int, const char *> BuiltInCaptions[] = {
        {30002, QT_TRANSLATE_NOOP("CommandBarView", "&File")},
        {30003, QT_TRANSLATE_NOOP("CommandBarView", "&Edit")},
        {30004, QT_TRANSLATE_NOOP("CommandBarView", "&View")},
        {30131, QT_TRANSLATE_NOOP("CommandBarView", "&Go")},
        {30007, QT_TRANSLATE_NOOP("CommandBarView", "&Tools")},
        {30005, QT_TRANSLATE_NOOP("CommandBarView", "&Actions")},
        {30010, QT_TRANSLATE_NOOP("CommandBarView", "&Help")},
    };
    for (const auto &[id, caption] : BuiltInCaptions) {
        if (control.Id() == id)
            return CommandBarView::tr(caption);
    }
    return control.Caption();
}

QIcon pictureOf(const host::CommandBarControl &control)
{
    // A picture file that loads wins over the face. An empty path or a file Qt cannot read falls
    // back to faceIcon.
    const QString file = control.pictureFile();
    if (!file.isEmpty()) {
        const QPixmap picture(file);
        if (!picture.isNull())
            return QIcon(picture);
    }
    return faceIcon(control.FaceId());
}

// A tool bar shows icon and caption as each button's own style says.
void styleToolButton(QToolBar &toolBar, QAction &action, const host::CommandBarControl &control)
{
    // widgetForAction gives null for an action this tool bar does not hold, which is why fill adds
    // the action before styling it.
    auto *button = qobject_cast<QToolButton *>(toolBar.widgetForAction(&action));
    if (!button)
        return;
    button->setObjectName(action.objectName());
    // Popups ignore the button style: they show text and open their menu on the first click.
    if (control.Type() == host::ControlType::Popup) {
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return;
    }
    switch (control.Style()) {
    case host::ButtonStyle::Icon:
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        break;
    case host::ButtonStyle::Caption:
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        break;
    case host::ButtonStyle::IconAndCaption:
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        break;
    // An action without an icon shows its text, otherwise only the icon. An action has no icon
    // when it has neither a readable picture nor a positive face.
    case host::ButtonStyle::Automatic:
        button->setToolButtonStyle(action.icon().isNull() ? Qt::ToolButtonTextOnly
                                                          : Qt::ToolButtonIconOnly);
        break;
    }
}

} // namespace

CommandBarView::CommandBarView(QMainWindow &window,
                               std::shared_ptr<host::CommandBarCollection> bars)
    : mWindow(window)
    , mBars(std::move(bars))
{}

void CommandBarView::rebuild()
{
    QMenuBar *menuBar = mWindow.menuBar();
    menuBar->clear();
    menuBar->setObjectName(u"Menu Bar"_s);
    // Removing a tool bar does not delete it; it is in mOwned and goes with the loop below.
    for (QToolBar *toolBar : std::as_const(mToolBars))
        mWindow.removeToolBar(toolBar);
    // Later, since a rebuild may run while one of the old actions is still being handled;
    // unnamed at once, so that only the new ones are found by name.
    for (const QPointer<QObject> &old : std::as_const(mOwned)) {
        // An object already destroyed, such as the child of a parent deleted earlier, reads as
        // null and is skipped.
        if (old) {
            old->setObjectName(QString());
            old->deleteLater();
        }
    }
    mOwned.clear();
    mToolBars.clear();

    // Only the store's collection can list its bars; the host interface finds them by name.
    const auto storeBars = std::dynamic_pointer_cast<store::StoreCommandBarCollection>(mBars);
    // With any other collection the window keeps an empty menu bar and no tool bars.
    if (!storeBars)
        return;
    for (const host::CommandBarPtr &bar : storeBars->bars()) {
        // The name is matched without regard to case, and this bar is filled whether it is Visible
        // or not.
        if (bar->Name().compare(u"Menu Bar"_s, Qt::CaseInsensitive) == 0) {
            fill(*menuBar, bar->Controls(), false);
            continue;
        }
        if (!bar->Visible())
            continue;
        auto *toolBar = new QToolBar(bar->Name(), &mWindow);
        toolBar->setObjectName(bar->Name());
        mOwned.append(toolBar);
        fill(*toolBar, bar->Controls(), true);
        mWindow.addToolBar(Qt::TopToolBarArea, toolBar);
        mToolBars.append(toolBar);
    }
}

void CommandBarView::fill(QWidget &target,
                          const std::shared_ptr<host::CommandBarControlCollection> &controls,
                          bool toolBar)
{
    // Host collections count from 1, so i runs from 1 to Count. A slot whose Item gives nothing is
    // skipped.
    for (int i = 1; i <= controls->Count(); ++i) {
        const auto control = controls->Item(i);
        if (!control)
            continue;
        // No separator comes before the first control, even if it begins a group, so a bar never
        // starts with one.
        if ((*control)->BeginGroup() && i > 1) {
            auto *separator = new QAction(&target);
            mOwned.append(separator);
            separator->setSeparator(true);
            target.addAction(separator);
        }
        QAction *action = actionOf(*control, target);
        target.addAction(action);
        if (toolBar)
            styleToolButton(static_cast<QToolBar &>(target), *action, **control);
    }
}

QAction *CommandBarView::actionOf(const host::CommandBarControlPtr &control, QWidget &parent)
{
    auto *action = new QAction(captionOf(*control), &parent);
    mOwned.append(action);
    // The Tag names the action, else the caption. Since rebuild clears old names, a name lookup
    // finds only this build's objects.
    action->setObjectName(control->Tag().isEmpty() ? control->Caption() : control->Tag());
    if (control->Type() == host::ControlType::Popup) {
        // The menu's children are filled without tool bar styling, to any depth of popups.
        auto *menu = new QMenu(captionOf(*control), &parent);
        mOwned.append(menu);
        menu->setObjectName(action->objectName());
        if (const auto children = control->Controls())
            fill(*menu, *children, false);
        action->setMenu(menu);
        return action;
    }
    const host::ButtonStyle style = control->Style();
    // Caption-style controls get no icon at all.
    if (style != host::ButtonStyle::Caption)
        action->setIcon(pictureOf(*control));
    // The lambda keeps its own pointer to the control. The action is the context, so the
    // connection ends when rebuild deletes the action.
    QObject::connect(action, &QAction::triggered, action, [control] { control->Execute(); });
    return action;
}

} // namespace quillmend::desk
