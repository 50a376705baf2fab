#pragma once

#include "core/error.h"
#include "core/host/event.h"
#include "core/host/hostfwd.h"

#include <memory>

namespace quillmend::host {

// The form of one item.
class Inspector
{
public:
    virtual ~Inspector() = default;
    [[nodiscard]] virtual Result<ItemPtr> CurrentItem() const = 0;
    // Closes the form; raises `Close` and leaves the host's list of forms.
    [[nodiscard]] virtual Status Close() = 0;
    [[nodiscard]] virtual HostEvent<> &CloseEvent() = 0;
};

class InspectorCollection
{
public:
    virtual ~InspectorCollection() = default;
    [[nodiscard]] virtual int Count() const = 0;
    // From 1, oldest first.
    [[nodiscard]] virtual Result<InspectorPtr> Item(int index) const = 0;
    // Raised when a form opens (`Item::Display`).
    [[nodiscard]] virtual HostEvent<InspectorPtr> &NewInspector() = 0;
};

} // namespace quillmend::host
