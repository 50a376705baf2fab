#include "core/readynotice.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <linux/io_uring.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quillmend {

namespace {

int setUpRing(unsigned entries, io_uring_params &params)
{
    return int(::syscall(__NR_io_uring_setup, entries, &params));
}

int enterRing(int ring, unsigned toSubmit)
{
    return int(::syscall(__NR_io_uring_enter, ring, toSubmit, 0U, 0U, nullptr, size_t(0)));
}

} // namespace

// The ring's file descriptor and its two shared mappings: the queues' heads, tails and
// completions in one, the submission entries in the other.
struct ReadyNotice::Rings
{
    int fd = -1;
    void *queues = MAP_FAILED;
    size_t queuesSize = 0;
    void *entries = MAP_FAILED;
    size_t entriesSize = 0;
    io_uring_params params{};

    ~Rings()
    {
        if (entries != MAP_FAILED)
            ::munmap(entries, entriesSize);
        if (queues != MAP_FAILED)
            ::munmap(queues, queuesSize);
        // Closing the ring cancels a request still armed.
        if (fd >= 0)
            ::close(fd);
    }

    // What lies at `offset` in the queues' mapping, as the kernel's offsets name it.
    template<typename T> [[nodiscard]] T &at(unsigned offset) const
    {
        return *reinterpret_cast<T *>(static_cast<char *>(queues) + offset);
    }
    // A head or tail, which the kernel and this process both move.
    [[nodiscard]] std::atomic_ref<unsigned> shared(unsigned offset) const
    {
        return std::atomic_ref<unsigned>(at<unsigned>(offset));
    }
};

std::unique_ptr<ReadyNotice> ReadyNotice::create()
{
    auto rings = std::make_unique<Rings>();
    rings->fd = setUpRing(2, rings->params);
    if (rings->fd < 0)
        return nullptr;
    const io_uring_params &params = rings->params;
    // Kernels before 5.4 map the two queues apart; they get no notice.
    if (!(params.features & IORING_FEAT_SINGLE_MMAP))
        return nullptr;
    rings->queuesSize =
        std::max(size_t(params.sq_off.array) + params.sq_entries * sizeof(unsigned),
                 size_t(params.cq_off.cqes) + params.cq_entries * sizeof(io_uring_cqe));
    rings->queues = ::mmap(nullptr, rings->queuesSize, PROT_READ | PROT_WRITE,
                           MAP_SHARED | MAP_POPULATE, rings->fd, IORING_OFF_SQ_RING);
    if (rings->queues == MAP_FAILED)
        return nullptr;
    rings->entriesSize = params.sq_entries * sizeof(io_uring_sqe);
    rings->entries = ::mmap(nullptr, rings->entriesSize, PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_POPULATE, rings->fd, IORING_OFF_SQES);
    if (rings->entries == MAP_FAILED)
        return nullptr;
    return std::unique_ptr<ReadyNotice>(new ReadyNotice(std::move(rings)));
}

ReadyNotice::ReadyNotice(std::unique_ptr<Rings> rings)
    : mRings(std::move(rings))
{}

ReadyNotice::~ReadyNotice() = default;

bool ReadyNotice::arm(int fd)
{
    if (mArmed)
        return true;
    Rings &rings = *mRings;
    const io_uring_params &params = rings.params;
    const unsigned tail = rings.shared(params.sq_off.tail).load(std::memory_order_relaxed);
    const unsigned index = tail & rings.at<unsigned>(params.sq_off.ring_mask);
    auto *entry = static_cast<io_uring_sqe *>(rings.entries) + index;
    std::memset(entry, 0, sizeof *entry);
    entry->opcode = IORING_OP_POLL_ADD;
    entry->fd = fd;
    // The kernel reads the 32-bit mask in halves swapped on big-endian machines.
    unsigned events = POLLIN;
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    events = (events << 16) | (events >> 16);
#endif
    entry->poll32_events = events;
    (&rings.at<unsigned>(params.sq_off.array))[index] = index;
    rings.shared(params.sq_off.tail).store(tail + 1, std::memory_order_release);
    int submitted = 0;
    do {
        submitted = enterRing(rings.fd, 1);
    } while (submitted < 0 && errno == EINTR);
    if (submitted != 1) {
        // Taken back, so that the next arm does not submit it twice.
        rings.shared(params.sq_off.tail).store(tail, std::memory_order_release);
        return false;
    }
    mArmed = true;
    return true;
}

ReadyNotice::State ReadyNotice::state()
{
    if (!mArmed)
        return State::Unknown;
    Rings &rings = *mRings;
    const io_uring_params &params = rings.params;
    const unsigned head = rings.shared(params.cq_off.head).load(std::memory_order_relaxed);
    const unsigned tail = rings.shared(params.cq_off.tail).load(std::memory_order_acquire);
    if (head == tail)
        return State::Waiting;
    const unsigned slot = head & rings.at<unsigned>(params.cq_off.ring_mask);
    const int result = (&rings.at<io_uring_cqe>(params.cq_off.cqes))[slot].res;
    rings.shared(params.cq_off.head).store(head + 1, std::memory_order_release);
    mArmed = false;
    return result >= 0 ? State::Ready : State::Unknown;
}

} // namespace quillmend
