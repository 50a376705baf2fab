#pragma once

#include "core/error.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace quillmend::store {

class SqliteStatement;

// One connection to one SQLite file. Every value reaches SQL as a bound parameter.
class SqliteDatabase
{
public:
    enum class OpenMode
    {
        ExistingOnly, // never creates the file
        CreateNew,    // the file must not exist yet
        ReadOnly,     // an existing file, never written, whose folder may be read-only
        // An existing file without a write-ahead log that nobody changes while this
        // connection lives (the caller makes sure of that): read as it is, without locks and
        // without the -wal and -shm files a log needs.
        Unchanging,
    };

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    [[nodiscard]] static Result<std::unique_ptr<SqliteDatabase>> open(const QString &path,
                                                                      OpenMode mode);
    // Whether the file at `path` has a write-ahead log beside it, which may hold commits.
    [[nodiscard]] static bool hasLog(const QString &path);
    // Creates `path` as a new, empty, private (0600) file; refuses anything already there.
    [[nodiscard]] static Status createPrivateFile(const QString &path);

    [[nodiscard]] Status execute(const QString &sql);
    [[nodiscard]] Result<SqliteStatement> prepare(const QString &sql) const;
    // A statement kept prepared for the life of the connection, for statements run often
    // and briefly (a save, a look-up). It must not be stepped by two users at once.
    [[nodiscard]] Result<SqliteStatement> cached(const QString &sql) const;
    // The first column of the first row, or an invalid value when there is no row.
    [[nodiscard]] Result<QVariant> scalar(const QString &sql, const QVariantList &parameters = {});

    // Writes a consistent copy of the database as it is now into a new file at `path`, synced
    // to the disk before it returns; an existing file there is replaced.
    [[nodiscard]] Status copyTo(const QString &path) const;
    // A copy of the database as it is now, held in memory, that can be changed without
    // touching the file; its messages name the file it was copied from.
    [[nodiscard]] Result<std::unique_ptr<SqliteDatabase>> copyToMemory() const;

    [[nodiscard]] qint64 lastInsertRowId() const;
    // Rows changed by the last statement.
    [[nodiscard]] int changes() const;
    [[nodiscard]] const QString &path() const { return mPath; }
    [[nodiscard]] Error error(const QString &what) const;
    [[nodiscard]] sqlite3 *handle() const { return mDb; }

private:
    sqlite3 *mDb = nullptr;
    QString mPath;
    mutable std::map<QString, sqlite3_stmt *> mCache;
};

// A prepared statement; rows are stepped one at a time.
class SqliteStatement
{
public:
    // A borrowed statement belongs to the connection's cache and is only reset when done.
    SqliteStatement(const SqliteDatabase &database, sqlite3_stmt *statement, bool borrowed = false);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Parameters count from 1; an invalid value binds NULL.
    void bind(int index, const QVariant &value);
    void bind(int index, const QString &value);
    void bind(int index, qint64 value);
    void bind(int index, const QByteArray &value);
    void bindAll(const QVariantList &values);

    // True while there is a row; a failure is an error.
    [[nodiscard]] Result<bool> step();
    // Runs a statement that returns no rows.
    [[nodiscard]] Status run();
    void reset();

    [[nodiscard]] int columnCount() const;
    [[nodiscard]] bool isNull(int column) const;
    [[nodiscard]] QString text(int column) const;
    // The text as the file holds it, valid until the next step or reset.
    [[nodiscard]] QByteArrayView utf8Text(int column) const;
    [[nodiscard]] qint64 integer(int column) const;
    [[nodiscard]] QByteArray blob(int column) const;
    [[nodiscard]] QVariant value(int column) const;

private:
    void release();

    const SqliteDatabase *mDatabase = nullptr;
    sqlite3_stmt *mStatement = nullptr;
    bool mBorrowed = false;
};

// A transaction that rolls back unless committed.
class SqliteTransaction
{
public:
    explicit SqliteTransaction(SqliteDatabase &database);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;

    [[nodiscard]] const Status &begun() const { return mBegun; }
    [[nodiscard]] Status commit();

private:
    SqliteDatabase &mDatabase;
    Status mBegun;
    bool mOpen = false;
};

} // namespace quillmend::store
