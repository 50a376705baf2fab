#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <span>
#include <string_view>

namespace quillmend {

// One frequency-ranked first-name table (male or female, United States usage). A name's
// rank is its position counted from 1; it is unisex when the other table holds it too,
// which is what makes a salutation worth asking about. Lookups are exact: the callers
// lower-case the name first.
class FirstNameTable
{
public:
    struct Entry
    {
        qint32 rank = 0;
        bool uniSex = false;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    FirstNameTable(std::span<const std::string_view> names,
                   std::span<const std::string_view> otherTable);

    [[nodiscard]] std::optional<Entry> find(QStringView name) const;
    [[nodiscard]] qsizetype size() const { return mEntries.size(); }

    // The two tables compiled from the census lists, built on first use.
    [[nodiscard]] static const FirstNameTable &male();
    [[nodiscard]] static const FirstNameTable &female();

private:
    // The hash is keyed by views into mNames, so that a look-up needs no text of its own.
    QStringList mNames;
    QHash<QStringView, Entry> mEntries;
};

// True when `name` is in the male table; then `nameRank` and `isUnisex` receive its rank
// and flag. Both outputs stay untouched when the name is not there. The name is looked up
// in its composed form (NFC); the comparison is otherwise exact.
[[nodiscard]] bool IsMenUS(QStringView name, qint32 &nameRank, bool &isUnisex);
// The same over the female table.
[[nodiscard]] bool IsWomanUS(QStringView name, qint32 &nameRank, bool &isUnisex);

} // namespace quillmend
