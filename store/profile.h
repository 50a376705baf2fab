#pragma once

#include "core/error.h"
#include "store/carddavaccount.h"
#include "store/defaultfileas.h"

#include <QString>
#include <QStringList>

namespace quillmend::store {

// An entry of the host's list of add-ins: the name the host creates the add-in object by,
// how the add-in presents itself, and when it is loaded (3: at the host's start).
struct AddInEntry
{
    QString progId;
    QString friendlyName;
    QString description;
    int loadBehavior = 3;

    friend bool operator==(const AddInEntry &, const AddInEntry &) = default;
};

// A host profile: a folder holding its stores (one SQLite file each) and the file
// "profile.json" with the host's own settings. The settings are written atomically.
class Profile
{
public:
    static constexpr QStringView FileName = u"profile.json";
    static constexpr QStringView EnvironmentVariable = u"QUILLMEND_PROFILE";

    // The profile of the command line option when given, else the one the environment
    // variable names, else "quillmend/profile" below $XDG_DATA_HOME (~/.local/share).
    [[nodiscard]] static QString location(const QString &option = {});

    [[nodiscard]] static Result<Profile> load(const QString &directory);
    [[nodiscard]] static bool exists(const QString &directory);
    [[nodiscard]] Status save() const;

    [[nodiscard]] QString storePath(const QString &fileName) const;
    // Why this process cannot change the profile (its folder, its settings file or a store
    // cannot be written: permissions, a read-only file system), naming what; empty when it can.
    [[nodiscard]] QString readOnlyReason() const;
    // How the host joins categories in its interface language: "; " in German, ", " else.
    [[nodiscard]] QString categorySeparator() const
    {
        return languageId == 1031 ? QStringLiteral("; ") : QStringLiteral(", ");
    }
    // A file name for a new store, made from its display name and free in the folder.
    [[nodiscard]] QString newStoreFileName(const QString &displayName) const;
    // Enters an add-in in the list, or replaces the entry with the same ProgId (matched
    // without regard to case, as the host matches them).
    void registerAddIn(const AddInEntry &entry);

    QString directory;
    // What the host reports as its version; its first two characters decide behaviour.
    QString versionText = QStringLiteral("15.0.0.0");
    int languageId = 1033;
    // "E" first (middle) last, "H" last first, "S" first last1 last2.
    QString nameParserStyle = QStringLiteral("E");
    QString categoryMasterList;
    // How a contact created or imported without a "File as" is filed ("defaultFileAsOrder").
    FileAsOrder defaultFileAsOrder = FileAsOrder::LastFirst;
    // "full" (each save synced to the disk, the default) or "normal" (see StoreFile::Sync).
    QString syncMode = QStringLiteral("full");
    QString defaultStore;     // file name
    QStringList stores;       // file names, in the host's order
    QList<AddInEntry> addIns; // in the order the host loads them
    // The stores that cache an account on a CardDAV server.
    QList<CardDavAccount> cardDavAccounts;

    [[nodiscard]] const CardDavAccount *cardDavAccountOf(const QString &storeFileName) const;
};

} // namespace quillmend::store
