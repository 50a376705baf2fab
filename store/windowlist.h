#pragma once

#include "core/errorreporter.h"
#include "core/host/hosterror.h"

#include <QList>

#include <memory>

namespace quillmend::store {

// The open windows (or forms) of the front end, oldest first, as the host counts them.
template<class Window> class WindowList
{
public:
    using Pointer = std::shared_ptr<Window>;

    [[nodiscard]] int count() const { return int(mOpen.size()); }
    [[nodiscard]] Result<Pointer> item(int index) const
    {
        if (index < 1 || index > mOpen.size())
            return host::indexOutOfBounds(index);
        return mOpen.at(index - 1);
    }
    [[nodiscard]] const QList<Pointer> &all() const { return mOpen; }
    void append(Pointer window) { mOpen.append(std::move(window)); }
    void forget(const Window *window)
    {
        mOpen.removeIf([window](const Pointer &open) { return open.get() == window; });
    }
    // Closes every window, newest first (the host's shutdown).
    void closeAll()
    {
        while (!mOpen.isEmpty())
            ignoreFailure(mOpen.last()->Close());
    }

private:
    QList<Pointer> mOpen;
};

} // namespace quillmend::store
