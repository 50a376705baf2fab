#include "store/safepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

bool isUnsafe(QChar c)
{
    // What a path or a shell would read as more than a character, and what other systems
    // refuse in a file name (a vdir is copied to them).
    return c.unicode() < 0x20 || c.unicode() == 0x7f || c == u'/' || c == u'\\' || c == u':' ||
           c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|';
}

// Cuts `name` to at most `bytes` bytes of UTF-8 without splitting a character.
QString cutToBytes(const QString &name, int bytes)
{
    QString cut;
    int used = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const qsizetype length = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString character = name.mid(i, length);
        const int size = int(character.toUtf8().size());
        if (used + size > bytes)
            break;
        cut += character;
        used += size;
        i += length - 1;
    }
    return cut;
}

} // namespace

QString SafePath::component(const QString &name, const QString &prefix)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name)
        safe += isUnsafe(c) ? u'_' : c;
    if (safe.isEmpty() || safe.startsWith(u'.'))
        safe.prepend(prefix);
    if (safe.toUtf8().size() > MaxNameBytes) {
        const qsizetype dot = safe.lastIndexOf(u'.');
        const QString extension = dot > 0 && safe.size() - dot <= 16 ? safe.sliced(dot) : QString();
        safe = cutToBytes(safe.first(safe.size() - extension.size()),
                          MaxNameBytes - int(extension.toUtf8().size())) +
               extension;
    }
    return safe;
}

Result<QString> SafePath::inside(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name != component(name, u"_"_s))
        return Error{ErrorKind::WriteFailed,
                     u"\"%1\" is no file name of its own; nothing is written outside %2."_s.arg(
                         name, folder)};
    const QString path = QDir(folder).absoluteFilePath(name);
    // Checked without following a link: a link that dangles would otherwise count as free.
    struct stat entry = {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISLNK(entry.st_mode))
        return Error{ErrorKind::WriteFailed,
                     u"%1 is a symbolic link; nothing is written through it."_s.arg(path)};
    const QString parent = QFileInfo(path).absolutePath();
    if (QFileInfo(parent).canonicalFilePath() != QFileInfo(folder).canonicalFilePath())
        return Error{ErrorKind::WriteFailed,
                     u"%1 lies outside %2; it is not written."_s.arg(path, folder)};
    return path;
}

} // namespace quillmend::store
