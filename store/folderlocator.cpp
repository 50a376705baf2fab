/*
 * Resolves a folder path, split on slashes or backslashes, to a host folder, and can make the
 * missing folders as contact folders on the way. walk looks the first name up among the session's
 * top folders, then descends one child per remaining name through child; find and findOrCreate
 * differ only in the create flag. pathOf goes the other way, climbing Parent links to rebuild the
 * backslash form.
 */
#include "store/folderlocator.h"

#include "core/host/folder.h"
#include "core/host/hosterror.h"
#include "core/host/namespace.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// Errors keep the host's kind, with a message naming the name that failed and the whole path.
Result<host::FolderPtr> walk(const host::Namespace &session, const QString &path, bool create)
{
    const QStringList names = FolderLocator::namesOf(path);
    if (names.isEmpty())
        return Error{ErrorKind::InvalidArgument, u"\"%1\" names no folder."_s.arg(path)};
    Result<std::shared_ptr<host::FolderCollection>> tops = session.Folders();
    if (!tops)
        return tops.error();
    Result<host::FolderPtr> folder = (*tops)->Item(names.first());
    // Add is tried whenever Item failed, whatever the reason it failed.
    if (!folder && create)
        folder = (*tops)->Add(names.first(), host::ItemType::Contact);
    // Where the folder was to be made, the host's reason is the message: a full disk is no
    // missing folder.
    if (!folder)
        return Error{
            folder.error().kind,
            create ? u"The store \"%1\" (folder path %2) cannot be made: %3"_s.arg(
                         names.first(), path, folder.error().description)
                   : u"There is no store \"%1\" (folder path %2)."_s.arg(names.first(), path)};
    for (const QString &name : names.mid(1)) {
        folder = FolderLocator::child(*folder, name, create);
        if (!folder)
            return Error{folder.error().kind,
                         create ? u"The folder \"%1\" (folder path %2) cannot be made: %3"_s.arg(
                                      name, path, folder.error().description)
                                : u"There is no folder \"%1\" (folder path %2)."_s.arg(name, path)};
    }
    return folder;
}

} // namespace

QStringList FolderLocator::namesOf(const QString &path)
{
    // Both separators split and empty pieces are skipped, so "\\Personal Folders\Contacts" and
    // "Personal Folders/Contacts/" both give the two names "Personal Folders" and "Contacts".
    static const QRegularExpression separator(u"[\\\\/]"_s);
    QStringList names;
    for (const QString &name : path.split(separator, Qt::SkipEmptyParts))
        names.append(name);
    return names;
}

Result<host::FolderPtr> FolderLocator::find(const host::Namespace &session, const QString &path)
{
    return walk(session, path, false);
}

Result<host::FolderPtr> FolderLocator::findOrCreate(const host::Namespace &session,
                                                    const QString &path)
{
    return walk(session, path, true);
}

Result<host::FolderPtr> FolderLocator::child(const host::FolderPtr &folder, const QString &name,
                                             bool create)
{
    Result<std::shared_ptr<host::FolderCollection>> children = folder->Folders();
    if (!children)
        return children.error();
    Result<host::FolderPtr> found = (*children)->Item(name);
    if (!found && create)
        return (*children)->Add(name, host::ItemType::Contact);
    return found;
}

Result<QList<host::FolderPtr>> FolderLocator::children(const host::FolderPtr &folder)
{
    Result<std::shared_ptr<host::FolderCollection>> collection = folder->Folders();
    if (!collection)
        return collection.error();
    return (*collection)->all();
}

QString FolderLocator::pathOf(const host::FolderPtr &folder)
{
    QStringList names;
    // Climbs until Parent yields null or fails; a Name that cannot be read contributes an empty
    // name.
    for (host::FolderPtr current = folder; current;) {
        names.prepend(current->Name().valueOr({}));
        current = current->Parent().valueOr(nullptr);
    }
    // Two leading backslashes, then the names joined by one: store "S" holding folder "C" gives
    // "\\S\C".
    return u"\\\\"_s + names.join(u'\\');
}

} // namespace quillmend::store
