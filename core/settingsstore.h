#pragma once

#include "core/error.h"
#include "core/filestamp.h"
#include "core/settingschangecheck.h"
#include "core/settingsfile.h"
#include "core/settingskeys.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <concepts>
#include <functional>
#include <optional>

namespace quillmend {

Q_DECLARE_LOGGING_CATEGORY(lcSettings)

struct SettingAddress
{
    QString application;
    QString section;
    QString key;
};

// The per-user settings file, shared by every process of the maker's add-ins.
//
// Reads keep a parsed copy and check whether another process has replaced the file since, so
// they stay cheap and still see every write: a counter that every write of the program bumps
// tells of other processes' writes with one load from shared memory, and one stat() compares
// the file's stamp when the counter moved and every few milliseconds for other editors (every
// time where no counter can be had; see SettingsChangeCheck). Writes take an exclusive
// lock, read the file afresh, change one value and replace the file atomically, so that
// concurrent writers never lose each other's updates. A file that cannot be parsed at all is
// reported once with its path, moved aside and read as empty; it is never overwritten. A
// file with some lines that cannot be read keeps every other line: the bad ones are reported
// once, written to a file beside it, and only then left out of it.
class SettingsStore
{
public:
    explicit SettingsStore(QString filePath);

    // $XDG_CONFIG_HOME/Orvel-Tools/settings.conf (XDG_CONFIG_HOME defaults to ~/.config).
    [[nodiscard]] static QString defaultFilePath();

    [[nodiscard]] const QString &filePath() const { return mFilePath; }
    // How reads learn of other processes' writes: from the counter, or by a stat() each.
    [[nodiscard]] SettingsChangeCheck::Kind changeCheck() const { return mChangeCheck.kind(); }

    [[nodiscard]] std::optional<QString> value(const QString &application, const QString &section,
                                               const QString &key) const;
    [[nodiscard]] Status setValue(const QString &application, const QString &section,
                                  const QString &key, const QString &value);
    // Removes the values in one write, so that they read as their defaults again.
    [[nodiscard]] Status removeValues(const QList<SettingAddress> &addresses);

    // The same through the key table: its defaults, its Boolean words. Empty reads as the
    // default; "true" and "wahr" in any capitals, or the locale's own word for true, read as
    // true; anything else (1, yes, ja) as false.
    [[nodiscard]] QString text(const SettingKey &key) const;
    [[nodiscard]] bool flag(const SettingKey &key) const { return flag(key, key.defaultBool); }
    // A reader whose default differs from the table's passes its own.
    [[nodiscard]] bool flag(const SettingKey &key, bool readerDefault) const;
    [[nodiscard]] Status set(const SettingKey &key, const QString &value);
    // Only a real bool: a string literal must never turn into a Boolean setting.
    template<std::same_as<bool> Bool> Status set(const SettingKey &key, Bool value)
    {
        return set(key, boolText(value));
    }

    // The word the user's locale writes for a Boolean: "Wahr"/"Falsch" in a German locale,
    // "True"/"False" otherwise.
    [[nodiscard]] static QString boolText(bool value);
    // Whether a stored text reads as true (see flag()); empty reads as the default.
    [[nodiscard]] static bool readsAsTrue(const QString &stored, bool defaultValue);

    // The whole content as it is now.
    [[nodiscard]] SettingsFile snapshot() const;
    // The stamp of the file whose content reads return now (during a hold, the one it began
    // with); nothing when there was no file. Unlike the file's own stamp, it never runs ahead
    // of what a read gives.
    [[nodiscard]] std::optional<FileStamp> contentStamp() const
    {
        refresh();
        return mCacheStamp;
    }

    // While a hold lasts, reads use the content as it was when the hold began instead of
    // checking the file each time: one contact's change reads a dozen settings and should
    // see them as one consistent state. Holds nest; the outermost one starts from the file as
    // it is, or a run whose every read lies inside holds would never see another process.
    void hold() const
    {
        if (mHolds == 0)
            refresh();
        ++mHolds;
    }
    void release() const { --mHolds; }

    // Receives the one message about a damaged file; the default logs it.
    using ProblemHandler = std::function<void(const QString &message)>;
    static void setProblemHandler(ProblemHandler handler);

private:
    void refresh() const;
    // The file's stamp, taken after the change check has looked, so that no later change goes
    // unseen.
    [[nodiscard]] std::optional<FileStamp> checkedStamp() const;
    [[nodiscard]] Result<SettingsFile::Lenient> readLocked() const;
    [[nodiscard]] Status modify(const std::function<void(SettingsFile &)> &change);
    [[nodiscard]] Status writeLocked(const SettingsFile &content) const;
    void setAsideDamaged(const Error &why) const;
    void setAsideBadLines() const;

    QString mFilePath;
    // Encoded once: every contact of a run checks the file's stamp.
    QByteArray mEncodedFilePath;
    mutable SettingsChangeCheck mChangeCheck;
    mutable SettingsFile mCache;
    mutable std::optional<FileStamp> mCacheStamp;
    mutable bool mCacheValid = false;
    mutable int mHolds = 0;
};

} // namespace quillmend
