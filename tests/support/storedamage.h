// Damage made real in a store file, for tests of what finds it.
#pragma once

#include "store/sqlite/sqlitedatabase.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quillmend::testsupport {

// Overwrites the first page of the items table: a page that opening a store never reads,
// and that every check of the file walks.
inline void spoilItemsTable(const QString &storePath)
{
    using namespace Qt::StringLiterals;
    qint64 rootPage = 0;
    {
        auto db =
            store::SqliteDatabase::open(storePath, store::SqliteDatabase::OpenMode::ExistingOnly);
        ASSERT_TRUE(db.ok());
        rootPage = (*db)
                       ->scalar(u"SELECT rootpage FROM sqlite_schema WHERE name = 'items'"_s)
                       .value()
                       .toLongLong();
    }
    ASSERT_GT(rootPage, 1);
    QFile file(storePath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek((rootPage - 1) * 4096));
    ASSERT_EQ(file.write(QByteArray(4096, '\xff')), 4096);
}

} // namespace quillmend::testsupport
