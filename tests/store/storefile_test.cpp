#include "storefixture.h"

#include "core/error.h"
#include "store/profileregistrysource.h"
#include "store/sqlitedatabase.h"
#include "store/storefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace quillmend;
using namespace quillmend::host;
using namespace quillmend::store;
using namespace Qt::StringLiterals;

namespace {

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QString onlyStoreFile(const QString &profileDir)
{
    const QStringList files = QDir(profileDir).entryList({u"*.qmstore"_s}, QDir::Files);
    EXPECT_EQ(files.size(), 1);
    return QDir(profileDir).filePath(files.value(0));
}

} // namespace

using StoreFileTest = StoreFixture;

TEST_F(StoreFileTest, FilesThatAreNoUsableStoreAreRefusedByNameAndLeftAlone)
{
    const struct
    {
        const char *name;
        std::function<void(const QString &)> spoil;
        QString expected;
    } cases[] = {
        {"text instead of a database",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(QByteArray(8192, 'x'));
         },
         u"not a usable store"_s},
        {"database of another program",
         [](const QString &path) {
             ASSERT_TRUE(QFile::remove(path));
             auto db = SqliteDatabase::open(path, SqliteDatabase::OpenMode::CreateNew);
             ASSERT_TRUE(db.ok());
             ASSERT_TRUE((*db)->execute(u"CREATE TABLE t(x); INSERT INTO t VALUES (1)"_s).ok());
         },
         u"not a Quillmend store"_s},
        {"store of a newer schema",
         [](const QString &path) {
             auto db = SqliteDatabase::open(path, SqliteDatabase::OpenMode::ExistingOnly);
             ASSERT_TRUE(db.ok());
             ASSERT_TRUE((*db)->execute(u"PRAGMA user_version = 99"_s).ok());
         },
         u"newer Quillmend (store schema 99)"_s},
        {"damaged pages",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.seek(4096 + 8));
             file.write(QByteArray(3000, '\xff'));
         },
         u"not a usable store"_s},
    };
    int n = 0;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString dir = mDir.filePath(u"case%1"_s.arg(n++));
        {
            auto session = StoreSession::create(dir, {});
            ASSERT_TRUE(session.ok());
            for (int i = 0; i < 30; ++i) {
                auto contact = std::dynamic_pointer_cast<ContactItem>(
                    (*session)
                        ->GetDefaultFolder(DefaultFolder::Contacts)
                        .value()
                        ->Items()
                        .value()
                        ->Add()
                        .value());
                ASSERT_TRUE(contact->setLastName(QString(200, u'a')).ok());
                ASSERT_TRUE(contact->Save().ok());
            }
            ASSERT_TRUE((*session)
                            ->defaultStore()
                            .database()
                            .execute(u"PRAGMA wal_checkpoint(TRUNCATE)"_s)
                            .ok());
        }
        const QString path = onlyStoreFile(dir);
        row.spoil(path);
        const QByteArray before = digestOf(path);
        auto reopened = StoreSession::open(dir);
        ASSERT_FALSE(reopened.ok());
        EXPECT_TRUE(reopened.error().description.contains(path))
            << reopened.error().description.toStdString();
        EXPECT_TRUE(reopened.error().description.contains(row.expected))
            << reopened.error().description.toStdString();
        EXPECT_EQ(digestOf(path), before);
    }
}

TEST_F(StoreFileTest, FirstSchemaStoreOpensAndKeepsItsConflictMarks)
{
    createProfile();
    auto contact = newContact();
    ASSERT_TRUE(contact->setLastName(u"Konflikt"_s).ok());
    ASSERT_TRUE(contact->Save().ok());
    const QString entryId = contact->EntryID().value();
    contact.reset();
    mApplication.reset();
    {
        // Turn the store back into one of the first schema, whose conflict mark was a kept
        // value of the item.
        auto db = SqliteDatabase::open(onlyStoreFile(profileDir()),
                                       SqliteDatabase::OpenMode::ExistingOnly)
                      .value();
        const QByteArray kept = ItemRecord::encodeMap({{u"IsConflict"_s, true}});
        auto mark = db->prepare(u"UPDATE items SET sidecar = ? WHERE entry_id = ?"_s).value();
        mark.bindAll({kept, entryId});
        ASSERT_TRUE(mark.run().ok());
        ASSERT_TRUE(db->execute(u"ALTER TABLE items DROP COLUMN is_conflict; "
                                u"PRAGMA user_version = 1"_s)
                        .ok());
    }
    reopen();
    auto stored = session()->GetItemFromID(entryId).value();
    EXPECT_TRUE(stored->IsConflict().value());
    EXPECT_EQ(stored->property(u"LastName"_s).value().toString(), u"Konflikt"_s);
    auto version = StoreSession::open(profileDir())
                       .value()
                       ->defaultStore()
                       .database()
                       .scalar(u"PRAGMA user_version"_s);
    EXPECT_EQ(version.value().toInt(), StoreFile::SchemaVersion);
}

TEST_F(StoreFileTest, ExistingProfileIsNotOverwritten)
{
    createProfile();
    auto again = StoreSession::create(profileDir(), {});
    ASSERT_FALSE(again.ok());
    EXPECT_TRUE(again.error().description.contains(profileDir()));
    EXPECT_FALSE(StoreFile::create(onlyStoreFile(profileDir()), u"X"_s).ok());
}

TEST_F(StoreFileTest, MissingOrDamagedProfileFileIsReported)
{
    EXPECT_FALSE(StoreSession::open(profileDir()).ok());
    createProfile();
    mApplication.reset();
    QFile file(QDir(profileDir()).filePath(u"profile.json"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{ not json");
    file.close();
    auto session = StoreSession::open(profileDir());
    ASSERT_FALSE(session.ok());
    EXPECT_TRUE(session.error().description.contains(u"profile.json"_s));
}

TEST_F(StoreFileTest, AddInListSurvivesSaveAndReplacesAnEntryByItsProgId)
{
    createProfile();
    Profile profile = Profile::load(profileDir()).value();
    EXPECT_TRUE(profile.addIns.isEmpty());
    profile.registerAddIn(
        {u"Quillmend.Connect"_s, u"Quillmend"_s, u"Ändert die Namensfelder"_s, 3});
    profile.registerAddIn({u"Other.Connect"_s, u"Other"_s, u""_s, 2});
    profile.registerAddIn({u"quillmend.connect"_s, u"Quillmend"_s, u"Neu"_s, 3});
    ASSERT_TRUE(profile.save().ok());

    const Profile loaded = Profile::load(profileDir()).value();
    EXPECT_EQ(loaded.addIns,
              (QList<AddInEntry>{{u"quillmend.connect"_s, u"Quillmend"_s, u"Neu"_s, 3},
                                 {u"Other.Connect"_s, u"Other"_s, u""_s, 2}}));
    EXPECT_EQ(loaded.stores, profile.stores);
}

TEST_F(StoreFileTest, AddInEntryWithoutProgIdIsReportedAsDamage)
{
    createProfile();
    QFile file(QDir(profileDir()).filePath(u"profile.json"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    for (const auto &[name, list] :
         {std::pair{"entry without ProgId",
                    QJsonValue(QJsonArray{QJsonObject{{u"friendlyName"_s, u"X"_s}}})},
          std::pair{"list that is no list", QJsonValue(u"Quillmend.Connect"_s)}}) {
        SCOPED_TRACE(name);
        QJsonObject damaged = stored;
        damaged.insert(u"addIns"_s, list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(damaged).toJson());
        file.close();
        const auto loaded = Profile::load(profileDir());
        ASSERT_FALSE(loaded.ok());
        EXPECT_TRUE(loaded.error().description.contains(u"add-in"_s));
    }
}

TEST_F(StoreFileTest, StoreUsesTheWriteAheadLogAndSyncsEachCommitUnlessTold)
{
    createProfile();
    mApplication.reset();
    const auto pragma = [&](const QString &name) {
        return StoreSession::open(profileDir())
            .value()
            ->defaultStore()
            .database()
            .scalar(u"PRAGMA "_s + name)
            .value();
    };
    EXPECT_EQ(pragma(u"journal_mode"_s).toString(), u"wal"_s);
    EXPECT_EQ(pragma(u"synchronous"_s).toInt(), 2); // FULL
    Profile profile = Profile::load(profileDir()).value();
    profile.syncMode = u"normal"_s;
    ASSERT_TRUE(profile.save().ok());
    EXPECT_EQ(pragma(u"synchronous"_s).toInt(), 1); // NORMAL
}

TEST_F(StoreFileTest, RestrictFindsAppointmentsByTheirStart)
{
    createProfile();
    auto calendar = defaultFolder(DefaultFolder::Calendar);
    const QDateTime birthday(QDate(2026, 5, 17), QTime(0, 0));
    for (const auto &[subject, start] : {std::pair{u"Geburtstag von Hans Müller"_s, birthday},
                                         std::pair{u"Other"_s, birthday.addDays(1)},
                                         std::pair{u"Hans Müller's Birthday"_s, birthday}}) {
        auto entry =
            std::dynamic_pointer_cast<AppointmentItem>(calendar->Items().value()->Add().value());
        ASSERT_TRUE(entry);
        ASSERT_TRUE(entry->setSubject(subject).ok());
        ASSERT_TRUE(entry->setStart(start).ok());
        ASSERT_TRUE(entry->Save().ok());
    }
    auto items = calendar->Items().value();
    auto found = items->Restrict(u"[Start] = \""_s + filterDateTimeText(birthday) + u'"').value();
    EXPECT_EQ(found->Count().value(), 2);
    EXPECT_EQ(found->Item(1).value()->Subject().value(), u"Geburtstag von Hans Müller"_s);
    ASSERT_TRUE(found->Item(1).value()->Delete().ok());
    EXPECT_EQ(found->Count().value(), 1);

    auto none = items->Restrict(u"[Start] = \""_s + filterDateTimeText(noDate()) + u'"').value();
    EXPECT_EQ(none->Count().value(), 0);
    auto bySubject = items->Restrict(u"[Subject] = 'other'"_s).value();
    EXPECT_EQ(bySubject->Count().value(), 1);
    EXPECT_FALSE(items->Restrict(u"Start = yesterday"_s).ok());
}

TEST_F(StoreFileTest, ProfileValuesAreReadAsTheHostsRegistryValues)
{
    StoreSession::CreateOptions options;
    options.versionText = u"12.0.6300"_s;
    options.nameParserStyle = u"H"_s;
    options.categoryMasterList = u"Family;Business"_s;
    createProfile(options);
    ProfileRegistrySource source(mApplication->session());
    const struct
    {
        QString key;
        QString value;
        std::optional<QString> expected;
    } cases[] = {
        {u"Software\\Microsoft\\Office\\12.0\\Outlook\\Contact"_s, u"NameParserStyle"_s, u"H"_s},
        {u"software\\microsoft\\office\\12.0\\outlook\\contact"_s, u"nameparserstyle"_s, u"H"_s},
        {u"Software\\Microsoft\\Office\\15.0\\Outlook\\Contact"_s, u"NameParserStyle"_s, {}},
        {u"Software\\Microsoft\\Office\\9.0\\Outlook\\Categories"_s, u"MasterList"_s,
         u"Family;Business"_s},
        {u"Software\\Other"_s, u"MasterList"_s, {}},
    };
    for (const auto &row : cases) {
        auto value = source.read(row.key, row.value);
        ASSERT_TRUE(value.ok());
        EXPECT_EQ(value->has_value(), row.expected.has_value()) << row.key.toStdString();
        if (row.expected && *value) {
            EXPECT_EQ((*value)->text, *row.expected);
        }
    }
}
