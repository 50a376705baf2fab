#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>

namespace quillmend {

// Tells a reader of the settings file whether the file may have changed since it last looked,
// mostly without a system call.
//
// Every write of this program bumps a 64-bit counter in a small file beside the settings file
// ("settings.conf.generation"), which every process that reads the settings maps into its
// memory: a read compares the counter with one atomic load, so another process's write is seen
// from the next read on. Editors outside the program (a text editor, a restored backup, a write
// from another machine to a shared home folder) bump nothing; for them the caller also compares
// the file's stamp once StatInterval has passed since it last did.
//
// Where no counter can be mapped (no folder yet, a read-only folder, something other than a
// private plain file of 8 bytes at the counter's name), or where the settings file is a
// symbolic link or has a second hard link (writes through the other name bump another counter
// or none), every read compares the stamp.
//
// The counter file may be removed or replaced by rename at any time: a process keeps the one
// it mapped until the settings file's stamp changes, and then maps the new one. Truncating it
// in place while a process maps it ends that process (the kernel's SIGBUS): only this user's
// processes can, as the file is private.
class SettingsChangeCheck
{
public:
    enum class Kind
    {
        // The counter tells of this program's writes; the stamp is compared every StatInterval.
        Generation,
        // No counter: the stamp is compared at every read.
        StatEachTime,
    };

    // How often an outside editor's write is looked for. A stat() of the settings file costs
    // about a microsecond (the kernel's path lookup) and a run's contact some microseconds, so
    // looking once a contact was a fifth of a preview; once in 5 ms it is one contact in
    // hundreds, and no one who saves the file in an editor notices 5 ms. Timed by the coarse
    // monotonic clock, which is read from memory the kernel shares (no system call) and moves
    // in steps of its resolution, one scheduler tick (1 to 10 ms).
    static constexpr std::chrono::milliseconds StatInterval{5};

    explicit SettingsChangeCheck(const QString &settingsPath);
    ~SettingsChangeCheck();
    SettingsChangeCheck(const SettingsChangeCheck &) = delete;
    SettingsChangeCheck &operator=(const SettingsChangeCheck &) = delete;

    [[nodiscard]] static QString counterPath(const QString &settingsPath);
    // The longest an outside editor's write can go unseen by a check of kind Generation:
    // StatInterval and one step of the coarse clock.
    [[nodiscard]] static std::chrono::nanoseconds longestUnseen();

    [[nodiscard]] Kind kind() const { return mCounter ? Kind::Generation : Kind::StatEachTime; }

    // Whether the file may have changed since the last lookedAt(): the counter moved,
    // StatInterval has passed, or there is no counter.
    [[nodiscard]] bool mayHaveChanged() const;
    // Call right before taking the file's stamp: a change after this is told by the next
    // mayHaveChanged().
    void lookedAt();
    // Maps the counter unless the one mapped is still the one at its name, or stops using it
    // where the settings file is a link. Call it when the file's stamp changed, then lookedAt().
    void attach();
    // Tells every reader that this process has just replaced the settings file; the caller
    // holds the settings' write lock, so that no two writers bump at once. False where no
    // counter can be had: readers then see the write by its stamp, within longestUnseen().
    [[nodiscard]] bool bump();

private:
    void detach();

    QByteArray mEncodedSettingsPath;
    QByteArray mEncodedCounterPath;
    std::uint64_t *mCounter = nullptr;
    // Which file is mapped, to tell it from a new one at the counter's name.
    std::uint64_t mCounterDevice = 0;
    std::uint64_t mCounterInode = 0;
    std::uint64_t mSeenGeneration = 0;
    std::int64_t mLookedAtNs = 0;
};

} // namespace quillmend
