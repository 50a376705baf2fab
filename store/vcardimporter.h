#pragma once

#include "core/error.h"
#include "core/host/hostfwd.h"
#include "store/vcardmapping.h"

#include <functional>

#include <QStringList>

namespace quillmend::store {

struct VCardImportReport
{
    int imported = 0;
    QList<VCardProblem> problems;
};

// Reads cards into a folder: a .vcf file (any number of cards) into the folder itself, a
// folder tree (vdir: one folder per address book, one .vcf per contact) into the folder and
// subfolders of the same names. Each card is saved on its own, so a card is either imported
// whole or not at all; what the contact has no field for is kept with it, so that exporting
// it unchanged gives the same bytes.
class VCardImporter
{
public:
    // `categorySeparator` as the host separates categories: ", " or "; ".
    explicit VCardImporter(QString categorySeparator)
        : mMapping(std::move(categorySeparator))
    {}

    // Called after each card, read or written or failed, with the file it belongs to; for
    // showing progress.
    using CardDone = std::function<void(const QString &path)>;
    void setCardDone(CardDone cardDone) { mCardDone = std::move(cardDone); }

    [[nodiscard]] VCardImportReport importPath(const QString &path, const host::FolderPtr &folder);

    // Sidecar keys of an imported item.
    static constexpr QStringView RawKey = u"vcard.raw";
    static constexpr QStringView SnapshotKey = u"vcard.snapshot";
    static constexpr QStringView FileKey = u"vcard.file";

    // The values of the mapped fields an item holds now (empty ones left out).
    [[nodiscard]] static QVariantMap fieldValues(const host::Item &item);

private:
    void importFile(const QString &path, const host::FolderPtr &folder, VCardImportReport &report);
    void importDirectory(const QString &path, const host::FolderPtr &folder,
                         VCardImportReport &report);
    [[nodiscard]] Status importCard(const VCardCard &card, const QString &fileName,
                                    const host::FolderPtr &folder);

    VCardMapping mMapping;
    CardDone mCardDone;
};

} // namespace quillmend::store
