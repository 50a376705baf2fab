#include "store/vcardexporter.h"

#include "core/host/folder.h"
#include "core/host/item.h"
#include "core/host/items.h"
#include "store/folderlocator.h"
#include "store/safepath.h"
#include "store/storeitem.h"
#include "store/vcardimporter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

bool isCardItem(const host::Item &item)
{
    return item.Class() == host::ItemClass::Contact ||
           item.Class() == host::ItemClass::DistributionList;
}

Status writeNewFile(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo::exists(path))
        return Error{ErrorNumber::CannotWrite,
                     u"%1 exists already; it is not overwritten."_s.arg(path)};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Error{ErrorNumber::CannotWrite,
                     u"Cannot write %1: %2"_s.arg(path, file.errorString())};
    return {};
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
    // Hidden entries and links that dangle count: a card could be written through them.
    if (QFileInfo(target).isDir() && !QDir(target).isEmpty(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot))
        return Error{ErrorNumber::CannotWrite,
                     u"%1 is not empty; export into a new or empty folder."_s.arg(target)};
    return exportDirectory(folder, target);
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
    if (Status written = writeNewFile(path, bytes); !written)
        return written.error();
    return count;
}

Result<int> VCardExporter::exportDirectory(const host::FolderPtr &folder, const QString &path)
{
    if (!QDir().mkpath(path))
        return Error{ErrorNumber::CannotWrite, u"Cannot create the folder %1."_s.arg(path)};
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
        failed = inside ? writeNewFile(*inside, cardOf(item)) : Status(inside.error());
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
        const Result<QString> inside = SafePath::inside(
            dir.path(), SafePath::component(child->Name().valueOr({}), u"folder"_s));
        if (!inside)
            return inside.error();
        Result<int> written = exportDirectory(child, *inside);
        if (!written)
            return written.error();
        count += *written;
    }
    return count;
}

} // namespace quillmend::store
