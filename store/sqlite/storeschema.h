#pragma once

#include "core/error.h"

#include <QString>
#include <QStringList>

namespace quillmend::store {

class SqliteDatabase;

// The layout of a store file, and how a file of an older layout is brought up to it. Each
// layout has a number, kept in the file's user version; a program opens files of its own
// layout and older ones, and refuses newer ones.
namespace StoreSchema {

// 1: the first stores; 2: conflict marks in a column of their own; 3: subject, e-mail
// addresses and display names, categories, message class and the time of the last change in
// columns of their own; 4: the run journal's tables (RunJournalTables).
inline constexpr int Version = 4;

// Makes every table and index of a new store.
[[nodiscard]] QString creation();

// The item columns that hold ItemRecord's column properties, in the order of
// ItemRecord::columnProperties().
[[nodiscard]] const QStringList &propertyColumns();

// Brings the layout from `fromVersion` up to Version inside the caller's transaction, and
// records the new version; the caller commits.
[[nodiscard]] Status upgrade(SqliteDatabase &database, int fromVersion);

} // namespace StoreSchema

} // namespace quillmend::store
