#pragma once

#include "core/error.h"
#include "core/host/hostfwd.h"
#include "store/sqlite/itemrecord.h"
#include "store/vcard/vcardmapping.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace quillmend::store {

struct ItemState;

struct VCardImportReport
{
    int imported = 0; // new contacts and lists
    int updated = 0;  // contacts that a card with their UID brought up to date
    int skipped = 0;  // cards whose UID the folder held already, left alone on request
    QList<VCardProblem> problems;
    // A save failed (a full disk, a read-only store): the import ended with that card, whose
    // problem is the last one, since every card after it would meet the same store.
    bool stopped = false;

    // Whether something was not imported (warnings only say what could not be read).
    [[nodiscard]] bool hasErrors() const;
};

// What a card does whose UID a contact of the folder has already.
enum class ExistingCard
{
    Update,
    Skip,
};

// Reads cards into a folder: a .vcf file (any number of cards) into the folder itself, a
// folder tree (vdir: one folder per address book, one .vcf per contact) into the folder and
// subfolders of the same names. Each card is saved on its own, so a card is either imported
// whole or not at all; what the contact has no field for is kept with it, so that exporting
// it unchanged gives the same bytes. A card whose UID the folder holds updates that contact
// instead of adding a second one. A card without N gets its name parts from FN, as the host
// splits a full name; a card with an empty N, or whose FN is its ORG, is a company's and keeps
// no person's name. A card without a File as is filed as the host files new contacts.
class VCardImporter
{
public:
    // `categorySeparator` as the host separates categories: ", " or "; ".
    explicit VCardImporter(QString categorySeparator, ExistingCard existing = ExistingCard::Update)
        : mMapping(std::move(categorySeparator))
        , mExisting(existing)
    {}

    // Called after each card, read or written or failed, with the file it belongs to; for
    // showing progress.
    using CardDone = std::function<void(const QString &path)>;
    void setCardDone(CardDone cardDone) { mCardDone = std::move(cardDone); }

    // Cards go only into folders that hold contacts; the files meant for another folder (a
    // calendar, Deleted Items, the top of a store) are reported and left out.
    [[nodiscard]] VCardImportReport importPath(const QString &path, const host::FolderPtr &folder);

    // Sidecar keys of an imported item.
    static constexpr QStringView RawKey = ItemRecord::CardRawKey;
    static constexpr QStringView SnapshotKey = ItemRecord::CardSnapshotKey;
    static constexpr QStringView FileKey = ItemRecord::CardFileKey;
    static constexpr QStringView UidKey = ItemRecord::CardUidKey;

    // The values of the mapped fields an item holds now (empty ones left out).
    [[nodiscard]] static QVariantMap fieldValues(const host::Item &item);
    // Whether the folder is one that holds contacts.
    [[nodiscard]] static bool holdsContacts(const host::Folder &folder);
    // Fills an item from a card and keeps the card with it, as an import does, without
    // saving it: a cache of a server's cards saves it with what it keeps of its own.
    [[nodiscard]] Status fillFromCard(const host::ItemPtr &item, const VCardCard &card,
                                      const QString &fileName) const;

private:
    // The contacts of a folder by the UID of the card they came from, as entry IDs; made
    // when this importer first imports into the folder, kept up to date by its imports.
    using UidIndex = QHash<QString, QString>;
    using UidIndexes = QHash<QString, UidIndex>; // by folder entry ID
    enum class CardOutcome
    {
        Added,
        Updated,
        Skipped,
    };

    void importFile(const QString &path, const host::FolderPtr &folder, VCardImportReport &report);
    void importDirectory(const QString &path, const host::FolderPtr &folder,
                         VCardImportReport &report);
    // A failed save sets `saveFailed`: the store refuses writes, so the import ends. A contact
    // saved by someone else since it was read is read again and the card imported once more.
    [[nodiscard]] Result<CardOutcome> importCard(const VCardCard &card, const QString &fileName,
                                                 const host::FolderPtr &folder, UidIndex &index,
                                                 bool &saveFailed);
    [[nodiscard]] Result<CardOutcome> importCardOnce(const VCardCard &card, const QString &fileName,
                                                     const host::FolderPtr &folder, UidIndex &index,
                                                     bool &saveFailed);
    [[nodiscard]] Status fill(const host::ItemPtr &item, ItemState &state,
                              const VCardCard &card) const;
    [[nodiscard]] static Result<UidIndex> uidIndexOf(const host::FolderPtr &folder);

    VCardMapping mMapping;
    ExistingCard mExisting;
    UidIndexes mUidIndexes;
    CardDone mCardDone;
};

} // namespace quillmend::store
