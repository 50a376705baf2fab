#include "core/settingsstore.h"

#include "core/addinsession.h"
#include "core/processwide.h"

#include "core/errorreporter.h"
#include "core/safefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmend {

Q_LOGGING_CATEGORY(lcSettings, "quillmend.settings")

namespace {

const SettingsStore::ProblemHandler &problemHandler()
{
    return ProcessWide::session().settingsProblemHandler();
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
        return Error{ErrorKind::WriteFailed,
                     u"The settings file %1 is damaged and cannot be moved aside"_s.arg(path)};
    }
    problemHandler()(u"The settings file %1 is damaged (%2). It was moved to %3; the settings "
                     "read as their defaults."_s.arg(path, why.description, aside));
    return {};
}

// Writes the lines of the settings file that cannot be read into a file beside it, so that
// rewriting the file loses none of them, and tells the user once. The caller holds the lock.
Status keepBadLinesAside(const QString &path, const QList<SettingsFile::BadLine> &badLines)
{
    const QString aside = path + u".bad-lines-"_s +
                          QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmss-zzz"_s);
    // The lines go aside as they were, byte for byte, also those that are not UTF-8.
    QByteArray text = u"; Lines of %1 that could not be read\n"_s.arg(path).toUtf8();
    QStringList reasons;
    for (const SettingsFile::BadLine &line : badLines) {
        text += u"; line %1: %2\n"_s.arg(line.number).arg(line.why).toUtf8() + line.bytes + '\n';
        reasons << u"line %1: %2"_s.arg(line.number).arg(line.why);
    }
    if (const Status kept = SafeFile::createNew(aside, text); !kept) {
        problemHandler()(u"The settings file %1 has lines that cannot be read (%2), and they "
                         "cannot be set aside into %3 (%4); the file is left as it is."_s.arg(
                             path, reasons.join(u"; "_s), aside, kept.error().description));
        return Error{ErrorKind::WriteFailed,
                     u"Cannot set aside the bad lines of the settings file %1: %2"_s.arg(
                         path, kept.error().description)};
    }
    problemHandler()(
        u"The settings file %1 has lines that cannot be read (%2). They were moved "
        "to %3; every other setting was kept."_s.arg(path, reasons.join(u"; "_s), aside));
    return {};
}

} // namespace

SettingsStore::SettingsStore(QString filePath)
    : mFilePath(std::move(filePath))
    , mEncodedFilePath(QFile::encodeName(mFilePath))
    , mChangeCheck(mFilePath)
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
    ProcessWide::session().setSettingsProblemHandler(std::move(handler));
}

void SettingsStore::refresh() const
{
    if (mHolds > 0 && mCacheValid)
        return;
    if (mCacheValid && !mChangeCheck.mayHaveChanged())
        return;
    mChangeCheck.lookedAt();
    auto stamp = FileStamp::ofEncoded(mEncodedFilePath.constData());
    if (mCacheValid && stamp == mCacheStamp)
        return;
    // Changed, or read for the first time: the counter may be new (the folder was made, the
    // file replaced by a link), and the content read now is the one it counts from.
    stamp = checkedStamp();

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
    auto parsed = SettingsFile::parseKeepingGoodLines(file.readAll());
    if (!parsed) {
        setAsideDamaged(parsed.error());
        mCacheValid = false;
        return;
    }
    mCache = std::move(parsed->file);
    if (!parsed->badLines.isEmpty())
        setAsideBadLines();
}

void SettingsStore::setAsideBadLines() const
{
    WriteLock lock(mFilePath + u".lock"_s);
    if (!lock.isHeld())
        return;
    // Another process may have cleaned the file meanwhile.
    auto current = readLocked();
    if (!current || current->badLines.isEmpty())
        return;
    if (!keepBadLinesAside(mFilePath, current->badLines))
        return;
    if (const Status written = writeLocked(current->file); !written) {
        problemHandler()(written.error().description);
        return;
    }
    mCache = std::move(current->file);
    mCacheStamp = checkedStamp();
}

std::optional<FileStamp> SettingsStore::checkedStamp() const
{
    mChangeCheck.attach();
    mChangeCheck.lookedAt();
    return FileStamp::ofEncoded(mEncodedFilePath.constData());
}

void SettingsStore::setAsideDamaged(const Error &why) const
{
    WriteLock lock(mFilePath + u".lock"_s);
    // Another process may have set it aside and written a good file meanwhile.
    QFile file(mFilePath);
    if (!file.open(QIODevice::ReadOnly) || SettingsFile::parseKeepingGoodLines(file.readAll()))
        return;
    file.close();
    ignoreFailure(moveDamagedAside(mFilePath, why));
}

std::optional<QString> SettingsStore::value(const QString &application, const QString &section,
                                            const QString &key) const
{
    const QString sectionPath = SettingsFile::sectionPath(application, section);
    refresh();
    if (const QString *found = mCache.value(sectionPath, key))
        return *found;
    return std::nullopt;
}

QString SettingsStore::text(const SettingKey &key) const
{
    return value(key.application.toString(), key.section.toString(), key.name.toString())
        .value_or(key.defaultText.toString());
}

bool SettingsStore::flag(const SettingKey &key, bool readerDefault) const
{
    return readsAsTrue(
        value(key.application.toString(), key.section.toString(), key.name.toString())
            .value_or(QString()),
        readerDefault);
}

Status SettingsStore::set(const SettingKey &key, const QString &text)
{
    return setValue(key.application.toString(), key.section.toString(), key.name.toString(), text);
}

QString SettingsStore::boolText(bool value)
{
    if (QLocale().language() == QLocale::German)
        return value ? u"Wahr"_s : u"Falsch"_s;
    return value ? u"True"_s : u"False"_s;
}

bool SettingsStore::readsAsTrue(const QString &stored, bool defaultValue)
{
    const QString value = stored.toLower();
    if (value.isEmpty())
        return defaultValue;
    return value == u"wahr" || value == u"true" || value == boolText(true).toLower();
}

SettingsFile SettingsStore::snapshot() const
{
    refresh();
    return mCache;
}

Result<SettingsFile::Lenient> SettingsStore::readLocked() const
{
    QFile file(mFilePath);
    if (!file.exists())
        return SettingsFile::Lenient{};
    if (!file.open(QIODevice::ReadOnly))
        return Error{ErrorKind::ReadFailed,
                     u"Cannot read the settings file %1: %2"_s.arg(mFilePath, file.errorString())};
    return SettingsFile::parseKeepingGoodLines(file.readAll());
}

Status SettingsStore::writeLocked(const SettingsFile &content) const
{
    // The old file stays until the new one is whole on the disk.
    if (const Status written = SafeFile::replace(mFilePath, content.serialize()); !written)
        return Error{ErrorKind::WriteFailed,
                     u"Cannot write the settings file: %1"_s.arg(written.error().description)};
    // Readers that map the counter see the write from their next read on; without one, they
    // find it by the file's stamp within a few milliseconds.
    if (!mChangeCheck.bump())
        qCDebug(lcSettings) << "No change counter can be had beside" << mFilePath;
    return {};
}

Status SettingsStore::setValue(const QString &application, const QString &section,
                               const QString &key, const QString &value)
{
    const QString path = SettingsFile::sectionPath(application, section);
    if (!SettingsFile::isValidSectionPath(path))
        return Error{ErrorKind::WriteFailed,
                     u"\"%1\" cannot be a settings section: it is empty or holds a line "
                     "break or \"]\""_s.arg(path)};
    return modify([&](SettingsFile &content) { content.setValue(path, key, value); });
}

Status SettingsStore::removeValues(const QList<SettingAddress> &addresses)
{
    return modify([&](SettingsFile &content) {
        for (const SettingAddress &address : addresses)
            content.removeValue(SettingsFile::sectionPath(address.application, address.section),
                                address.key);
    });
}

Status SettingsStore::modify(const std::function<void(SettingsFile &)> &change)
{
    const QString folder = QFileInfo(mFilePath).absolutePath();
    if (const Status made = SafeFile::makePrivatePath(folder); !made)
        return Error{ErrorKind::WriteFailed,
                     u"Cannot create the settings folder: %1"_s.arg(made.error().description)};

    WriteLock lock(mFilePath + u".lock"_s);
    if (!lock.isHeld())
        return Error{ErrorKind::WriteFailed,
                     u"Cannot lock the settings file %1: %2"_s.arg(mFilePath, systemError())};

    auto current = readLocked();
    if (!current) {
        if (current.error().kind != ErrorKind::FileDamaged)
            return current.error();
        // Never write over a damaged file: set it aside first, then start afresh.
        if (const Status moved = moveDamagedAside(mFilePath, current.error()); !moved)
            return moved;
        current = SettingsFile::Lenient{};
    }
    // Nor drop a line that cannot be read without keeping it somewhere.
    if (!current->badLines.isEmpty()) {
        if (const Status kept = keepBadLinesAside(mFilePath, current->badLines); !kept)
            return kept;
    }

    SettingsFile updated = std::move(current->file);
    change(updated);
    if (const Status written = writeLocked(updated); !written)
        return written;

    // Taken under the lock: no other writer can have replaced the file since.
    mCache = std::move(updated);
    mCacheStamp = checkedStamp();
    mCacheValid = true;
    return {};
}

} // namespace quillmend
