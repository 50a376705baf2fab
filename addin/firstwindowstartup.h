#pragma once

#include <QString>

#include <memory>

namespace quillmend {
class AddInSession;
}

namespace quillmend::addin {

class AutomaticChangeWatcher;

// The work the first main window after a connection does once: the check for a failed
// update, the watcher of automatic change (which then belongs to that window's tracker), and
// on the very first start after installation the copy of the installer's defaults. Every
// window records the host's window handle. Each step passes over its failure.
void FirstWindowStartup(AddInSession &session, std::unique_ptr<AutomaticChangeWatcher> &watcher);

// Records the handle of the host's main window for the dialogs to take as their owner.
void writeHostWindowHandle(AddInSession &session);

// The message about a failed update, in the language given.
[[nodiscard]] QString failedUpdateMessage(const QString &language);

} // namespace quillmend::addin
