#pragma once

#include "core/host/hostfwd.h"

#include <memory>

namespace quillmend::addin {

class clsExplorers;

// The add-in's hold on the host application: the trackers of its main windows, those open
// now and those that open later.
class clsApplication
{
public:
    explicit clsApplication(const host::ApplicationPtr &application);
    ~clsApplication();
    clsApplication(const clsApplication &) = delete;
    clsApplication &operator=(const clsApplication &) = delete;

    [[nodiscard]] const std::shared_ptr<clsExplorers> &explorers() const { return mExplorers; }

private:
    void Initialize(const host::ApplicationPtr &application);

    std::shared_ptr<clsExplorers> mExplorers;
};

} // namespace quillmend::addin
