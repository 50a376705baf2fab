/*
 * Reads, checks and writes the profile's settings file, and answers questions about the profile's
 * folder. load parses the JSON and keeps the Profile defaults for absent fields. It rejects as
 * FileDamaged any settings that contradict each other, such as a default store outside the store
 * list or a CardDAV account of an unlisted store. save writes the fields back through SafeFile;
 * the other methods derive store paths, new store names and writability from the fields.
 */
#include "store/profile.h"

#include "core/safefile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// Every field is written, loadBehavior included, so addInsFromJson reads back the same entries.
QJsonArray addInsToJson(const QList<AddInEntry> &addIns)
{
    QJsonArray array;
    for (const AddInEntry &entry : addIns)
        array.append(QJsonObject{{u"progId"_s, entry.progId},
                                 {u"friendlyName"_s, entry.friendlyName},
                                 {u"description"_s, entry.description},
                                 {u"loadBehavior"_s, entry.loadBehavior}});
    return array;
}

// The entries of the list; an entry that names no ProgId makes the whole list unreadable,
// since the host could not tell which add-in it stands for.
Result<QList<AddInEntry>> addInsFromJson(const QJsonValue &value, const QString &path)
{
    QList<AddInEntry> addIns;
    // An absent "addIns" key is an empty list, not damage; a key that is present but not an array
    // is damage.
    if (value.isUndefined())
        return addIns;
    if (!value.isArray())
        return Error{ErrorKind::FileDamaged,
                     u"%1 is damaged: its list of add-ins is no list."_s.arg(path)};
    const QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        // An entry that is no JSON object reads as an empty object, so it has no ProgId and fails
        // the check below.
        const QJsonObject object = array.at(i).toObject();
        AddInEntry entry;
        entry.progId = object.value(u"progId"_s).toString();
        entry.friendlyName = object.value(u"friendlyName"_s).toString();
        entry.description = object.value(u"description"_s).toString();
        // A missing or non-numeric loadBehavior keeps the default 3.
        entry.loadBehavior = object.value(u"loadBehavior"_s).toInt(entry.loadBehavior);
        if (entry.progId.trimmed().isEmpty())
            return Error{
                ErrorKind::FileDamaged,
                u"%1 is damaged: add-in %2 of its list names no ProgId."_s.arg(path).arg(i + 1)};
        addIns.append(entry);
    }
    return addIns;
}

} // namespace

QString Profile::location(const QString &option)
{
    // The option wins over QUILLMEND_PROFILE, which wins over XDG_DATA_HOME. With none of them set
    // and the home /home/u, the result is /home/u/.local/share/quillmend/profile.
    if (!option.isEmpty())
        return QDir(option).absolutePath();
    const QString fromEnvironment = qEnvironmentVariable("QUILLMEND_PROFILE");
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment).absolutePath();
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + u"/.local/share"_s;
    return dataHome + u"/quillmend/profile"_s;
}

bool Profile::exists(const QString &directory)
{
    // Only the settings file counts: a folder of stores without it is no profile.
    return QFile::exists(QDir(directory).filePath(FileName.toString()));
}

Result<Profile> Profile::load(const QString &directory)
{
    const QString path = QDir(directory).filePath(FileName.toString());
    QFile file(path);
    // Told apart from an unreadable file so that the message can say how to create a profile.
    if (!file.exists())
        return Error{
            ErrorKind::LoadFailed,
            u"There is no host profile in %1 (create an empty one with: quillmend init, or one "
            "with the demo address book with: quillmend demo)."_s.arg(directory)};
    if (!file.open(QIODevice::ReadOnly))
        return Error{ErrorKind::LoadFailed, u"Cannot read %1: %2"_s.arg(path, file.errorString())};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Valid JSON that is an array or a scalar is also damage, since the settings must be one
    // object.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return Error{ErrorKind::FileDamaged,
                     u"%1 is damaged: %2 at offset %3"_s.arg(path, parseError.errorString())
                         .arg(parseError.offset)};
    const QJsonObject object = document.object();
    Profile profile;
    profile.directory = QDir(directory).absolutePath();
    // Each read passes the field's default, so an absent or wrongly typed value keeps the default
    // rather than failing. categoryMasterList and defaultStore get no default and become empty
    // instead.
    profile.versionText = object.value(u"version"_s).toString(profile.versionText);
    profile.languageId = object.value(u"languageId"_s).toInt(profile.languageId);
    profile.nameParserStyle = object.value(u"nameParserStyle"_s).toString(profile.nameParserStyle);
    profile.categoryMasterList = object.value(u"categoryMasterList"_s).toString();
    profile.defaultStore = object.value(u"defaultStore"_s).toString();
    profile.syncMode = object.value(u"syncMode"_s).toString(profile.syncMode);
    // An absent order keeps LastFirst; a name orderNamed does not know is damage, and the message
    // lists the known names.
    if (const QJsonValue order = object.value(u"defaultFileAsOrder"_s); !order.isUndefined()) {
        const std::optional<FileAsOrder> known = DefaultFileAs::orderNamed(order.toString());
        if (!known)
            return Error{
                ErrorKind::FileDamaged,
                u"%1 is damaged: its defaultFileAsOrder \"%2\" is none of \"%3\"."_s.arg(
                    path, order.toString(), DefaultFileAs::orderNames().join(u"\", \""_s))};
        profile.defaultFileAsOrder = *known;
    }
    // An entry that is not a string reads as an empty file name.
    for (const QJsonValue &store : object.value(u"stores"_s).toArray())
        profile.stores.append(store.toString());
    // Loading fails unless some store is listed and the default is one of them, so a loaded
    // profile always names its default store.
    if (profile.stores.isEmpty() || !profile.stores.contains(profile.defaultStore))
        return Error{ErrorKind::FileDamaged,
                     u"%1 is damaged: it names no default store among its stores."_s.arg(path)};
    Result<QList<AddInEntry>> addIns = addInsFromJson(object.value(u"addIns"_s), path);
    if (!addIns)
        return addIns.error();
    profile.addIns = *addIns;
    for (const QJsonValue &entry : object.value(u"cardDavAccounts"_s).toArray()) {
        Result<CardDavAccount> account = CardDavAccount::fromJson(entry.toObject(), path);
        if (!account)
            return account.error();
        // Each account must belong to a listed store; the first one that does not ends loading.
        if (!profile.stores.contains(account->store))
            return Error{ErrorKind::FileDamaged,
                         u"%1 is damaged: its CardDAV account %2 names the store %3, which it "
                         u"does not list."_s.arg(path, account->url, account->store)};
        profile.cardDavAccounts.append(*account);
    }
    return profile;
}

Status Profile::save() const
{
    // The folder is made first, so a profile for a new location can be saved; if that fails,
    // nothing is written.
    if (Status made = SafeFile::makePrivatePath(directory); !made)
        return made;
    QJsonObject object{
        {u"version"_s, versionText},
        {u"languageId"_s, languageId},
        {u"nameParserStyle"_s, nameParserStyle},
        {u"categoryMasterList"_s, categoryMasterList},
        {u"syncMode"_s, syncMode},
        {u"defaultFileAsOrder"_s, DefaultFileAs::nameOf(defaultFileAsOrder)},
        {u"defaultStore"_s, defaultStore},
        {u"stores"_s, QJsonArray::fromStringList(stores)},
        {u"addIns"_s, addInsToJson(addIns)},
    };
    // Left out while there is none, so that a profile without accounts stays as it was.
    if (!cardDavAccounts.isEmpty()) {
        QJsonArray accounts;
        for (const CardDavAccount &account : cardDavAccounts)
            accounts.append(account.toJson());
        object.insert(u"cardDavAccounts"_s, accounts);
    }
    const QString path = QDir(directory).filePath(FileName.toString());
    // The old file stays until the new one is whole on the disk: a full disk leaves the
    // profile as it was, never empty.
    return SafeFile::replace(path, QJsonDocument(object).toJson());
}

QString Profile::storePath(const QString &fileName) const
{
    return QDir(directory).filePath(fileName);
}

QString Profile::readOnlyReason() const
{
    // The folder too: a store's write-ahead log and the run lock are made beside the stores.
    QStringList paths{directory, QDir(directory).filePath(FileName.toString())};
    for (const QString &store : stores)
        paths.append(storePath(store));
    for (const QString &path : paths) {
        // access checks the real user's write permission. The first path that fails is reported
        // with errno's text, in the order folder, settings file, then stores in list order.
        if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
            return u"%1 cannot be written: %2"_s.arg(path,
                                                     QString::fromLocal8Bit(std::strerror(errno)));
    }
    // Empty means every path passed.
    return {};
}

const CardDavAccount *Profile::cardDavAccountOf(const QString &storeFileName) const
{
    for (const CardDavAccount &account : cardDavAccounts) {
        if (account.store == storeFileName)
            return &account;
    }
    // nullptr when the store caches no account. A found pointer points into cardDavAccounts, so it
    // lasts only until that list changes.
    return nullptr;
}

void Profile::registerAddIn(const AddInEntry &entry)
{
    for (AddInEntry &existing : addIns) {
        // Replacing in place keeps the entry's position in the load order; only a new ProgId goes
        // to the end.
        if (existing.progId.compare(entry.progId, Qt::CaseInsensitive) == 0) {
            existing = entry;
            return;
        }
    }
    addIns.append(entry);
}

QString Profile::newStoreFileName(const QString &displayName) const
{
    static const QRegularExpression unsafe(u"[^A-Za-z0-9_-]+"_s);
    // Each run of characters other than ASCII letters, digits, "_" and "-" becomes one "-", so
    // "Work Friends" gives "work-friends".
    QString base = displayName.toLower().replace(unsafe, u"-"_s);
    // An empty display name, or one made only of such characters, becomes "store".
    if (base.isEmpty() || base == u"-")
        base = u"store"_s;
    QString name = base + u".qmstore"_s;
    // Numbering starts at 2 and skips names that exist on disk or are already listed: with
    // "work-friends.qmstore" taken, the result is "work-friends-2.qmstore".
    for (int n = 2; QFile::exists(storePath(name)) || stores.contains(name); ++n)
        name = base + u'-' + QString::number(n) + u".qmstore"_s;
    return name;
}

} // namespace quillmend::store
