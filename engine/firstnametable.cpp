/*
 * Builds the male and female first-name tables from compiled name lists and answers the US
 * look-ups against them. Each name is ranked by its position in its list and marked unisex when
 * the other list holds it too. Each table is a function-local static built on its first call.
 * Names holding any character from U+0300 up are composed before they are looked up.
 */
#include "engine/firstnametable.h"

#include "data/firstnametables.h"
#include "engine/nametext.h"

#include <QSet>

#include <algorithm>

namespace quillmend {

namespace {

QString toQString(std::string_view name)
{
    // Latin-1 decoding: each byte of the list becomes one character.
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Below U+0300 every character is its own composed form, and the names people type are
// nearly always made of such characters: they are looked up as they stand.
bool isComposedAsItStands(QStringView name)
{
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x300; });
}

bool lookUp(const FirstNameTable &table, QStringView name, qint32 &nameRank, bool &isUnisex)
{
    const std::optional<FirstNameTable::Entry> entry =
        isComposedAsItStands(name) ? table.find(name) : table.find(composedName(name.toString()));
    if (!entry)
        return false;
    // Both outputs are written only on a hit.
    nameRank = entry->rank;
    isUnisex = entry->uniSex;
    return true;
}

} // namespace

FirstNameTable::FirstNameTable(std::span<const std::string_view> names,
                               std::span<const std::string_view> otherTable)
{
    QSet<QString> other;
    other.reserve(qsizetype(otherTable.size()));
    for (const std::string_view name : otherTable)
        other.insert(toQString(name));

    mNames.reserve(qsizetype(names.size()));
    for (const std::string_view name : names)
        mNames.append(toQString(name));
    mEntries.reserve(mNames.size());
    qint32 rank = 0;
    // mNames is filled and reserved before any view is taken. The keys point into its strings, so
    // it must not change after this loop.
    for (const QString &name : std::as_const(mNames))
        mEntries.insert(QStringView(name), Entry{++rank, other.contains(name)});
}

std::optional<FirstNameTable::Entry> FirstNameTable::find(QStringView name) const
{
    const auto it = mEntries.constFind(name);
    if (it == mEntries.cend())
        return std::nullopt;
    return *it;
}

const FirstNameTable &FirstNameTable::male()
{
    static const FirstNameTable table(data::MaleFirstNames, data::FemaleFirstNames);
    return table;
}

const FirstNameTable &FirstNameTable::female()
{
    static const FirstNameTable table(data::FemaleFirstNames, data::MaleFirstNames);
    return table;
}

bool IsMenUS(QStringView name, qint32 &nameRank, bool &isUnisex)
{
    return lookUp(FirstNameTable::male(), name, nameRank, isUnisex);
}

bool IsWomanUS(QStringView name, qint32 &nameRank, bool &isUnisex)
{
    return lookUp(FirstNameTable::female(), name, nameRank, isUnisex);
}

} // namespace quillmend
