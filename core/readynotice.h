#pragma once

#include <memory>

namespace quillmend {

// Tells whether a file descriptor has become readable without a system call per question: a
// poll request on an io_uring, whose completion the kernel writes into memory this process
// shares with it. The completion is written before the thread that asked returns from any
// system call made after the descriptor became readable (and, for another thread's or
// process's doing, at once by an interrupt), so a question asked after the event was queued
// is answered "ready", as a read() would answer.
//
// One request at a time: after "ready" the caller consumes what is readable and arms again.
class ReadyNotice
{
public:
    // Nothing where the kernel gives no ring: too old, io_uring switched off, refused by a
    // sandbox's filter, or no file descriptor left.
    [[nodiscard]] static std::unique_ptr<ReadyNotice> create();
    ~ReadyNotice();
    ReadyNotice(const ReadyNotice &) = delete;
    ReadyNotice &operator=(const ReadyNotice &) = delete;

    // Asks to be told once when `fd` is readable; when it already is, the answer is ready at
    // once. False when the kernel took no request.
    [[nodiscard]] bool arm(int fd);

    enum class State
    {
        // Armed, and the descriptor has not become readable.
        Waiting,
        // Readable: the request is answered and must be armed again.
        Ready,
        // The request ended without telling (nothing armed, or the kernel cancelled it).
        Unknown,
    };
    [[nodiscard]] State state();

private:
    struct Rings;
    explicit ReadyNotice(std::unique_ptr<Rings> rings);

    std::unique_ptr<Rings> mRings;
    bool mArmed = false;
};

} // namespace quillmend
