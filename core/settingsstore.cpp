#include "core/settingsstore.h"

#include "core/errorreporter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmend {

Q_LOGGING_CATEGORY(lcSettings, "quillmend.settings")

namespace {

SettingsStore::ProblemHandler &problemHandler()
{
    static SettingsStore::ProblemHandler handler = [](const QString &message) {
        qCWarning(lcSettings).noquote() << message;
    };
    return handler;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// An exclusive lock on a file beside the settings, held for one write. flock() locks are
// released by the kernel when a process dies, so a killed writer never blocks the others.
class WriteLock
{
public:
    explicit WriteLock(const QString &path)
        : mFd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (mFd >= 0 && ::flock(mFd, LOCK_EX) != 0) {
            ::close(mFd);
            mFd = -1;
        }
    }
    ~WriteLock()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

    [[nodiscard]] bool isHeld() const { return mFd >= 0; }

private:
    int mFd = -1;
};

// Moves a damaged settings file aside and tells the user once. The caller holds the lock.
Status moveDamagedAside(const QString &path, const Error &why)
{
    const QString aside =
        path + u".damaged-"_s + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmss-zzz"_s);
    if (!QFile::rename(path, aside)) {
        problemHandler()(u"The settings file %1 is damaged (%2) and cannot be moved aside; "
                         "the settings read as their defaults."_s.arg(path, why.description));
        return Error{ErrorNumber::CannotWrite,
                     u"The settings file %1 is damaged and cannot be moved aside"_s.arg(path)};
    }
    problemHandler()(u"The settings file %1 is damaged (%2). It was moved to %3; the settings "
                     "read as their defaults."_s.arg(path, why.description, aside));
    return {};
}

} // namespace

SettingsStore::SettingsStore(QString filePath)
    : mFilePath(std::move(filePath))
{}

QString SettingsStore::defaultFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + u"/.config"_s;
    return base + u"/Orvel-Tools/settings.conf"_s;
}

void SettingsStore::setProblemHandler(ProblemHandler handler)
{
    problemHandler() = std::move(handler);
}

void SettingsStore::refresh() const
{
    if (mHolds > 0 && mCacheValid)
        return;
    const auto stamp = FileStamp::of(mFilePath);
    if (mCacheValid && stamp == mCacheStamp)
        return;

    mCache = SettingsFile{};
    mCacheStamp = stamp;
    mCacheValid = true;
    if (!stamp)
        return;

    QFile file(mFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        // Unreadable now (permissions, a passing fault): defaults, and try again next time.
        mCacheValid = false;
        return;
    }
    auto parsed = SettingsFile::parse(file.readAll());
    if (parsed) {
        mCache = std::move(parsed).value();
        return;
    }
    setAsideDamaged(parsed.error());
    mCacheValid = false;
}

void SettingsStore::setAsideDamaged(const Error &why) const
{
    WriteLock lock(mFilePath + u".lock"_s);
    // Another process may have set it aside and written a good file meanwhile.
    QFile file(mFilePath);
    if (!file.open(QIODevice::ReadOnly) || SettingsFile::parse(file.readAll()))
        return;
    file.close();
    ignoreFailure(moveDamagedAside(mFilePath, why));
}

std::optional<QString> SettingsStore::value(const QString &application, const QString &section,
                                            const QString &key) const
{
    refresh();
    if (const QString *found = mCache.value(SettingsFile::sectionPath(application, section), key))
        return *found;
    return std::nullopt;
}

SettingsFile SettingsStore::snapshot() const
{
    refresh();
    return mCache;
}

Result<SettingsFile> SettingsStore::readLocked(const QString &lockedPath)
{
    QFile file(lockedPath);
    if (!file.exists())
        return SettingsFile{};
    if (!file.open(QIODevice::ReadOnly))
        return Error{ErrorNumber::CannotWrite,
                     u"Cannot read the settings file %1: %2"_s.arg(lockedPath, file.errorString())};
    return SettingsFile::parse(file.readAll());
}

Status SettingsStore::setValue(const QString &application, const QString &section,
                               const QString &key, const QString &value)
{
    const QString path = SettingsFile::sectionPath(application, section);
    if (!SettingsFile::isValidSectionPath(path))
        return Error{ErrorNumber::CannotWrite,
                     u"\"%1\" cannot be a settings section: it is empty or holds a line "
                     "break or \"]\""_s.arg(path)};

    const QString folder = QFileInfo(mFilePath).absolutePath();
    if (!QDir().mkpath(folder))
        return Error{ErrorNumber::CannotWrite,
                     u"Cannot create the settings folder %1"_s.arg(folder)};

    WriteLock lock(mFilePath + u".lock"_s);
    if (!lock.isHeld())
        return Error{ErrorNumber::CannotWrite,
                     u"Cannot lock the settings file %1: %2"_s.arg(mFilePath, systemError())};

    auto current = readLocked(mFilePath);
    if (!current) {
        if (current.error().number != ErrorNumber::FileDamaged)
            return current.error();
        // Never write over a damaged file: set it aside first, then start afresh.
        if (const Status moved = moveDamagedAside(mFilePath, current.error()); !moved)
            return moved;
        current = SettingsFile{};
    }

    SettingsFile updated = std::move(current).value();
    updated.setValue(path, key, value);

    QSaveFile out(mFilePath);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly) || out.write(updated.serialize()) < 0 || !out.commit())
        return Error{ErrorNumber::CannotWrite,
                     u"Cannot write the settings file %1: %2"_s.arg(mFilePath, out.errorString())};

    mCache = std::move(updated);
    mCacheStamp = FileStamp::of(mFilePath);
    mCacheValid = true;
    return {};
}

} // namespace quillmend
