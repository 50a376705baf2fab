#pragma once

#include "core/error.h"
#include "core/host/hostfwd.h"

#include <QString>
#include <QStringList>

namespace quillmend::store {

// Folders named by a path as the host shows them: "\\Personal Folders\Contacts", or, easier
// to type, "Personal Folders/Contacts". The first name is the store's; names match without
// regard to case.
class FolderLocator
{
public:
    [[nodiscard]] static QStringList namesOf(const QString &path);
    [[nodiscard]] static Result<host::FolderPtr> find(const host::Namespace &session,
                                                      const QString &path);
    // Makes the missing folders (contact folders), and the store when it is missing.
    [[nodiscard]] static Result<host::FolderPtr> findOrCreate(const host::Namespace &session,
                                                              const QString &path);
    [[nodiscard]] static Result<host::FolderPtr> child(const host::FolderPtr &folder,
                                                       const QString &name, bool create);
    // The child folders in the host's order.
    [[nodiscard]] static Result<QList<host::FolderPtr>> children(const host::FolderPtr &folder);
    // "\\Store\Folder\Sub", from the folder's own names.
    [[nodiscard]] static QString pathOf(const host::FolderPtr &folder);
};

} // namespace quillmend::store
