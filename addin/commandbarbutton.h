#pragma once

#include "core/host/event.h"
#include "core/host/hostfwd.h"

#include <QString>

namespace quillmend {
class AddInSession;
}

namespace quillmend::addin {

// The command-bar button of one main window on hosts before the ribbon: either on the
// toolbar that the maker's add-ins share, or as an item of their shared popup in the menu
// bar. Each window's button carries the window's key in its tag, so that the buttons of
// several windows are told apart. The toolbar and the popup are temporary: they vanish with
// the host, and releasing a button leaves them alone.
class CommandBarButton
{
public:
    // A click opens the session's main dialog.
    explicit CommandBarButton(AddInSession &session)
        : mSession(session)
    {}

    // The bar that holds the button, or null when no button could be made.
    [[nodiscard]] host::CommandBarPtr addToolbarButton(host::CommandBarCollection &bars,
                                                       const QString &key);
    [[nodiscard]] host::CommandBarPtr addMenuItem(host::CommandBarCollection &bars,
                                                  const QString &key);
    // Stops handling the button's clicks and lets go of it.
    void release();

    [[nodiscard]] host::CommandBarControlPtr button() const { return cbbProgram; }

private:
    void hold(host::CommandBarControlPtr button);

    AddInSession &mSession;
    host::CommandBarControlPtr cbbProgram;
    host::EventConnection mClick;
};

// The tag of a window's button: "cbbQuillmend" and the window's key.
[[nodiscard]] QString buttonTag(const QString &key);

} // namespace quillmend::addin
