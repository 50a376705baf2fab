// A store written by the version before the run's columns (tests/store/fixtures, made by
// make-schema2-store.sh with that version's code) is brought up to the current layout.
#include "store/sqlite/itemrecord.h"
#include "store/sqlite/sqlitedatabase.h"
#include "store/sqlite/storefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillmend;
using namespace quillmend::store;
using namespace Qt::StringLiterals;

namespace {

// The macro is a string literal defined outside the code, joined with the file name at compile
// time.
const QString fixture = QStringLiteral(QUILLMEND_STORE_FIXTURES "/schema2.qmstore");

// One row as the old layout holds it. readLandedLayout keys these by entry id, and the tests
// compare them field by field against what the current code reads.
struct StoredItem
{
    qint64 folderId = 0;
    int itemClass = 0;
    QVariantMap values;
    QList<UserField> userFields;
    QVariantMap sidecar;
    bool isConflict = false;
};

// Every item of a store of the landed layout, read as that version reads it: the name fields
// from their columns, everything else from the encoded rest.
QMap<QString, StoredItem> readLandedLayout(const QString &path)
{
    QMap<QString, StoredItem> items;
    auto db = SqliteDatabase::open(path, SqliteDatabase::OpenMode::ExistingOnly);
    EXPECT_TRUE(db.ok());
    if (!db)
        return items;
    // Columns 3 to 10 are the eight name columns, in the order of names below. Then 11 is props,
    // 12 user_props, 13 sidecar and 14 is_conflict, and the reads below depend on these positions.
    auto rows = (*db)->prepare(u"SELECT entry_id, folder_id, class, title, first_name, "
                               u"middle_name, last_name, suffix, full_name, company_name, "
                               u"file_as, props, user_props, sidecar, is_conflict FROM items"_s);
    EXPECT_TRUE(rows.ok());
    const QStringList names = {u"Title"_s,  u"FirstName"_s, u"MiddleName"_s,  u"LastName"_s,
                               u"Suffix"_s, u"FullName"_s,  u"CompanyName"_s, u"FileAs"_s};
    while (rows && rows->step().valueOr(false)) {
        StoredItem item;
        item.folderId = rows->integer(1);
        item.itemClass = int(rows->integer(2));
        item.values = ItemRecord::decodeMap(rows->blob(11)).value();
        for (int i = 0; i < names.size(); ++i) {
            // Empty column text adds no key, so the map matches the decoded record, where an unset
            // name is absent. For example, first_name "Hans" in column 4 gives values["FirstName"]
            // = "Hans".
            if (const QString text = rows->text(3 + i); !text.isEmpty())
                item.values.insert(names.at(i), text);
        }
        item.userFields = ItemRecord::decodeUserFields(rows->blob(12)).value();
        item.sidecar = ItemRecord::decodeMap(rows->blob(13)).value();
        item.isConflict = rows->integer(14) != 0;
        items.insert(rows->text(0), item);
    }
    return items;
}

// Checks the key sets, then each value and its type. For date-times it also checks spec and zone,
// because QDateTime equality compares instants and would accept a local time read back as UTC.
void expectSameValues(const QVariantMap &actual, const QVariantMap &expected)
{
    EXPECT_EQ(actual.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QVariant value = actual.value(it.key());
        EXPECT_EQ(value, it.value());
        EXPECT_EQ(value.typeId(), it.value().typeId());
        if (value.typeId() == QMetaType::QDateTime) {
            EXPECT_EQ(value.toDateTime().timeSpec(), it.value().toDateTime().timeSpec());
            EXPECT_EQ(value.toDateTime().timeZone(), it.value().toDateTime().timeZone());
        }
    }
}

// Gives -1 when the file cannot be opened, which no expected layout number equals.
int schemaOf(const QString &path)
{
    auto db = SqliteDatabase::open(path, SqliteDatabase::OpenMode::ExistingOnly);
    EXPECT_TRUE(db.ok());
    return db ? (*db)->scalar(u"PRAGMA user_version"_s).value().toInt() : -1;
}

// The whole content of the items table and the layout's number.
QByteArray contentDigest(const QString &path)
{
    auto db = SqliteDatabase::open(path, SqliteDatabase::OpenMode::ExistingOnly);
    EXPECT_TRUE(db.ok());
    if (!db)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The layout number goes into the hash first, so identical rows under a different user_version
    // give a different digest.
    hash.addData(QByteArray::number((*db)->scalar(u"PRAGMA user_version"_s).value().toInt()));
    auto rows = (*db)->prepare(u"SELECT * FROM items ORDER BY id"_s);
    EXPECT_TRUE(rows.ok());
    while (rows && rows->step().valueOr(false)) {
        for (int column = 0; column < rows->columnCount(); ++column)
            hash.addData(rows->isNull(column) ? QByteArray("\\N") : rows->blob(column) + '|');
    }
    return hash.result();
}

class StoreUpgradeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        ASSERT_TRUE(QFileInfo::exists(fixture)) << fixture.toStdString();
        // Each test works on a copy, so the fixture file itself is never upgraded. The copy is
        // made owner-writable whatever permissions the source carries.
        ASSERT_TRUE(QFile::copy(fixture, mPath));
        ASSERT_TRUE(QFile::setPermissions(mPath, QFile::ReadOwner | QFile::WriteOwner));
    }

    QTemporaryDir mDir;
    // Initialised after mDir because it is declared after it, so the temporary folder exists by
    // the time filePath is called.
    const QString mPath = mDir.filePath(u"old.qmstore"_s);
};

} // namespace

TEST_F(StoreUpgradeTest, AStoreOfTheLandedLayoutUpgradesWithEveryPropertyAsItWas)
{
    ASSERT_EQ(schemaOf(mPath), 2);
    const QMap<QString, StoredItem> before = readLandedLayout(mPath);
    ASSERT_EQ(before.size(), 7);

    {
        auto store = StoreFile::open(mPath);
        ASSERT_TRUE(store.ok()) << store.error().description.toStdString();
        // Opening this file is expected to report that the store was checked before it was
        // upgraded.
        EXPECT_EQ((*store)->openCheck(), StoreFile::OpenCheck::BeforeUpgrade);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const auto item = (*store)->itemByEntryId(it.key());
            ASSERT_TRUE(item.ok() && item->has_value());
            const ItemRecord &record = **item;
            expectSameValues(record.values(), it->values);
            EXPECT_EQ(record.userFields, it->userFields);
            EXPECT_EQ(record.sidecar(), it->sidecar);
            EXPECT_EQ(record.isConflict, it->isConflict);
            EXPECT_EQ(record.folderId, it->folderId);
            EXPECT_EQ(int(record.itemClass), it->itemClass);
        }
    }
    // The StoreFile has gone out of scope here, so this reads the layout number the upgrade
    // committed.
    EXPECT_EQ(schemaOf(mPath), StoreFile::SchemaVersion);
    EXPECT_FALSE(QFileInfo::exists(StoreFile::upgradeCopyPath(mPath)))
        << "the copy of the old file stays only until the upgrade has committed";

    // What a run reads has left the encoded rest for its columns.
    auto db = SqliteDatabase::open(mPath, SqliteDatabase::OpenMode::ExistingOnly).value();
    // A raw query bypasses ItemRecord, showing where the upgrade put each value rather than only
    // that the values survive.
    auto row = db->prepare(u"SELECT subject, email2_display_name, categories, message_class, "
                           u"last_modification_time, props FROM items WHERE first_name = 'Hans'"_s)
                   .value();
    ASSERT_TRUE(row.step().value());
    EXPECT_EQ(row.text(0), u"Dr. Hans Müller"_s);
    EXPECT_EQ(row.text(1), u"Hans Müller (Büro)"_s);
    EXPECT_EQ(row.text(2), u"Kunden; Golf"_s);
    EXPECT_EQ(row.text(3), u"IPM.Contact"_s);
    // A local time is stored with no zone suffix, in the same form that the StoredStamp test pins
    // down.
    EXPECT_EQ(row.text(4), u"2024-03-31T02:30:15.250"_s);
    const QVariantMap rest = ItemRecord::decodeMap(row.blob(5)).value();
    EXPECT_EQ(rest.value(u"JobTitle"_s).toString(), u"Einkauf"_s);
    for (const QString &moved : {u"Subject"_s, u"Email1Address"_s, u"Email2DisplayName"_s,
                                 u"Categories"_s, u"MessageClass"_s, u"LastModificationTime"_s})
        EXPECT_FALSE(rest.contains(moved)) << moved.toStdString();
}

// Opening with BriefReading access still runs the upgrade, as the layout number afterwards shows.
TEST_F(StoreUpgradeTest, ABriefReadUpgradesTheStoreAsAnyOpenDoes)
{
    const QMap<QString, StoredItem> before = readLandedLayout(mPath);
    ASSERT_FALSE(before.isEmpty());
    {
        auto store = StoreFile::open(mPath, StoreFile::Sync::Full, StoreFile::Access::BriefReading);
        ASSERT_TRUE(store.ok()) << store.error().description.toStdString();
        EXPECT_EQ((*store)->openCheck(), StoreFile::OpenCheck::BeforeUpgrade);
        const auto item = (*store)->itemByEntryId(before.firstKey());
        ASSERT_TRUE(item.ok() && item->has_value());
        expectSameValues((*item)->values(), before.first().values);
    }
    EXPECT_EQ(schemaOf(mPath), StoreFile::SchemaVersion);
}

TEST_F(StoreUpgradeTest, AnUpgradeKilledMidwayLeavesTheOldStoreIntactAndOpenable)
{
    {
        // Enough items that the upgrade's one transaction spills into the log long before
        // it commits.
        auto db = SqliteDatabase::open(mPath, SqliteDatabase::OpenMode::ExistingOnly).value();
        // Each INSERT … SELECT copies every row, doubling the table, with a random hex entry id
        // for each copy. The seven fixture rows grow to 28,672 after twelve rounds and 57,344
        // after thirteen, where the loop stops.
        while (db->scalar(u"SELECT count(*) FROM items"_s).value().toInt() < 30'000) {
            ASSERT_TRUE(
                db->execute(u"INSERT INTO items(folder_id, class, entry_id, title, first_name, "
                            u"middle_name, last_name, suffix, full_name, company_name, "
                            u"file_as, start, props, user_props, sidecar, is_conflict) "
                            u"SELECT folder_id, class, hex(randomblob(16)), title, first_name, "
                            u"middle_name, last_name, suffix, full_name, company_name, "
                            u"file_as, start, props, user_props, sidecar, is_conflict "
                            u"FROM items"_s)
                    .ok());
        }
    }
    const QByteArray before = contentDigest(mPath);
    // Taken before the kill, to compare with the count after the later successful upgrade.
    const int items = SqliteDatabase::open(mPath, SqliteDatabase::OpenMode::ExistingOnly)
                          .value()
                          ->scalar(u"SELECT count(*) FROM items"_s)
                          .value()
                          .toInt();
    const QString log = mPath + u"-wal"_s;
    const QString copy = StoreFile::upgradeCopyPath(mPath);

    // The child opens the store, which starts the upgrade, so the parent can kill it partway.
    // _exit leaves without running the parent's copied test teardown.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = StoreFile::open(mPath);
        ::_exit(store ? 0 : 1);
    }
    // Killed once the copy is whole and the transaction has written a good part of the log.
    bool midway = false;
    // Polls at most 30,000 times with a 500 µs sleep, stopping early if the child exits. It counts
    // as midway once the copy exists and the WAL file holds more than 1 MiB.
    for (int waited = 0; waited < 30'000 && !midway; ++waited) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            break;
        midway = QFileInfo::exists(copy) && QFileInfo(log).size() > 1024 * 1024;
        if (!midway)
            QThread::usleep(500);
    }
    ASSERT_TRUE(midway) << "the upgrade ended before it could be killed";
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Checks that the child died from the signal rather than finishing first and exiting normally.
    ASSERT_TRUE(WIFSIGNALED(status));

    // The old store and its copy both hold the old layout with every item as it was.
    EXPECT_TRUE(QFileInfo::exists(copy));
    // Both digests equal the one taken before. The rows the killed transaction wrote to the WAL
    // were never committed, so they change neither file.
    EXPECT_EQ(contentDigest(copy), before);
    EXPECT_EQ(contentDigest(mPath), before);
    EXPECT_EQ(schemaOf(mPath), 2);

    // The next open checks the store and upgrades it.
    auto store = StoreFile::open(mPath);
    ASSERT_TRUE(store.ok()) << store.error().description.toStdString();
    // The open after the kill must report some check rather than None.
    EXPECT_NE((*store)->openCheck(), StoreFile::OpenCheck::None);
    EXPECT_EQ((*store)->database().scalar(u"SELECT count(*) FROM items"_s).value().toInt(), items);
    EXPECT_EQ((*store)->database().scalar(u"PRAGMA user_version"_s).value().toInt(),
              StoreFile::SchemaVersion);
    // The copy is gone once this upgrade has committed.
    EXPECT_FALSE(QFileInfo::exists(copy));
}

// Each kind of time has its own stored form. Local time has no suffix, UTC ends in Z, and a
// 19800-second offset is 5 h 30 min, so it is written "+05:30". A named zone adds its current
// offset and then its id, and an invalid date-time is stored as an empty string.
TEST(StoredStamp, EveryKindOfTimeReadsBackAsTheSameKindAndInstant)
{
    const struct
    {
        const char *name;
        QDateTime value;
        QString stored;
    } cases[] = {
        {"local", QDateTime(QDate(2024, 3, 31), QTime(2, 30, 15, 250)),
         u"2024-03-31T02:30:15.250"_s},
        {"UTC", QDateTime(QDate(2025, 10, 26), QTime(1, 0), Qt::UTC),
         u"2025-10-26T01:00:00.000Z"_s},
        {"fixed offset",
         QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::OffsetFromUTC, 19800),
         u"1999-12-31T23:59:59.000+05:30"_s},
        {"named zone", QDateTime(QDate(2026, 7, 1), QTime(12, 0), QTimeZone("Europe/Berlin")),
         u"2026-07-01T12:00:00.000+02:00 Europe/Berlin"_s},
        {"none", QDateTime(), QString()},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ItemRecord::storedStamp(row.value), row.stored);
        const QDateTime back = ItemRecord::stampFromStored(row.stored);
        EXPECT_EQ(back, row.value);
        EXPECT_EQ(back.timeSpec(), row.value.timeSpec());
        EXPECT_EQ(back.timeZone(), row.value.timeZone());
    }
}
