#pragma once

#include <csignal>
#include <sys/resource.h>

// A full disk for its lifetime: no file of this process may grow beyond `bytes` (none at all
// by default), as `ulimit -f` makes it. The write that crosses the limit is cut short, the
// next one refused.
class FullDisk
{
public:
    explicit FullDisk(rlim_t bytes = 0)
    {
        mOk = ::getrlimit(RLIMIT_FSIZE, &mBefore) == 0;
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = mBefore;
        full.rlim_cur = bytes;
        mOk = mOk && ::setrlimit(RLIMIT_FSIZE, &full) == 0;
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &mBefore);
        std::signal(SIGXFSZ, mOldHandler);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    [[nodiscard]] bool isFull() const { return mOk; }

private:
    rlimit mBefore{};
    void (*mOldHandler)(int) = SIG_DFL;
    bool mOk = false;
};
