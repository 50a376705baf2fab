#include "engine/firstnametable.h"

#include "data/firstnametables.h"
#include "engine/nametext.h"

#include <QSet>

namespace quillmend {

namespace {

QString toQString(std::string_view name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

bool lookUp(const FirstNameTable &table, const QString &name, qint32 &lngRank, bool &blnUniSex)
{
    const std::optional<FirstNameTable::Entry> entry = table.find(composedName(name));
    if (!entry)
        return false;
    lngRank = entry->rank;
    blnUniSex = entry->uniSex;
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

    mEntries.reserve(qsizetype(names.size()));
    qint32 rank = 0;
    for (const std::string_view name : names) {
        const QString key = toQString(name);
        mEntries.insert(key, Entry{++rank, other.contains(key)});
    }
}

std::optional<FirstNameTable::Entry> FirstNameTable::find(const QString &name) const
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

bool IsMenUS(const QString &name, qint32 &lngRank, bool &blnUniSex)
{
    return lookUp(FirstNameTable::male(), name, lngRank, blnUniSex);
}

bool IsWomanUS(const QString &name, qint32 &lngRank, bool &blnUniSex)
{
    return lookUp(FirstNameTable::female(), name, lngRank, blnUniSex);
}

} // namespace quillmend
