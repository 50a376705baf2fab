#pragma once

#include "core/host/hostfwd.h"

#include <memory>

namespace quillmend::addin {

class ExplorerTrackers;

// The add-in's hold on the host application: the trackers of its main windows, those open
// now and those that open later.
class ApplicationWrapper
{
public:
    explicit ApplicationWrapper(const host::ApplicationPtr &application);
    ~ApplicationWrapper();
    ApplicationWrapper(const ApplicationWrapper &) = delete;
    ApplicationWrapper &operator=(const ApplicationWrapper &) = delete;

    [[nodiscard]] const std::shared_ptr<ExplorerTrackers> &explorers() const { return mExplorers; }

private:
    void Initialize(const host::ApplicationPtr &application);

    std::shared_ptr<ExplorerTrackers> mExplorers;
};

} // namespace quillmend::addin
