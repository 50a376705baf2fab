#pragma once

#include "core/error.h"
#include "core/host/hostfwd.h"
#include "core/safefile.h"
#include "store/vcard/vcardmapping.h"

#include <QDir>

#include <functional>

namespace quillmend::store {

// Writes the contacts and distribution lists of a folder as cards: into one .vcf file, or
// as a folder tree (one .vcf per contact, one folder per subfolder). A card that came in by
// import and was not changed goes out as the same bytes; a changed one differs only in the
// properties whose fields changed. Existing files are never overwritten, and nothing is
// written through a symbolic link: files and folders are made new, private unless asked.
class VCardExporter
{
public:
    explicit VCardExporter(QString categorySeparator)
        : mMapping(std::move(categorySeparator))
    {}

    // Called after each card, read or written or failed, with the file it belongs to; for
    // showing progress.
    using CardDone = std::function<void(const QString &path)>;
    void setCardDone(CardDone cardDone) { mCardDone = std::move(cardDone); }
    // Who may read the files and folders made; private unless the user asks for their umask.
    void setAccess(FileAccess access) { mAccess = access; }

    // Answers the number of cards written.
    [[nodiscard]] Result<int> exportPath(const host::FolderPtr &folder, const QString &target);
    [[nodiscard]] QByteArray cardOf(const host::ItemPtr &item) const;

private:
    [[nodiscard]] Result<int> exportFile(const host::FolderPtr &folder, const QString &path);
    [[nodiscard]] Result<int> exportDirectory(const host::FolderPtr &folder, const QString &path);
    [[nodiscard]] Result<QString> makeChildFolder(const QDir &parent, const QString &name) const;

    VCardMapping mMapping;
    CardDone mCardDone;
    FileAccess mAccess = FileAccess::Private;
};

} // namespace quillmend::store
