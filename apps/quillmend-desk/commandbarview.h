#pragma once

#include "core/host/hostfwd.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

#include <memory>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

namespace quillmend::desk {

// The command bars of a main window on hosts before the ribbon: the "Menu Bar" becomes the
// window's menu bar, each other visible bar a tool bar named after it. Buttons show their
// caption, their picture or their face as their style says, popups become menus, and a
// click runs the control's Execute. The bars are read again by `rebuild`, since add-ins
// change them while the window lives.
class CommandBarView
{
    Q_DECLARE_TR_FUNCTIONS(CommandBarView)

public:
    CommandBarView(QMainWindow &window, std::shared_ptr<host::CommandBarCollection> bars);

    void rebuild();
    // The tool bars of the host's bars (all but the menu bar), in the host's order.
    [[nodiscard]] const QList<QToolBar *> &toolBars() const { return mToolBars; }

private:
    void fill(QWidget &target, const std::shared_ptr<host::CommandBarControlCollection> &controls,
              bool toolBar);
    [[nodiscard]] QAction *actionOf(const host::CommandBarControlPtr &control, QWidget &parent);

    QMainWindow &mWindow;
    std::shared_ptr<host::CommandBarCollection> mBars;
    QList<QToolBar *> mToolBars;
    QList<QPointer<QObject>> mOwned;
};

} // namespace quillmend::desk
