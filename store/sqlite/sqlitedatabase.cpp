/*
 * Wraps one SQLite connection with Qt types and turns SQLite failures into Error values.
 * SqliteDatabase::open picks flags and a file name or URI from the open mode. prepare hands out
 * statements that the SqliteStatement owns and finalizes. cached hands out statements that stay in
 * the connection's map: the wrapper only resets and unbinds them, and the database destructor
 * finalizes them. Every failed step reports through the database's error(), which maps result
 * codes to an ErrorKind. Since a SqliteStatement keeps pointers to its database and its statement,
 * it must end before the connection does; SqliteTransaction begins on construction and rolls back
 * in its destructor unless committed.
 */
#include "store/sqlite/sqlitedatabase.h"

#include "core/errorreporter.h"
#include "core/safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmend::store {

// Cached statements are finalized before the close, since a connection with live prepared
// statements cannot close fully; sqlite3_close_v2 would otherwise leave it open until they end.
SqliteDatabase::~SqliteDatabase()
{
    for (const auto &[sql, statement] : mCache)
        sqlite3_finalize(statement);
    if (mDb)
        sqlite3_close_v2(mDb);
}

Result<std::unique_ptr<SqliteDatabase>> SqliteDatabase::open(const QString &path, OpenMode mode)
{
    const bool exists = QFileInfo::exists(path);
    if (mode != OpenMode::CreateNew && !exists)
        return Error{ErrorKind::LoadFailed, u"The store file %1 does not exist."_s.arg(path)};
    // createPrivateFile refuses an existing file again with O_EXCL, so a file that appears after
    // this check still fails, as FileExists.
    if (mode == OpenMode::CreateNew && exists)
        return Error{ErrorKind::WriteFailed,
                     u"The file %1 exists already; it is not overwritten."_s.arg(path)};
    auto database = std::make_unique<SqliteDatabase>();
    database->mPath = path;
    QByteArray name = QFile::encodeName(path);
    if (mode == OpenMode::CreateNew) {
        if (Status made = createPrivateFile(path); !made)
            return made.error();
    }
    // Only CreateNew may create: for the other modes, a file removed after the existence check
    // makes the open fail instead of leaving a new empty database.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX |
                (mode == OpenMode::CreateNew ? SQLITE_OPEN_CREATE : 0);
    if (mode == OpenMode::ReadOnly || mode == OpenMode::Unchanging) {
        // Reading a write-ahead-log file needs its -shm and -wal files, which a read-only
        // folder cannot get. Without a log, everything is in the file itself, and it is read as
        // immutable; with one, the log is read through the files that are there.
        const bool readsLog = mode == OpenMode::ReadOnly && hasLog(path);
        name = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() +
               (readsLog ? "?mode=ro" : "?immutable=1");
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    }
    // On most failures SQLite still sets mDb, and error() reads its message; the destructor closes
    // it when the unique_ptr is dropped.
    const int rc = sqlite3_open_v2(name.constData(), &database->mDb, flags, nullptr);
    if (rc != SQLITE_OK)
        return database->error(u"Cannot open"_s);
    // Waits up to five seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(database->mDb, 5000);
    // With extended codes on, error() masks with 0xff to reach the primary code;
    // SQLITE_IOERR_WRITE, for example, still matches SQLITE_IOERR.
    sqlite3_extended_result_codes(database->mDb, 1);
    return database;
}

Status SqliteDatabase::createPrivateFile(const QString &path)
{
    // SQLite makes a new database 0644, and its -wal and -shm files as the database is: made
    // here first, new and empty, the store and its logs are private. An empty file is a new
    // database to SQLite.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // errno is saved first, because the calls that build the message may change it.
    if (fd < 0) {
        const int number = errno;
        return Error{number == EEXIST ? ErrorKind::FileExists : ErrorKind::WriteFailed,
                     number == EEXIST
                         ? u"The file %1 exists already; it is not overwritten."_s.arg(path)
                         : u"Cannot create %1: %2"_s.arg(path, SafeFile::systemError(number))};
    }
    ::close(fd);
    return {};
}

bool SqliteDatabase::hasLog(const QString &path)
{
    // Only the -wal file's existence is checked, not its size: an empty log left behind also
    // counts.
    return QFileInfo::exists(path + u"-wal"_s);
}

Status SqliteDatabase::copyTo(const QString &path) const
{
    // The old file goes first because createPrivateFile refuses any file already at the path.
    if (QFile::exists(path) && !QFile::remove(path))
        return Error{ErrorKind::WriteFailed, u"Cannot replace the file %1."_s.arg(path)};
    sqlite3 *copy = nullptr;
    // Prefers the copy connection's own message, closes the copy and removes the partial file, so
    // a failed copy leaves nothing at the path; closing a null handle does nothing.
    const auto failed = [&](const QString &why) {
        const QString message = copy ? QString::fromUtf8(sqlite3_errmsg(copy)) : why;
        sqlite3_close_v2(copy);
        QFile::remove(path);
        return Error{ErrorKind::WriteFailed,
                     u"Cannot copy %1 to %2: %3"_s.arg(mPath, path, message)};
    };
    if (Status made = createPrivateFile(path); !made)
        return made;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &copy,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return failed(u"out of memory"_s);
    // The copy is a file of its own, in the rollback journal's mode, committed with a sync.
    if (sqlite3_exec(copy, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed({});
    // Stepping with -1 copies every page in one step, so the copy is a single consistent snapshot.
    // finish must run even after a failed step to free the backup, and both results are checked.
    sqlite3_backup *backup = sqlite3_backup_init(copy, "main", mDb, "main");
    if (!backup)
        return failed({});
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        return failed({});
    if (sqlite3_close_v2(copy) != SQLITE_OK) {
        // The handle is cleared so that failed neither closes it a second time nor asks it for a
        // message, and reports the given reason instead.
        copy = nullptr;
        return failed(u"the copy could not be closed"_s);
    }
    return {};
}

Result<std::unique_ptr<SqliteDatabase>> SqliteDatabase::copyToMemory() const
{
    auto copy = std::make_unique<SqliteDatabase>();
    // The copy keeps the source path so that its error messages name the file, not ":memory:".
    copy->mPath = mPath;
    if (sqlite3_open_v2(":memory:", &copy->mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return copy->error(u"Cannot copy into memory"_s);
    sqlite3_extended_result_codes(copy->mDb, 1);
    sqlite3_backup *backup = sqlite3_backup_init(copy->mDb, "main", mDb, "main");
    if (!backup)
        return copy->error(u"Cannot copy into memory"_s);
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        return copy->error(u"Cannot copy into memory"_s);
    return copy;
}

Error SqliteDatabase::error(const QString &what) const
{
    const QString message = mDb ? QString::fromUtf8(sqlite3_errmsg(mDb)) : u"out of memory"_s;
    const int code = mDb ? sqlite3_errcode(mDb) : SQLITE_NOMEM;
    // Only "not a database" and "corrupt" count as damage; every other failure, busy or locked
    // included, is reported as WriteFailed.
    const ErrorKind kind = (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT
                               ? ErrorKind::FileDamaged
                               : ErrorKind::WriteFailed;
    // SQLite says "disk I/O error" for a write the system refused; the system's own words
    // ("File too large", "No space left on device") tell the user what to do.
    const int systemError = mDb && ((code & 0xff) == SQLITE_IOERR || (code & 0xff) == SQLITE_FULL)
                                ? sqlite3_system_errno(mDb)
                                : 0;
    if (systemError != 0)
        return Error{kind, u"%1 %2: %3 (%4)"_s.arg(what, mPath, message,
                                                   SafeFile::systemError(systemError))};
    return Error{kind, u"%1 %2: %3"_s.arg(what, mPath, message)};
}

Status SqliteDatabase::execute(const QString &sql)
{
    char *message = nullptr;
    // sqlite3_exec runs every statement in the text, separated by semicolons. The connection holds
    // the same message that exec returns, so the returned copy is only freed.
    if (sqlite3_exec(mDb, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        Error failure = error(u"Cannot use"_s);
        sqlite3_free(message);
        return failure;
    }
    return {};
}

Result<SqliteStatement> SqliteDatabase::prepare(const QString &sql) const
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // Passing the byte length saves SQLite a scan for the terminator; only the first statement in
    // the text is compiled.
    if (sqlite3_prepare_v2(mDb, utf8.constData(), int(utf8.size()), &statement, nullptr) !=
        SQLITE_OK)
        return error(u"Cannot read"_s);
    return SqliteStatement(*this, statement);
}

Result<QVariant> SqliteDatabase::scalar(const QString &sql, const QVariantList &parameters)
{
    // An uncached statement, finalized when this function returns.
    Result<SqliteStatement> statement = prepare(sql);
    if (!statement)
        return statement.error();
    statement->bindAll(parameters);
    const Result<bool> row = statement->step();
    if (!row)
        return row.error();
    // Both "no row" and a NULL first column give an invalid QVariant, so a caller cannot tell them
    // apart.
    return *row ? statement->value(0) : QVariant();
}

int SqliteDatabase::changes() const
{
    return sqlite3_changes(mDb);
}

Result<SqliteStatement> SqliteDatabase::cached(const QString &sql) const
{
    // Keyed by the exact SQL text: texts that differ only in spacing get separate entries. Two
    // users of one text share one sqlite3_stmt.
    auto found = mCache.find(sql);
    if (found == mCache.end()) {
        sqlite3_stmt *statement = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        // A failed prepare is not stored, so the next call tries again.
        if (sqlite3_prepare_v3(mDb, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr) != SQLITE_OK)
            return error(u"Cannot read"_s);
        found = mCache.emplace(sql, statement).first;
    }
    return SqliteStatement(*this, found->second, true);
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(mDb);
}

SqliteStatement::SqliteStatement(const SqliteDatabase &database, sqlite3_stmt *statement,
                                 bool borrowed)
    : mDatabase(&database)
    , mStatement(statement)
    , mBorrowed(borrowed)
{}

SqliteStatement::~SqliteStatement()
{
    release();
}

void SqliteStatement::release()
{
    // Returns early for a statement already released or moved from, so release can run more than
    // once.
    if (!mStatement)
        return;
    if (mBorrowed) {
        // A borrowed statement is reset and unbound so that its next user finds no leftover row or
        // values.
        sqlite3_reset(mStatement);
        sqlite3_clear_bindings(mStatement);
    } else {
        sqlite3_finalize(mStatement);
    }
    mStatement = nullptr;
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : mDatabase(other.mDatabase)
    , mStatement(std::exchange(other.mStatement, nullptr))
    , mBorrowed(other.mBorrowed)
{}

// The current statement is released first: reset if borrowed, finalized if owned.
SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        release();
        mDatabase = other.mDatabase;
        mStatement = std::exchange(other.mStatement, nullptr);
        mBorrowed = other.mBorrowed;
    }
    return *this;
}

void SqliteStatement::bind(int index, const QString &value)
{
    if (value.isNull()) {
        // A null QString binds empty text, not NULL; only a null or invalid QVariant binds NULL.
        // The literal lives for the whole program, so SQLITE_STATIC is enough.
        sqlite3_bind_text16(mStatement, index, u"", 0, SQLITE_STATIC);
        return;
    }
    // The length is in bytes: "abc" is 3 UTF-16 units, so 6 bytes. SQLITE_TRANSIENT makes SQLite
    // copy the text before the QString can go away.
    sqlite3_bind_text16(mStatement, index, value.utf16(), int(value.size() * 2), SQLITE_TRANSIENT);
}

void SqliteStatement::bind(int index, qint64 value)
{
    sqlite3_bind_int64(mStatement, index, value);
}

void SqliteStatement::bind(int index, const QByteArray &value)
{
    sqlite3_bind_blob(mStatement, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bind(int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(mStatement, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    // A bool is stored as the integer 0 or 1.
    case QMetaType::Bool:
        bind(index, value.toLongLong());
        return;
    case QMetaType::QByteArray:
        bind(index, value.toByteArray());
        return;
    default:
        // Any other type, doubles and dates included, is bound as the text of QVariant::toString.
        bind(index, value.toString());
    }
}

void SqliteStatement::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

Result<bool> SqliteStatement::step()
{
    // The statement is not reset here; a caller that stops before SQLITE_DONE leaves it open until
    // a reset or release.
    const int rc = sqlite3_step(mStatement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    return mDatabase->error(u"Cannot use"_s);
}

Status SqliteStatement::run()
{
    const Result<bool> result = step();
    // The reset comes before the error check, so a failed statement also gives up its locks; its
    // bindings stay, ready for another run.
    sqlite3_reset(mStatement);
    if (!result)
        return result.error();
    return {};
}

void SqliteStatement::reset()
{
    sqlite3_reset(mStatement);
    sqlite3_clear_bindings(mStatement);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(mStatement);
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(mStatement, column) == SQLITE_NULL;
}

QString SqliteStatement::text(int column) const
{
    // The text is fetched before its length, as SQLite expects. The length is in bytes and is
    // halved to UTF-16 units, so 10 bytes give 5 characters. A NULL column gives a null QString.
    const auto *data = static_cast<const char16_t *>(sqlite3_column_text16(mStatement, column));
    if (!data)
        return {};
    return QString::fromUtf16(data, sqlite3_column_bytes16(mStatement, column) / 2);
}

QByteArrayView SqliteStatement::utf8Text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(mStatement, column));
    if (!data)
        return {};
    return QByteArrayView(data, sqlite3_column_bytes(mStatement, column));
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(mStatement, column);
}

QByteArray SqliteStatement::blob(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(mStatement, column));
    // A zero-length blob comes back as a null pointer, which yields an empty QByteArray.
    return QByteArray(data, sqlite3_column_bytes(mStatement, column));
}

QVariant SqliteStatement::value(int column) const
{
    // A NULL column falls to the default case and gives an invalid QVariant.
    switch (sqlite3_column_type(mStatement, column)) {
    case SQLITE_INTEGER:
        return integer(column);
    case SQLITE_TEXT:
        return text(column);
    case SQLITE_BLOB:
        return blob(column);
    case SQLITE_FLOAT:
        return sqlite3_column_double(mStatement, column);
    default:
        return {};
    }
}

namespace {

// A real run opens and commits a transaction per contact: the three statements stay prepared.
Status runKept(const SqliteDatabase &database, const QString &sql)
{
    Result<SqliteStatement> statement = database.cached(sql);
    if (!statement)
        return statement.error();
    // run resets the shared statement; releasing the borrowed wrapper resets it again and clears
    // its bindings.
    return statement->run();
}

} // namespace

SqliteTransaction::SqliteTransaction(SqliteDatabase &database)
    : mDatabase(database)
{
    // IMMEDIATE takes the write lock at once, so a store held by another writer fails here, after
    // the busy timeout, rather than at the first write. Callers must check begun().
    mBegun = runKept(mDatabase, u"BEGIN IMMEDIATE"_s);
    mOpen = mBegun.ok();
}

SqliteTransaction::~SqliteTransaction()
{
    // A rollback also runs after a failed COMMIT, since mOpen stays set. Its own failure is
    // dropped because a destructor cannot report it.
    if (mOpen)
        ignoreFailure(runKept(mDatabase, u"ROLLBACK"_s));
}

Status SqliteTransaction::commit()
{
    if (!mOpen)
        return mBegun;
    Status status = runKept(mDatabase, u"COMMIT"_s);
    if (status)
        mOpen = false;
    return status;
}

} // namespace quillmend::store
