/*
 * Tests for the store file and profile layer: how StoreSession, StoreFile, StoreOpenMark and
 * Profile open, check, upgrade and refuse a store. A file that is not a usable store is refused
 * with its path and a reason, and it is left byte for byte as it was; digestOf proves this by
 * hashing before and after. Older schema versions are upgraded on open. The open check runs only
 * after an unclean close, which killWhileOpen causes by killing a forked process while it holds
 * the store. Other tests cover the reading and brief-reading kinds of access, Restrict filters,
 * profile registry values, item walks and the encoding of ItemRecord values.
 */
#include "storefixture.h"

#include "../support/storedamage.h"

#include "core/error.h"
#include "store/profileregistrysource.h"
#include "store/sqlite/runjournaltables.h"
#include "store/sqlite/sqlitedatabase.h"
#include "store/sqlite/storefile.h"
#include "store/sqlite/storeopenmark.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace quillmend;
using namespace quillmend::host;
using namespace quillmend::store;
using namespace Qt::StringLiterals;

namespace {

// Hashes the whole file with SHA-256, so comparing two digests shows whether an open changed any
// byte. If the file cannot be opened, the expectation fails and the hash is taken of empty data.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Lists the *.qmstore files of the profile directory and fails the expectation unless there is
// exactly one. It returns the first name found, or an empty name if there is none.
QString onlyStoreFile(const QString &profileDir)
{
    const QStringList files = QDir(profileDir).entryList({u"*.qmstore"_s}, QDir::Files);
    EXPECT_EQ(files.size(), 1);
    return QDir(profileDir).filePath(files.value(0));
}

// Opens the store in a child process, saves a contact there if asked and kills the child
// while it holds the store open, as a crash or a power cut would end it.
// A process that opens the store (and saves a contact in it) is killed while it holds it.
// `beforeOpen` runs here before that process opens the store, `whileOpen` while it holds it;
// the process is started before either, so that it inherits nothing they open.
void killWhileOpen(const QString &storePath, bool saveContact = true,
                   const std::function<void()> &beforeOpen = {},
                   const std::function<void()> &whileOpen = {})
{
    // The go pipe tells the child when to open the store. The ready pipe carries back one byte:
    // 'y' if it opened the store, and also saved the contact when asked to; 'n' otherwise.
    int go[2];
    int ready[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(ready), 0);
    // The child leaves only through _exit or the signal. It therefore never returns into the test
    // framework or runs the parent's destructors.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(go[1]);
        ::close(ready[0]);
        // Without the go byte, for instance when the parent's write failed and the pipe closed,
        // the child exits with status 1.
        char start = 0;
        if (::read(go[0], &start, 1) != 1)
            ::_exit(1);
        auto store = StoreFile::open(storePath);
        // Without saveContact, opening alone earns 'y'. With it, 'y' comes only when saveItem
        // succeeds.
        char state = store && !saveContact ? 'y' : 'n';
        if (store && saveContact) {
            ItemRecord record;
            record.folderId = (*store)->topFolder().value().id;
            record.setValue(u"LastName"_s, u"Killed"_s);
            if ((*store)->saveItem(record))
                state = 'y';
        }
        if (::write(ready[1], &state, 1) != 1)
            ::_exit(1);
        // The child then waits with the store open until SIGKILL arrives. It never closes the
        // store, so no clean close is recorded.
        for (;;)
            ::pause();
    }
    ::close(go[0]);
    ::close(ready[1]);
    // beforeOpen runs while the child is still blocked on the go pipe, so whatever it opens is
    // open before the child's open.
    if (beforeOpen)
        beforeOpen();
    const char start = 'g';
    const bool started = ::write(go[1], &start, 1) == 1;
    ::close(go[1]);
    char state = 0;
    // If the go byte could not be sent, the read is skipped and got stays 0, so the parent never
    // waits on a pipe the child will not write.
    const ssize_t got = started ? ::read(ready[0], &state, 1) : 0;
    ::close(ready[0]);
    // whileOpen runs only after the child has reported, so it acts while the child still holds the
    // store.
    if (got == 1 && whileOpen)
        whileOpen();
    // The child is killed and reaped before any of the outcome assertions. An ASSERT returns from
    // the function, so a failed one cannot leave the child running.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(started);
    ASSERT_EQ(got, 1);
    ASSERT_EQ(state, 'y') << "the child could not open and write the store";
    // WIFSIGNALED tells the kill apart from the child's own _exit(1).
    ASSERT_TRUE(WIFSIGNALED(status));
}

} // namespace

using StoreFileTest = StoreFixture;

// Each case builds a fresh profile with 30 contacts, spoils its store file in its own way, and
// opens it for every Purpose. Every open must fail with a message that names the file and the
// expected reason, and the file's digest must stay the same.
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
             // The whole file is replaced by 8192 'x' bytes, so not even a database header is
             // left.
             file.write(QByteArray(8192, 'x'));
         },
         u"not a usable store"_s},
        {"database of another program",
         [](const QString &path) {
             // The store is removed first, so that CreateNew makes a plain SQLite database holding
             // only a foreign table.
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
             // 99 is above the schema this code writes, and the message is expected to name it.
             ASSERT_TRUE((*db)->execute(u"PRAGMA user_version = 99"_s).ok());
         },
         u"newer Quillmend (store schema 99)"_s},
        {"damaged pages",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // 3000 bytes of 0xff are written from 8 bytes past the first 4096. The start of the
             // file is untouched, so it still opens as SQLite while later pages are garbage.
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
            // Thirty contacts with 200-character last names make the file long enough for the
            // write at offset 4104 to land inside it.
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
            // The TRUNCATE checkpoint moves everything from the -wal log into the main file and
            // empties the log. The spoilers then act on the file that holds all the data.
            ASSERT_TRUE((*session)
                            ->defaultStore()
                            .database()
                            .execute(u"PRAGMA wal_checkpoint(TRUNCATE)"_s)
                            .ok());
        }
        const QString path = onlyStoreFile(dir);
        row.spoil(path);
        // The digest is taken after spoiling, so any later change can only come from the open
        // attempts.
        const QByteArray before = digestOf(path);
        for (const auto purpose : {StoreSession::Purpose::Changes, StoreSession::Purpose::Reading,
                                   StoreSession::Purpose::BriefReading}) {
            SCOPED_TRACE(int(purpose));
            auto reopened = StoreSession::open(dir, purpose);
            ASSERT_FALSE(reopened.ok());
            EXPECT_TRUE(reopened.error().description.contains(path))
                << reopened.error().description.toStdString();
            EXPECT_TRUE(reopened.error().description.contains(row.expected))
                << reopened.error().description.toStdString();
            EXPECT_EQ(digestOf(path), before);
        }
    }
}

// The stored contact is made into one of schema 1: its conflict flag moves into the encoded
// sidecar map, the newer columns and the run journal tables are dropped, and user_version is set
// to 1. An upgrading open must report BeforeUpgrade. After a reopen the item must still count as a
// conflict, keep its last name, and carry the current SchemaVersion.
TEST_F(StoreFileTest, FirstSchemaStoreOpensAndKeepsItsConflictMarks)
{
    createProfile();
    auto contact = newContact();
    ASSERT_TRUE(contact->setLastName(u"Konflikt"_s).ok());
    ASSERT_TRUE(contact->Save().ok());
    const QString entryId = contact->EntryID().value();
    // The contact and the application are released so that nothing holds the store while its raw
    // database is rewritten.
    contact.reset();
    mApplication.reset();
    {
        // Turn the store back into one of the first schema, whose conflict mark was a kept
        // value of the item.
        auto db = SqliteDatabase::open(onlyStoreFile(profileDir()),
                                       SqliteDatabase::OpenMode::ExistingOnly)
                      .value();
        // The old schema kept IsConflict as a value in this encoded map rather than in a column.
        const QByteArray kept = ItemRecord::encodeMap({{u"IsConflict"_s, true}});
        auto mark = db->prepare(u"UPDATE items SET sidecar = ? WHERE entry_id = ?"_s).value();
        mark.bindAll({kept, entryId});
        ASSERT_TRUE(mark.run().ok());
        for (const char *column :
             {"is_conflict", "subject", "email1_address", "email2_address", "email3_address",
              "email1_display_name", "email2_display_name", "email3_display_name", "categories",
              "message_class", "last_modification_time"})
            ASSERT_TRUE(
                db->execute(u"ALTER TABLE items DROP COLUMN "_s + QString::fromLatin1(column))
                    .ok());
        ASSERT_TRUE(
            db->execute(u"DROP TABLE run_changes; DROP TABLE runs; PRAGMA user_version = 1"_s)
                .ok());
    }
    {
        // A layout is upgraded only after the file was found sound.
        auto upgraded = StoreFile::open(onlyStoreFile(profileDir()));
        ASSERT_TRUE(upgraded.ok()) << upgraded.error().description.toStdString();
        EXPECT_EQ((*upgraded)->openCheck(), StoreFile::OpenCheck::BeforeUpgrade);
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

// Schema 3 lacks only the run journal. Upgrading adds an empty runs table and sets user_version to
// SchemaVersion, and the saved contact is still found by its entry ID after a reopen.
TEST_F(StoreFileTest, ThirdSchemaStoreGetsTheRunJournalAndKeepsItsItems)
{
    createProfile();
    auto contact = newContact();
    ASSERT_TRUE(contact->setLastName(u"Vorher"_s).ok());
    ASSERT_TRUE(contact->Save().ok());
    const QString entryId = contact->EntryID().value();
    contact.reset();
    mApplication.reset();
    {
        auto db = SqliteDatabase::open(onlyStoreFile(profileDir()),
                                       SqliteDatabase::OpenMode::ExistingOnly)
                      .value();
        ASSERT_TRUE(
            db->execute(u"DROP TABLE run_changes; DROP TABLE runs; PRAGMA user_version = 3"_s)
                .ok());
    }
    {
        auto upgraded = StoreFile::open(onlyStoreFile(profileDir()));
        ASSERT_TRUE(upgraded.ok()) << upgraded.error().description.toStdString();
        EXPECT_EQ((*upgraded)->openCheck(), StoreFile::OpenCheck::BeforeUpgrade);
        const auto runs = RunJournalTables::runs((*upgraded)->database());
        ASSERT_TRUE(runs.ok()) << runs.error().description.toStdString();
        EXPECT_TRUE(runs->isEmpty());
        EXPECT_EQ((*upgraded)->database().scalar(u"PRAGMA user_version"_s).value().toInt(),
                  StoreFile::SchemaVersion);
    }
    reopen();
    EXPECT_EQ(session()->GetItemFromID(entryId).value()->property(u"LastName"_s).value(),
              u"Vorher"_s);
}

// Creating a session in a directory that already holds a profile fails, with the directory in the
// message. Creating a store over the existing store file fails as well.
TEST_F(StoreFileTest, ExistingProfileIsNotOverwritten)
{
    createProfile();
    auto again = StoreSession::create(profileDir(), {});
    ASSERT_FALSE(again.ok());
    EXPECT_TRUE(again.error().description.contains(profileDir()));
    EXPECT_FALSE(StoreFile::create(onlyStoreFile(profileDir()), u"X"_s).ok());
}

// Opening fails both before any profile exists and when profile.json is not valid JSON. In the
// second case the message names the file.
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

// A ProgId that differs from an earlier one only in letter case replaces that entry in its place,
// so the list keeps two entries: the new "quillmend.connect" first, then "Other.Connect". The
// stores list survives the save and load unchanged.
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

// Both damaged forms, an entry without a ProgId and an addIns value that is a string instead of a
// list, make loading fail with a message that mentions "add-in".
TEST_F(StoreFileTest, AddInEntryWithoutProgIdIsReportedAsDamage)
{
    createProfile();
    QFile file(QDir(profileDir()).filePath(u"profile.json"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    // Each round starts from the stored object read once above, so only the addIns value differs
    // from a good profile.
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

// Two appointments start at the birthday and one a day later. Restrict on [Start] finds the two,
// and Item(1) is the first one saved. Deleting it through the restricted collection brings that
// collection's count down to 1.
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

    // No appointment starts at noDate(). The subject filter 'other' matches "Other" in spite of
    // the case, and a filter without brackets or quotes is refused.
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

TEST_F(StoreFileTest, TheCheckRunsAtOpenOnlyAfterTheStoreWasNotClosedCleanly)
{
    createProfile();
    // Sixty contacts with 200-character names spread the items over several pages of the file.
    for (int i = 0; i < 60; ++i) {
        auto contact = newContact();
        ASSERT_TRUE(contact->setLastName(QString(200, QChar(u'a' + i % 26))).ok());
        ASSERT_TRUE(contact->Save().ok());
    }
    mApplication.reset();
    const QString path = onlyStoreFile(profileDir());
    // The helper opens, reads the store's open check, and closes again. An open that fails counts
    // as None after its expectation fails.
    const auto openCheck = [&] {
        auto store = StoreFile::open(path);
        EXPECT_TRUE(store.ok()) << store.error().description.toStdString();
        return store ? (*store)->openCheck() : StoreFile::OpenCheck::None;
    };

    // After the kill the first open reports AfterUncleanClose. Because that open then closed
    // cleanly, the next one reports None.
    EXPECT_EQ(openCheck(), StoreFile::OpenCheck::None) << "after the clean close of a new store";
    killWhileOpen(path);
    EXPECT_EQ(openCheck(), StoreFile::OpenCheck::AfterUncleanClose);
    EXPECT_EQ(openCheck(), StoreFile::OpenCheck::None) << "after the checked open closed cleanly";

    {
        // A second user of an open store finds it in use, not left unclosed; the clean close
        // is recorded by whichever closes last.
        auto first = StoreFile::open(path).value();
        EXPECT_EQ(openCheck(), StoreFile::OpenCheck::None);
        EXPECT_EQ(first->openCheck(), StoreFile::OpenCheck::None);
    }
    EXPECT_EQ(openCheck(), StoreFile::OpenCheck::None);

    // Damage after a clean close waits for the explicit check; after a crash, the open finds
    // it and leaves the file as it is.
    ASSERT_TRUE(StoreFile::check(path, StoreFile::Check::Quick).value().isEmpty());
    // After a clean close, the open does not look at the damaged table, so it still reports None.
    // Only the explicit Quick and Full checks list its problems.
    testsupport::spoilItemsTable(path);
    EXPECT_EQ(openCheck(), StoreFile::OpenCheck::None);
    for (const auto depth : {StoreFile::Check::Quick, StoreFile::Check::Full}) {
        const Result<QStringList> problems = StoreFile::check(path, depth);
        ASSERT_TRUE(problems.ok()) << problems.error().description.toStdString();
        EXPECT_FALSE(problems->isEmpty());
    }
    // With false, the child reports success once the store is open, so the kill does not depend on
    // a save into the damaged items table.
    killWhileOpen(path, false);
    const QByteArray before = digestOf(path);
    // This open follows an unclean close, so it checks the store, finds the damage and refuses.
    // The digest shows the file was not changed.
    auto refused = StoreFile::open(path);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().description.contains(path));
    EXPECT_TRUE(refused.error().description.contains(u"not a usable store"_s))
        << refused.error().description.toStdString();
    EXPECT_EQ(digestOf(path), before);
    // Refused, it is still marked as not closed cleanly: every open checks it again.
    EXPECT_FALSE(StoreFile::open(path).ok());
}

// A store opened with Reading access refuses writes and leaves the open mark's modification time
// alone. After a crash, such an open still runs the check and records the clean close. A writer
// that joins a reader sets its own mark, so killing the writer after the reader has gone is still
// found by the next open.
TEST_F(StoreFileTest, AStoreOpenedForReadingIsCheckedButNeitherMarkedNorWritten)
{
    createProfile();
    mApplication.reset();
    const QString path = onlyStoreFile(profileDir());
    const QByteArray mark = QFile::encodeName(StoreOpenMark::markPath(path));
    const auto open = [&](StoreFile::Access access) {
        auto store = StoreFile::open(path, StoreFile::Sync::Full, access);
        EXPECT_TRUE(store.ok()) << store.error().description.toStdString();
        return store ? std::move(*store) : nullptr;
    };
    const auto openCheck = [&](StoreFile::Access access) {
        const auto store = open(access);
        return store ? store->openCheck() : StoreFile::OpenCheck::None;
    };

    {
        // A time long past, so that any write of the mark shows in its modification time.
        const timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        // The mark's access and modification times are set to the past value. Any write to the
        // mark during the read would move its mtime away from it.
        ASSERT_EQ(::utimensat(AT_FDCWD, mark.constData(), past, 0), 0);
        const auto reader = open(StoreFile::Access::Reading);
        ASSERT_TRUE(reader);
        EXPECT_TRUE(reader->topFolder().ok());
        ItemRecord record;
        record.folderId = reader->topFolder().value().id;
        record.setValue(u"LastName"_s, u"Written"_s);
        EXPECT_FALSE(reader->saveItem(record).ok()) << "a store opened for reading took a write";
    }
    struct stat afterReading
    {};
    ASSERT_EQ(::stat(mark.constData(), &afterReading), 0);
    EXPECT_EQ(afterReading.st_mtim.tv_sec, 1'000'000'000) << "reading wrote the mark";

    // A reader opening after a crash checks the store like anybody, and records the close.
    killWhileOpen(path);
    // The reader's check after the crash also records the close, so the following ReadWrite open
    // reports None.
    EXPECT_EQ(openCheck(StoreFile::Access::Reading), StoreFile::OpenCheck::AfterUncleanClose);
    EXPECT_EQ(openCheck(StoreFile::Access::ReadWrite), StoreFile::OpenCheck::None);

    // A writer that joins a reader marks the store in use itself: killed after the reader
    // has gone, it is found by the next open.
    std::unique_ptr<StoreFile> reader;
    // The reader opens before the child and is released while the child holds the store. The only
    // use left at the kill is therefore the child's, which is why the next open reports an unclean
    // close.
    killWhileOpen(
        path, true, [&] { reader = open(StoreFile::Access::Reading); }, [&] { reader.reset(); });
    EXPECT_EQ(openCheck(StoreFile::Access::Reading), StoreFile::OpenCheck::AfterUncleanClose);
    EXPECT_EQ(openCheck(StoreFile::Access::Reading), StoreFile::OpenCheck::None);
}

// A brief read of a store nobody holds reads the file as it is. It leaves no -wal or -shm file
// behind, refuses writes, and makes a writer on another thread wait until the reader has closed.
// Once the writer has the store, the mark's modification time moves past the old value that was
// set here.
TEST_F(StoreFileTest, ABriefReadReadsAStoreNobodyUsesAsItIsAndKeepsOthersWaiting)
{
    createProfile();
    mApplication.reset();
    const QString path = onlyStoreFile(profileDir());
    const QByteArray mark = QFile::encodeName(StoreOpenMark::markPath(path));
    const timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, mark.constData(), past, 0), 0);

    // The flag is atomic because the writer thread sets it while this thread reads it.
    std::atomic<bool> writerOpened = false;
    std::thread writer;
    {
        auto reader = StoreFile::open(path, StoreFile::Sync::Full, StoreFile::Access::BriefReading);
        ASSERT_TRUE(reader.ok()) << reader.error().description.toStdString();
        EXPECT_TRUE((*reader)->topFolder().ok());
        EXPECT_FALSE((*reader)->storeId().isEmpty());
        for (const char *logFile : {"-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(path + QLatin1String(logFile))) << logFile;
        ItemRecord record;
        record.folderId = (*reader)->topFolder().value().id;
        record.setValue(u"LastName"_s, u"Written"_s);
        EXPECT_FALSE((*reader)->saveItem(record).ok()) << "a brief read took a write";

        // The writer thread captures by reference, so it must be joined before writerOpened and
        // the path go out of scope.
        writer = std::thread([&] { writerOpened = StoreFile::open(path).ok(); });
        // However long the writer is given, it must not get the store while the file is read
        // as it is.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(writerOpened.load()) << "a writer opened the store during a brief read";
    }
    // The brief reader closes at the end of the scope above. Only then can the waiting writer's
    // open finish, so the join comes after that scope.
    writer.join();
    EXPECT_TRUE(writerOpened.load()) << "the writer did not get the store after the brief read";
    struct stat afterReading
    {};
    ASSERT_EQ(::stat(mark.constData(), &afterReading), 0);
    EXPECT_GT(afterReading.st_mtim.tv_sec, 1'000'000'000) << "the writer did not mark its use";
}

// A brief read uses the log whenever the store is in use or a log lies beside it. First, beside a
// user who only marked its use, a writer may join and its commit is seen. Second, beside a live
// writer, the logged save is found. Third, a copy whose mark says closed still counts the commits
// in its log. After an unclean close the brief read runs the check like any open.
TEST_F(StoreFileTest, ABriefReadOfAStoreInUseOrWithALogReadsTheLog)
{
    createProfile();
    mApplication.reset();
    const QString path = onlyStoreFile(profileDir());
    // A contact saved by `writer`, by its entry ID.
    const auto saveContact = [](StoreFile &writer, const QString &lastName) {
        ItemRecord record;
        record.folderId = writer.topFolder().value().id;
        record.setValue(u"LastName"_s, lastName);
        EXPECT_TRUE(writer.saveItem(record).ok()) << lastName.toStdString();
        // The entry ID is read after saveItem, which is where the test takes the new record's ID
        // from.
        return record.entryId;
    };
    const auto briefRead = [](const QString &storePath, const QString &entryId) {
        auto reader =
            StoreFile::open(storePath, StoreFile::Sync::Full, StoreFile::Access::BriefReading);
        EXPECT_TRUE(reader.ok()) << reader.error().description.toStdString();
        // valueOr(std::nullopt) turns a failed lookup into "not found", so the helper is false if
        // the open fails, the lookup fails, or the item is missing.
        return reader && (*reader)->itemByEntryId(entryId).valueOr(std::nullopt).has_value();
    };

    {
        // Another user holds the store and has not read it yet: a writer may come while the
        // brief read goes on, and what it commits is seen.
        auto otherUser = StoreOpenMark::take(path).value();
        // The other user holds the mark and has recorded a Reading use, so the store counts as in
        // use before the brief reader opens.
        ASSERT_TRUE(otherUser->recordOpen(StoreOpenMark::Use::Reading).ok());
        auto reader =
            StoreFile::open(path, StoreFile::Sync::Full, StoreFile::Access::BriefReading).value();
        auto writer = StoreFile::open(path).value();
        const QString committed = saveContact(*writer, u"Committed"_s);
        EXPECT_TRUE(reader->itemByEntryId(committed).valueOr(std::nullopt).has_value())
            << "a brief read beside another user missed a commit";
    }

    auto writer = StoreFile::open(path).value();
    const QString logged = saveContact(*writer, u"Logged"_s);
    // The save must still be in the -wal file and not yet checkpointed, so the brief read that
    // follows has to read the log to find it.
    ASSERT_GT(QFileInfo(path + u"-wal"_s).size(), 0) << "the save is not in the log";
    EXPECT_TRUE(briefRead(path, logged)) << "beside a writer";

    // A log left beside a store whose last user recorded a clean close: its commits count.
    const QString copy = mDir.filePath(u"copy.qmstore"_s);
    // Both the store and its log are copied while the writer is still open, so the copy's log
    // still holds the logged commit.
    for (const QString &suffix : {QString(), u"-wal"_s})
        ASSERT_TRUE(QFile::copy(path + suffix, copy + suffix)) << suffix.toStdString();
    QFile copyMark(StoreOpenMark::markPath(copy));
    ASSERT_TRUE(copyMark.open(QIODevice::WriteOnly));
    // "closed\n" is 7 bytes and makes the copy's mark say that its last user closed it cleanly.
    ASSERT_EQ(copyMark.write("closed\n"), 7);
    copyMark.close();
    // The writer is released only after the copy is made. Releasing it earlier could fold the log
    // into the store before the copy took it.
    writer.reset();
    EXPECT_TRUE(briefRead(copy, logged)) << "with a log left behind";

    // After an unclean close it is checked like any other open.
    killWhileOpen(path);
    auto checked = StoreFile::open(path, StoreFile::Sync::Full, StoreFile::Access::BriefReading);
    ASSERT_TRUE(checked.ok()) << checked.error().description.toStdString();
    EXPECT_EQ((*checked)->openCheck(), StoreFile::OpenCheck::AfterUncleanClose);
}

// For each count, the contacts are walked with forEachItem, and every item is changed and saved
// from inside the callback. At each callback, every prepared statement on the connection is
// checked with sqlite3_stmt_busy, and none may be mid-step. The items must arrive in insertion
// order, and afterwards a Restrict on FirstName must find all of them.
TEST_F(StoreFileTest, AWalkHoldsNoReadOpenWhileItsItemsAreSaved)
{
    // Around the size of a piece the walk reads at a time, and several pieces.
    for (const int count : {0, 1, 255, 256, 257, 600}) {
        SCOPED_TRACE(count);
        // Each count starts from an empty profile: the application is released and the directory
        // removed before a new profile is created.
        mApplication.reset();
        ASSERT_TRUE(QDir(profileDir()).removeRecursively());
        createProfile();
        // Each save is its own commit; syncing every one would only make the test slow.
        Profile profile = Profile::load(profileDir()).value();
        profile.syncMode = u"normal"_s;
        ASSERT_TRUE(profile.save().ok());
        reopen();
        auto &session = *mApplication->session();
        StoreFile &store = session.defaultStore();
        const qint64 folderId = session.defaultFolderRow(DefaultFolder::Contacts).value().id;
        // beginBulk and endBulk wrap the inserts that fill the folder before the walk.
        ASSERT_TRUE(store.beginBulk().ok());
        for (int i = 0; i < count; ++i) {
            ItemRecord record;
            record.folderId = folderId;
            record.setValue(u"LastName"_s, u"Name %1"_s.arg(i));
            ASSERT_TRUE(store.saveItem(record).ok());
        }
        ASSERT_TRUE(store.endBulk().ok());

        // The raw handle is needed so that sqlite3_next_stmt can walk over every statement the
        // connection has prepared.
        sqlite3 *db = store.database().handle();
        int visited = 0;
        int busyAtAnItem = 0;
        const Status walked = forEachItem(
            *defaultFolder(DefaultFolder::Contacts)->Items().value(), [&](const ItemPtr &item) {
                for (sqlite3_stmt *statement = sqlite3_next_stmt(db, nullptr); statement;
                     statement = sqlite3_next_stmt(db, statement))
                    busyAtAnItem += sqlite3_stmt_busy(statement) != 0;
                EXPECT_EQ(item->property(u"LastName"_s).value().toString(),
                          u"Name %1"_s.arg(visited));
                EXPECT_TRUE(item->setProperty(u"FirstName"_s, u"Seen"_s).ok());
                EXPECT_TRUE(item->Save().ok());
                ++visited;
                return true;
            });
        ASSERT_TRUE(walked.ok()) << walked.error().description.toStdString();
        EXPECT_EQ(visited, count);
        EXPECT_EQ(busyAtAnItem, 0) << "a query of the walk stayed open while items were saved";
        auto seen = defaultFolder(DefaultFolder::Contacts)
                        ->Items()
                        .value()
                        ->Restrict(u"[FirstName] = 'Seen'"_s);
        ASSERT_TRUE(seen.ok());
        EXPECT_EQ((*seen)->Count().value(), count);
    }
}

// Values of several types are encoded once with encodeMap. Read back through setEncodedRest, they
// keep their value, type and time spec. Reading one value and encoding again reproduces the whole
// map. Changing one value shows in both values() and the re-encoded map. Input cut short makes
// restStatus fail.
TEST_F(StoreFileTest, StoredTimesReadBackAsTheyWereWrittenWhenFirstRead)
{
    const QDateTime local(QDate(2026, 3, 29), QTime(2, 30, 15, 250));
    const QDateTime utc(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC);
    // 19800 seconds is an offset of +05:30 from UTC.
    const QDateTime offset(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::OffsetFromUTC, 19800);
    const QDateTime zoned(QDate(2026, 7, 1), QTime(12, 0), QTimeZone("Europe/Berlin"));
    const QVariantMap stored = {
        {u"CreationTime"_s, local},    {u"FlagDueBy"_s, utc},
        {u"Anniversary"_s, offset},    {u"ReminderTime"_s, zoned},
        {u"NoTime"_s, QDateTime()},    {u"Birthday"_s, QDate(1970, 1, 2)},
        {u"JobTitle"_s, u"Einkauf"_s}, {u"Sensitivity"_s, 2},
    };
    const QByteArray encoded = ItemRecord::encodeMap(stored);

    ItemRecord untouched;
    untouched.setEncodedRest(encoded);
    EXPECT_EQ(untouched.value(u"JobTitle"_s).toString(), u"Einkauf"_s);
    EXPECT_TRUE(untouched.restStatus().ok());
    // Written back after reading one property, it holds every value as before.
    EXPECT_EQ(ItemRecord::decodeMap(untouched.encodedRest()).value(), stored);

    ItemRecord read;
    read.setEncodedRest(encoded);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QVariant value = read.value(it.key());
        // QDateTime equality compares points in time, so the type and the time spec are checked
        // separately.
        EXPECT_EQ(value, it.value());
        EXPECT_EQ(value.typeId(), it.value().typeId());
        if (value.typeId() == QMetaType::QDateTime) {
            EXPECT_EQ(value.toDateTime().timeSpec(), it.value().toDateTime().timeSpec());
        }
    }

    ItemRecord changed;
    changed.setEncodedRest(encoded);
    changed.setValue(u"FlagDueBy"_s, local);
    QVariantMap expected = stored;
    expected.insert(u"FlagDueBy"_s, local);
    EXPECT_EQ(changed.values(), expected);
    EXPECT_EQ(ItemRecord::decodeMap(changed.encodedRest()).value(), expected);

    ItemRecord cut;
    // Dropping the last 3 bytes leaves an encoding that cannot be read to its end, and restStatus
    // reports this.
    cut.setEncodedRest(encoded.left(encoded.size() - 3));
    EXPECT_FALSE(cut.restStatus().ok());
}
