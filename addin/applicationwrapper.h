#pragma once

#include "core/host/hostfwd.h"

#include <memory>

namespace quillmend {
class AddInSession;
}

namespace quillmend::addin {

class ExplorerTrackers;

// The add-in's hold on the host application: the trackers of its main windows, those open
// now and those that open later.
class ApplicationWrapper
{
public:
    // Tracks the main windows of the session's host application.
    explicit ApplicationWrapper(AddInSession &session);
    ~ApplicationWrapper();
    ApplicationWrapper(const ApplicationWrapper &) = delete;
    ApplicationWrapper &operator=(const ApplicationWrapper &) = delete;

    [[nodiscard]] const std::shared_ptr<ExplorerTrackers> &explorers() const { return mExplorers; }

private:
    void Initialize(AddInSession &session);

    std::shared_ptr<ExplorerTrackers> mExplorers;
};

} // namespace quillmend::addin
