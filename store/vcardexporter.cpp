#include "store/vcardexporter.h"

#include "core/host/folder.h"
#include "core/host/item.h"
#include "core/host/items.h"
#include "core/safefile.h"
#include "store/folderlocator.h"
#include "store/safepath.h"
#include "store/storeitem.h"
#include "store/vcardimporter.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

bool isCardItem(const host::Item &item)
{
    return item.Class() == host::ItemClass::Contact ||
           item.Class() == host::ItemClass::DistributionList;
}

// Whether anything, a link that dangles too, has the path.
bool entryExists(const QString &path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

} // namespace

QByteArray VCardExporter::cardOf(const host::ItemPtr &item) const
{
    const QVariantMap current = VCardImporter::fieldValues(*item);
    const ItemState *state = itemStateOf(item);
    if (state) {
        const QByteArray raw =
            state->record.sidecar().value(VCardImporter::RawKey.toString()).toByteArray();
        const QVariantMap before =
            state->record.sidecar().value(VCardImporter::SnapshotKey.toString()).toMap();
        if (!raw.isEmpty()) {
            const VCardReader::Outcome outcome = VCardReader::read(raw, {});
            if (outcome.cards.size() == 1) {
                if (before == current)
                    return raw;
                return mMapping.rewrite(outcome.cards.first(), before, current);
            }
        }
    }
    return mMapping.create(current, item->EntryID().valueOr({}),
                           item->Class() == host::ItemClass::DistributionList);
}

Result<int> VCardExporter::exportPath(const host::FolderPtr &folder, const QString &target)
{
    if (target.endsWith(u".vcf"_s, Qt::CaseInsensitive))
        return exportFile(folder, target);
    // The tree goes into a folder made now: one somebody made in advance (or a link put in its
    // place) could be read or redirected by them.
    // The folders above it may be missing, as with `mkdir -p`; those are made private.
    if (Status above = SafeFile::makePrivatePath(QFileInfo(target).absolutePath()); !above)
        return above.error();
    if (Status made = SafeFile::makeNewFolder(target, mAccess); !made)
        return made.error().kind == ErrorKind::FileExists
                   ? Error{ErrorKind::FileExists,
                           u"%1 exists already; export into a new folder."_s.arg(target)}
                   : made.error();
    Result<int> written = exportDirectory(folder, target);
    // A tree that could not be written whole is taken away again, as a file would be.
    if (!written)
        QDir(target).removeRecursively();
    return written;
}

Result<int> VCardExporter::exportFile(const host::FolderPtr &folder, const QString &path)
{
    Result<host::ItemsPtr> items = folder->Items();
    if (!items)
        return items.error();
    QByteArray bytes;
    int count = 0;
    Status walked = host::forEachItem(**items, [&](const host::ItemPtr &item) {
        if (isCardItem(*item)) {
            bytes += cardOf(item);
            ++count;
            if (mCardDone)
                mCardDone(path);
        }
        return true;
    });
    if (!walked)
        return walked.error();
    if (Status written = SafeFile::createNew(path, bytes, mAccess); !written)
        return written.error();
    return count;
}

// A new folder for a subfolder; two subfolders whose names read the same as file names get
// numbered folders.
Result<QString> VCardExporter::makeChildFolder(const QDir &parent, const QString &name) const
{
    const QString base = SafePath::component(name, u"folder"_s);
    for (int number = 1;; ++number) {
        const QString path = parent.filePath(number == 1 ? base : u"%1-%2"_s.arg(base).arg(number));
        const Status made = SafeFile::makeNewFolder(path, mAccess);
        if (made)
            return path;
        if (made.error().kind != ErrorKind::FileExists)
            return made.error();
    }
}

// Writes into `path`, a folder this export has just made.
Result<int> VCardExporter::exportDirectory(const host::FolderPtr &folder, const QString &path)
{
    Result<host::ItemsPtr> items = folder->Items();
    if (!items)
        return items.error();
    int count = 0;
    Status failed;
    const QDir dir(path);
    Status walked = host::forEachItem(**items, [&](const host::ItemPtr &item) {
        if (!isCardItem(*item))
            return true;
        const ItemState *state = itemStateOf(item);
        // The name a vdir or a server gave the card is taken only as one entry of this folder.
        const QString kept =
            state ? state->record.sidecar().value(VCardImporter::FileKey.toString()).toString()
                  : QString();
        QString name = SafePath::component(kept, u"card"_s);
        if (kept.isEmpty() || entryExists(dir.filePath(name)))
            name = SafePath::component(item->EntryID().valueOr({}), u"card"_s) + u".vcf"_s;
        const Result<QString> inside = SafePath::inside(dir.path(), name);
        failed =
            inside ? SafeFile::createNew(*inside, cardOf(item), mAccess) : Status(inside.error());
        if (failed)
            ++count;
        if (mCardDone)
            mCardDone(dir.filePath(name));
        return failed.ok();
    });
    if (!walked)
        return walked.error();
    if (!failed)
        return failed.error();
    Result<QList<host::FolderPtr>> children = FolderLocator::children(folder);
    if (!children)
        return children.error();
    for (const host::FolderPtr &child : *children) {
        Result<QString> childPath = makeChildFolder(dir, child->Name().valueOr({}));
        if (!childPath)
            return childPath.error();
        Result<int> written = exportDirectory(child, *childPath);
        if (!written)
            return written.error();
        count += *written;
    }
    return count;
}

} // namespace quillmend::store
