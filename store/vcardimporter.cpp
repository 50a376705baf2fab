#include "store/vcardimporter.h"

#include "core/host/contactproperties.h"
#include "core/host/folder.h"
#include "core/host/item.h"
#include "core/host/items.h"
#include "store/folderlocator.h"
#include "store/storeitem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

const QStringList &groupFields()
{
    static const QStringList fields{u"Subject"_s};
    return fields;
}

// Name parts first: setting them makes the host compose the full name, which the card's own
// full name then replaces.
QStringList fieldOrder(const QVariantMap &values)
{
    QStringList order;
    for (const QString &field : VCardMapping::contactFields()) {
        if (values.contains(field) && field != u"FullName")
            order.append(field);
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!order.contains(it.key()) && it.key() != u"FullName")
            order.append(it.key());
    }
    if (values.contains(u"FullName"_s))
        order.append(u"FullName"_s);
    return order;
}

} // namespace

QVariantMap VCardImporter::fieldValues(const host::Item &item)
{
    const bool group = item.Class() == host::ItemClass::DistributionList;
    QVariantMap values;
    for (const QString &field : group ? groupFields() : VCardMapping::contactFields()) {
        const Result<QVariant> value = item.property(field);
        if (!value || !value->isValid())
            continue;
        if (value->typeId() == QMetaType::QDateTime) {
            if (!host::isNoDate(value->toDateTime()))
                values.insert(field, *value);
        } else if (value->typeId() == QMetaType::Int) {
            if (value->toInt() != 0)
                values.insert(field, *value);
        } else if (!value->toString().isEmpty()) {
            values.insert(field, value->toString());
        }
    }
    return values;
}

VCardImportReport VCardImporter::importPath(const QString &path, const host::FolderPtr &folder)
{
    VCardImportReport report;
    const QFileInfo info(path);
    if (info.isDir())
        importDirectory(path, folder, report);
    else if (info.isFile())
        importFile(path, folder, report);
    else
        report.problems.append(VCardProblem{path, 0, u"there is no such file or folder"_s});
    return report;
}

void VCardImporter::importDirectory(const QString &path, const host::FolderPtr &folder,
                                    VCardImportReport &report)
{
    const QDir dir(path);
    for (const QFileInfo &file :
         dir.entryInfoList({u"*.vcf"_s, u"*.vcard"_s}, QDir::Files | QDir::Readable, QDir::Name))
        importFile(file.filePath(), folder, report);
    for (const QFileInfo &sub :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name)) {
        Result<host::FolderPtr> child = FolderLocator::child(folder, sub.fileName(), true);
        if (!child) {
            report.problems.append(VCardProblem{sub.filePath(), 0, child.error().description});
            continue;
        }
        importDirectory(sub.filePath(), *child, report);
    }
}

void VCardImporter::importFile(const QString &path, const host::FolderPtr &folder,
                               VCardImportReport &report)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report.problems.append(VCardProblem{path, 0, file.errorString()});
        return;
    }
    const VCardReader::Outcome outcome = VCardReader::read(file.readAll(), path);
    report.problems += outcome.problems;
    // A file holding one card is a vdir entry; its name goes back out with it.
    const QString fileName = outcome.cards.size() == 1 ? QFileInfo(path).fileName() : QString();
    for (const VCardCard &card : outcome.cards) {
        if (Status status = importCard(card, fileName, folder); !status)
            report.problems.append(VCardProblem{path, card.firstLine, status.error().description});
        else
            ++report.imported;
        if (mCardDone)
            mCardDone(path);
    }
}

Status VCardImporter::importCard(const VCardCard &card, const QString &fileName,
                                 const host::FolderPtr &folder)
{
    const bool group = VCardMapping::isGroup(card);
    Result<host::ItemsPtr> items = folder->Items();
    if (!items)
        return items.error();
    Result<host::ItemPtr> item =
        (*items)->Add(group ? host::ItemType::DistributionList : host::ItemType::Contact);
    if (!item)
        return item.error();
    const QVariantMap values = mMapping.values(card);
    for (const QString &field : fieldOrder(values)) {
        if (Status status = (*item)->setProperty(field, values.value(field)); !status)
            return status;
    }
    if (group) {
        const QString name = values.value(u"Subject"_s).toString();
        if (Status status = (*item)->setProperty(u"DLName"_s, name); !status)
            return status;
    }
    ItemState *state = itemStateOf(*item);
    if (!state)
        return Error{ErrorNumber::CannotWrite, u"The folder belongs to another host."_s};
    state->record.sidecar().insert(RawKey.toString(), card.raw);
    // What the host made of the card, so that an export can tell what changed since.
    state->record.sidecar().insert(SnapshotKey.toString(), fieldValues(**item));
    if (!fileName.isEmpty())
        state->record.sidecar().insert(FileKey.toString(), fileName);
    state->dirty = true;
    return (*item)->Save();
}

} // namespace quillmend::store
