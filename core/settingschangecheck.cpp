#include "core/settingschangecheck.h"

#include <QFile>

#include <atomic>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmend {

namespace {

using Counter = std::atomic_ref<std::uint64_t>;
// A counter that took locks would not be shared between processes.
static_assert(Counter::is_always_lock_free);

constexpr off_t CounterSize = sizeof(std::uint64_t);

std::int64_t coarseNowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Only a plain file of this user's that nobody else may write, with no other name, is taken;
// a new one is empty and gets its 8 bytes here. Nothing in it is read but the counter.
bool isUsableCounter(int fd, struct stat &info)
{
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 || info.st_nlink != 1)
        return false;
    // Two processes that both find it empty both give it the same size, which keeps what
    // the first one counted meanwhile.
    if (info.st_size == 0 && (::ftruncate(fd, CounterSize) != 0 || ::fstat(fd, &info) != 0))
        return false;
    return info.st_size == CounterSize;
}

} // namespace

SettingsChangeCheck::SettingsChangeCheck(const QString &settingsPath)
    : mEncodedSettingsPath(QFile::encodeName(settingsPath))
    , mEncodedCounterPath(QFile::encodeName(counterPath(settingsPath)))
{}

SettingsChangeCheck::~SettingsChangeCheck()
{
    detach();
}

QString SettingsChangeCheck::counterPath(const QString &settingsPath)
{
    return settingsPath + QStringLiteral(".generation");
}

std::chrono::nanoseconds SettingsChangeCheck::longestUnseen()
{
    timespec step{};
    if (::clock_getres(CLOCK_MONOTONIC_COARSE, &step) != 0)
        step = {1, 0};
    return StatInterval + std::chrono::seconds(step.tv_sec) +
           std::chrono::nanoseconds(step.tv_nsec);
}

bool SettingsChangeCheck::mayHaveChanged() const
{
    if (!mCounter)
        return true;
    if (Counter(*mCounter).load(std::memory_order_acquire) != mSeenGeneration)
        return true;
    return coarseNowNs() - mLookedAtNs >= std::chrono::nanoseconds(StatInterval).count();
}

void SettingsChangeCheck::lookedAt()
{
    if (!mCounter)
        return;
    mSeenGeneration = Counter(*mCounter).load(std::memory_order_acquire);
    mLookedAtNs = coarseNowNs();
}

void SettingsChangeCheck::attach()
{
    struct stat info
    {};
    if (::lstat(mEncodedSettingsPath.constData(), &info) == 0 &&
        (S_ISLNK(info.st_mode) || info.st_nlink > 1)) {
        detach();
        return;
    }
    if (mCounter && ::lstat(mEncodedCounterPath.constData(), &info) == 0 &&
        info.st_dev == mCounterDevice && info.st_ino == mCounterInode)
        return;
    detach();
    // Not blocking on a FIFO planted there, nor following a link, nor taking a terminal.
    const int fd = ::open(mEncodedCounterPath.constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (isUsableCounter(fd, info)) {
        void *mapped = ::mmap(nullptr, CounterSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (mapped != MAP_FAILED) {
            mCounter = static_cast<std::uint64_t *>(mapped);
            mCounterDevice = info.st_dev;
            mCounterInode = info.st_ino;
        }
    }
    // The mapping keeps the file.
    ::close(fd);
}

bool SettingsChangeCheck::bump()
{
    attach();
    if (!mCounter)
        return false;
    Counter(*mCounter).fetch_add(1, std::memory_order_release);
    return true;
}

void SettingsChangeCheck::detach()
{
    if (mCounter)
        ::munmap(mCounter, CounterSize);
    mCounter = nullptr;
}

} // namespace quillmend
