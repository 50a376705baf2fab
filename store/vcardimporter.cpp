/*
 * Imports vCard files, or folder trees of them, into host folders. importPath picks a folder walk
 * or a single file. A folder walk makes a host subfolder for each subfolder. Each file is parsed
 * by VCardReader, and its cards are matched by UID against an index built once per host folder and
 * cached in mUidIndexes. A matched card updates its contact and an unmatched one adds a new item.
 * fill copies the mapped fields, and fillFromCard keeps the raw card, a snapshot of the resulting
 * fields, the file name and the UID in the item's sidecar, so that the exporter can write an
 * unchanged card back byte for byte. A failed save other than ChangedElsewhere sets
 * report.stopped, which ends every file and folder still to come.
 */
#include "store/vcardimporter.h"

#include "core/host/contactproperties.h"
#include "core/host/folder.h"
#include "core/host/hosterror.h"
#include "core/host/item.h"
#include "core/host/items.h"
#include "store/folderlocator.h"
#include "store/storefolder.h"
#include "store/storeitem.h"
#include "store/storesession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// The fields read from distribution lists; fieldValues uses them in place of the contact fields.
const QStringList &groupFields()
{
    static const QStringList fields{u"Subject"_s};
    return fields;
}

// The name parts, which fill sets apart from the other fields and only when the card has N or
// names a person.
const QStringList &personFields()
{
    static const QStringList fields{u"Title"_s, u"FirstName"_s, u"MiddleName"_s, u"LastName"_s,
                                    u"Suffix"_s};
    return fields;
}

// The first UID property, unescaped and trimmed; empty when there is none, and an empty UID never
// matches anything in the index.
QString uidOf(const VCardCard &card)
{
    const int uid = card.indexOf(u"UID");
    return uid < 0 ? QString() : vcardUnescape(card.properties.at(uid).value).trimmed();
}

// Whether N names a person (a title or suffix alone does not).
bool namesAPerson(const QVariantMap &values)
{
    return values.contains(u"FirstName"_s) || values.contains(u"MiddleName"_s) ||
           values.contains(u"LastName"_s);
}

} // namespace

// Warnings alone, such as malformed lines kept with their card, do not count; only Error problems
// do.
bool VCardImportReport::hasErrors() const
{
    return std::any_of(problems.cbegin(), problems.cend(),
                       [](const VCardProblem &problem) { return !problem.isWarning(); });
}

// Leaves out fields that fail to read or are invalid, and values that count as empty: no-date
// date-times, zero integers and empty strings. Other values are stored as strings. The same rules
// make the snapshot taken at import and the values compared at export agree for an unchanged
// contact.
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

bool VCardImporter::holdsContacts(const host::Folder &folder)
{
    // Matches case-insensitively anywhere in the class, so a class that extends IPM.Contact counts
    // too; a folder without a class holds no contacts.
    return folder.DefaultMessageClass().valueOr({}).contains(u"IPM.Contact"_s, Qt::CaseInsensitive);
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
    // Files are read first, by name and only as *.vcf or *.vcard, then subfolders. stopped is
    // checked before each one, and since every level of the recursion checks it, one failed save
    // ends the whole walk.
    for (const QFileInfo &file :
         dir.entryInfoList({u"*.vcf"_s, u"*.vcard"_s}, QDir::Files | QDir::Readable, QDir::Name)) {
        if (report.stopped)
            return;
        importFile(file.filePath(), folder, report);
    }
    for (const QFileInfo &sub :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name)) {
        if (report.stopped)
            return;
        Result<host::FolderPtr> child = FolderLocator::child(folder, sub.fileName(), true);
        // A subfolder that gets no host folder is reported and its tree left out; its siblings are
        // still imported.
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
    // Checked before reading, so each file aimed at such a folder gets its own problem.
    if (!holdsContacts(*folder)) {
        report.problems.append(
            VCardProblem{path, 0,
                         u"the folder %1 holds no contacts; its cards are not imported"_s.arg(
                             FolderLocator::pathOf(folder))});
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report.problems.append(VCardProblem{path, 0, file.errorString()});
        return;
    }
    const VCardReader::Outcome outcome = VCardReader::read(file.readAll(), path);
    // The reader's problems are kept even when the file yields no card.
    report.problems += outcome.problems;
    if (outcome.cards.isEmpty())
        return;
    const QString folderId = folder->EntryID().valueOr({});
    // The index is built once per folder EntryID and reused across files and calls. importCardOnce
    // adds each new UID to it through the reference below, so a UID repeated later in the run
    // updates the contact just made instead of adding a second one.
    if (!mUidIndexes.contains(folderId)) {
        Result<UidIndex> index = uidIndexOf(folder);
        if (!index) {
            report.problems.append(VCardProblem{path, 0, index.error().description});
            return;
        }
        mUidIndexes.insert(folderId, *index);
    }
    UidIndex &index = mUidIndexes[folderId];
    // A file holding one card is a vdir entry; its name goes back out with it.
    const QString fileName = outcome.cards.size() == 1 ? QFileInfo(path).fileName() : QString();
    for (const VCardCard &card : outcome.cards) {
        bool saveFailed = false;
        const Result<CardOutcome> imported = importCard(card, fileName, folder, index, saveFailed);
        // A card that fails is reported at its first line and the loop goes on; only saveFailed
        // ends it.
        if (!imported) {
            report.problems.append(
                VCardProblem{path, card.firstLine, imported.error().description});
        } else {
            switch (*imported) {
            case CardOutcome::Added:
                ++report.imported;
                break;
            case CardOutcome::Updated:
                ++report.updated;
                break;
            case CardOutcome::Skipped:
                ++report.skipped;
                break;
            }
        }
        // Called once per card, whatever became of it.
        if (mCardDone)
            mCardDone(path);
        // The failing card is already reported and counted; the cards after it are not tried.
        if (saveFailed) {
            report.stopped = true;
            return;
        }
    }
}

Result<VCardImporter::UidIndex> VCardImporter::uidIndexOf(const host::FolderPtr &folder)
{
    UidIndex index;
    Result<host::ItemsPtr> items = folder->Items();
    if (!items)
        return items.error();
    Status walked = host::forEachItem(**items, [&](const host::ItemPtr &item) {
        const ItemState *state = itemStateOf(item);
        // Items without store state have no sidecar and cannot be matched.
        if (!state)
            return true;
        const QVariantMap &sidecar = state->record.sidecar();
        QString uid = sidecar.value(UidKey.toString()).toString();
        if (uid.isEmpty()) {
            // Imported before the UID was kept apart: it is in the card.
            const QByteArray raw = sidecar.value(RawKey.toString()).toByteArray();
            if (!raw.isEmpty()) {
                const VCardReader::Outcome outcome = VCardReader::read(raw, {});
                if (outcome.cards.size() == 1)
                    uid = uidOf(outcome.cards.first());
            }
        }
        if (!uid.isEmpty())
            index.insert(uid, state->record.entryId);
        return true;
    });
    if (!walked)
        return walked.error();
    return index;
}

Result<VCardImporter::CardOutcome> VCardImporter::importCard(const VCardCard &card,
                                                             const QString &fileName,
                                                             const host::FolderPtr &folder,
                                                             UidIndex &index, bool &saveFailed)
{
    // ChangedElsewhere gets exactly one more try; the second attempt reads the stored item afresh.
    Result<CardOutcome> imported = importCardOnce(card, fileName, folder, index, saveFailed);
    // Saved by another process (a run, the desk) since it was read: the card replaces the
    // contact as it is now, read again. One that changes once more meanwhile is reported.
    if (!imported && imported.error().kind == ErrorKind::ChangedElsewhere)
        imported = importCardOnce(card, fileName, folder, index, saveFailed);
    return imported;
}

Result<VCardImporter::CardOutcome> VCardImporter::importCardOnce(const VCardCard &card,
                                                                 const QString &fileName,
                                                                 const host::FolderPtr &folder,
                                                                 UidIndex &index, bool &saveFailed)
{
    const bool group = VCardMapping::isGroup(card);
    const QString uid = uidOf(card);
    host::ItemPtr item;
    // The find runs even for an empty UID, but the emptiness test keeps such a card on the
    // new-item path.
    if (const auto known = index.constFind(uid); !uid.isEmpty() && known != index.cend()) {
        // Skip leaves the stored contact untouched.
        if (mExisting == ExistingCard::Skip)
            return CardOutcome::Skipped;
        const auto storeFolder = std::dynamic_pointer_cast<StoreFolder>(folder);
        if (!storeFolder)
            return Error{ErrorKind::WriteFailed, u"The folder belongs to another host."_s};
        Result<host::ItemPtr> existing =
            storeFolder->session()->GetItemFromID(*known, storeFolder->StoreID().valueOr({}));
        // One deleted or moved since the index was made: the card comes in as a new contact.
        const auto parent = existing ? (*existing)->Parent().valueOr(nullptr) : nullptr;
        // When the item is gone, or now lives in another folder, its UID is dropped and the card
        // is tried again. That second call cannot find the UID, so it adds a new item and the
        // recursion ends there.
        if (!parent || parent->EntryID().valueOr({}) != folder->EntryID().valueOr({})) {
            index.remove(uid);
            return importCardOnce(card, fileName, folder, index, saveFailed);
        }
        const bool existingGroup = (*existing)->Class() == host::ItemClass::DistributionList;
        // A card cannot change a contact into a list or the reverse; it is reported and not
        // imported.
        if (existingGroup != group)
            return Error{ErrorKind::WriteFailed,
                         u"the card with UID %1 is a %2, but the folder holds it as a %3; it is "
                         u"left out"_s.arg(uid, group ? u"list"_s : u"contact"_s,
                                           existingGroup ? u"list"_s : u"contact"_s)};
        item = *existing;
    } else {
        Result<host::ItemsPtr> items = folder->Items();
        if (!items)
            return items.error();
        Result<host::ItemPtr> added =
            (*items)->Add(group ? host::ItemType::DistributionList : host::ItemType::Contact);
        if (!added)
            return added.error();
        item = *added;
    }
    ItemState *state = itemStateOf(item);
    if (!state)
        return Error{ErrorKind::WriteFailed, u"The folder belongs to another host."_s};
    // Taken before filling: a record that already has a row is an update, which makes fill clear
    // what the card leaves out.
    const bool update = state->record.rowId != 0;
    if (Status filled = fillFromCard(item, card, fileName); !filled)
        return filled.error();
    if (Status saved = item->Save(); !saved) {
        // ChangedElsewhere leaves saveFailed false so that importCard can retry; any other save
        // error stops the whole import.
        saveFailed = saved.error().kind != ErrorKind::ChangedElsewhere;
        return saved.error();
    }
    // The index gets the entry ID only after the save succeeds, so a failed card is never matched
    // later.
    if (!uid.isEmpty())
        index.insert(uid, state->record.entryId);
    return update ? CardOutcome::Updated : CardOutcome::Added;
}

Status VCardImporter::fillFromCard(const host::ItemPtr &item, const VCardCard &card,
                                   const QString &fileName) const
{
    ItemState *state = itemStateOf(item);
    if (!state)
        return Error{ErrorKind::WriteFailed, u"The folder belongs to another host."_s};
    // fill runs first so that the snapshot holds what the host made of the card, including values
    // it derives such as FileAs.
    if (Status filled = fill(item, *state, card); !filled)
        return filled;
    QVariantMap &sidecar = state->record.sidecar();
    // The exporter returns these bytes unchanged when the snapshot still equals the contact's
    // fields.
    sidecar.insert(RawKey.toString(), card.raw);
    // What the host made of the card, so that an export can tell what changed since.
    sidecar.insert(SnapshotKey.toString(), fieldValues(*item));
    if (!fileName.isEmpty())
        sidecar.insert(FileKey.toString(), fileName);
    if (const QString uid = uidOf(card); !uid.isEmpty())
        sidecar.insert(UidKey.toString(), uid);
    // Marks the sidecar changes for the following Save.
    state->dirty = true;
    return {};
}

Status VCardImporter::fill(const host::ItemPtr &item, ItemState &state, const VCardCard &card) const
{
    // The card's values keyed by host field; fields the card does not give are absent from the
    // map.
    const QVariantMap values = mMapping.values(card);
    // A card that updates a contact replaces it: what the card does not say is cleared.
    const bool update = state.record.rowId != 0;
    // A list gets only its name, written to both Subject and DLName; it is empty when the card
    // gives none.
    if (VCardMapping::isGroup(card)) {
        const QString name = values.value(u"Subject"_s).toString();
        if (Status status = item->setProperty(u"Subject"_s, name); !status)
            return status;
        return item->setProperty(u"DLName"_s, name);
    }
    const QString fullName = u"FullName"_s;
    const QString fileAs = u"FileAs"_s;
    // The company first: a full name equal to it is a company's, not a person's.
    for (const QString &field : VCardMapping::contactFields()) {
        if (personFields().contains(field) || field == fullName || field == fileAs)
            continue;
        if (!values.contains(field) && !update)
            continue;
        if (Status status = item->setProperty(field, values.value(field)); !status)
            return status;
    }
    // An N that is there but empty says the card names no person (a company, a
    // department); only a card without N leaves its name parts to the full name.
    if (namesAPerson(values) || card.indexOf(u"N") >= 0) {
        for (const QString &field : personFields()) {
            if (Status status = item->setProperty(field, values.value(field)); !status)
                return status;
        }
        // The card's own full name stands as written, even where the host would compose the
        // parts otherwise.
        if (values.contains(fullName) || !namesAPerson(values))
            state.record.setValue(fullName, values.value(fullName));
    } else if (values.contains(fullName) || update) {
        // Without N the host splits the full name, as it does when one is typed.
        if (Status status = item->setProperty(fullName, values.value(fullName)); !status)
            return status;
    }
    // Comes last so that the default FileAs rule sees the name and company already set on the
    // record.
    return item->setProperty(fileAs,
                             values.contains(fileAs)
                                 ? values.value(fileAs)
                                 : QVariant(state.session->rules().defaultFileAs(state.record)));
}

} // namespace quillmend::store
