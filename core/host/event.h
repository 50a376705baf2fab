#pragma once

#include <QList>

#include <algorithm>
#include <functional>
#include <memory>

namespace quillmend::host {

// Keeps one handler of a host event attached. The handler is detached when the last copy
// of its connection is dropped, which is how a watcher "stops watching" an object.
class EventConnection
{
public:
    EventConnection() = default;
    explicit EventConnection(std::shared_ptr<void> token)
        : mToken(std::move(token))
    {}

    [[nodiscard]] bool isConnected() const { return mToken != nullptr; }
    void disconnect() { mToken.reset(); }

private:
    std::shared_ptr<void> mToken;
};

// An event that a host object raises, with the arguments the host passes. Handlers run in
// the order they were connected; a handler may drop its own or another connection while
// the event is being raised.
template<class... Args> class HostEvent
{
public:
    using Handler = std::function<void(Args...)>;

    [[nodiscard]] EventConnection connect(Handler handler)
    {
        auto slot = std::make_shared<Handler>(std::move(handler));
        mSlots.append(slot);
        return EventConnection(slot);
    }

    void raise(Args... args)
    {
        // A copy, so that handlers connecting or dropping during the call are safe.
        const QList<std::weak_ptr<Handler>> slots = mSlots;
        for (const auto &weak : slots) {
            if (const auto handler = weak.lock())
                (*handler)(args...);
        }
        mSlots.removeIf([](const std::weak_ptr<Handler> &weak) { return weak.expired(); });
    }

    [[nodiscard]] bool hasHandlers() const
    {
        return std::any_of(mSlots.cbegin(), mSlots.cend(),
                           [](const std::weak_ptr<Handler> &weak) { return !weak.expired(); });
    }

private:
    QList<std::weak_ptr<Handler>> mSlots;
};

} // namespace quillmend::host
