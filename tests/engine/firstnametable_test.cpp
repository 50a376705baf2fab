/*
 * Tests IsMenUS and IsWomanUS over the male and female first-name tables. A lookup reports whether
 * the name is present. On a hit it writes the name's 1-based rank and a flag that is set when the
 * name is in both tables. Rows check ranks against the data arrays' positions, exact counts of
 * shared names, and that misses leave both outputs untouched. Matching is exact: capitals,
 * surrounding spaces and extra letters all miss.
 */
#include "data/firstnametables.h"
#include "engine/firstnametable.h"

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

struct Lookup
{
    bool found = false;
    // The rank starts at -7 so a lookup that never writes it stays visible.
    qint32 rank = -7;
    bool uniSex = false;
};

Lookup male(const QString &name)
{
    Lookup result;
    result.found = IsMenUS(name, result.rank, result.uniSex);
    return result;
}

Lookup female(const QString &name)
{
    Lookup result;
    result.found = IsWomanUS(name, result.rank, result.uniSex);
    return result;
}

// Turns a data-array entry into a QString, reading its bytes as Latin-1.
QString nameOf(std::string_view name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

} // namespace

TEST(FirstNameTableTest, TablesHoldTheCensusRowsInRankOrder)
{
    struct Row
    {
        const char *table;
        QString name;
        qint32 rank;
    };
    const Row rows[] = {
        {"male", u"james"_s, 1},      {"male", u"john"_s, 2},      {"male", u"robert"_s, 3},
        {"male", u"alonso"_s, 1219},  {"male", u"orville"_s, 430}, {"female", u"mary"_s, 1},
        {"female", u"patricia"_s, 2}, {"female", u"linda"_s, 3},   {"female", u"allyn"_s, 4275},
    };
    for (const Row &row : rows) {
        const Lookup result =
            std::string_view(row.table) == "male" ? male(row.name) : female(row.name);
        EXPECT_TRUE(result.found) << row.table << ' ' << qPrintable(row.name);
        EXPECT_EQ(result.rank, row.rank) << row.table << ' ' << qPrintable(row.name);
    }
    // The sizes equal the last ranks checked above, 1219 and 4275.
    EXPECT_EQ(FirstNameTable::male().size(), 1219);
    EXPECT_EQ(FirstNameTable::female().size(), 4275);
}

TEST(FirstNameTableTest, SharedNamesCarryBothRanksAndTheFlag)
{
    struct Row
    {
        QString name;
        qint32 maleRank;
        qint32 femaleRank;
    };
    const Row rows[] = {
        {u"james"_s, 1, 875},  {u"john"_s, 2, 819},    {u"mary"_s, 699, 1},   {u"kelly"_s, 248, 67},
        {u"jody"_s, 432, 402}, {u"drew"_s, 431, 3273}, {u"terry"_s, 57, 253}, {u"jean"_s, 350, 58},
    };
    for (const Row &row : rows) {
        const Lookup asMale = male(row.name);
        const Lookup asFemale = female(row.name);
        ASSERT_TRUE(asMale.found && asFemale.found) << qPrintable(row.name);
        EXPECT_EQ(asMale.rank, row.maleRank) << qPrintable(row.name);
        EXPECT_EQ(asFemale.rank, row.femaleRank) << qPrintable(row.name);
        EXPECT_TRUE(asMale.uniSex && asFemale.uniSex) << qPrintable(row.name);
    }
}

TEST(FirstNameTableTest, FlagMarksExactlyTheNamesOfBothTables)
{
    int shared = 0;
    int maleSmaller = 0;
    int femaleSmaller = 0;
    int equalRanks = 0;
    int maleFlags = 0;
    // Each male entry's rank is its index plus one, and its flag is set exactly when the female
    // table also holds it.
    for (std::size_t i = 0; i < data::MaleFirstNames.size(); ++i) {
        const QString name = nameOf(data::MaleFirstNames[i]);
        const Lookup asMale = male(name);
        ASSERT_TRUE(asMale.found) << qPrintable(name);
        EXPECT_EQ(asMale.rank, qint32(i + 1)) << qPrintable(name);
        maleFlags += asMale.uniSex ? 1 : 0;
        const Lookup asFemale = female(name);
        EXPECT_EQ(asMale.uniSex, asFemale.found) << qPrintable(name);
        if (!asFemale.found)
            continue;
        ++shared;
        EXPECT_TRUE(asFemale.uniSex) << qPrintable(name);
        // Counts which table ranks a shared name higher. No shared name has equal ranks in the two
        // tables.
        if (asMale.rank < asFemale.rank)
            ++maleSmaller;
        else if (asFemale.rank < asMale.rank)
            ++femaleSmaller;
        else
            ++equalRanks;
    }
    int femaleFlags = 0;
    for (std::size_t i = 0; i < data::FemaleFirstNames.size(); ++i) {
        const Lookup asFemale = female(nameOf(data::FemaleFirstNames[i]));
        EXPECT_EQ(asFemale.rank, qint32(i + 1));
        femaleFlags += asFemale.uniSex ? 1 : 0;
    }
    // Both tables flag the same 331 names, matching the shared count, so the flag agrees from
    // either side.
    EXPECT_EQ(shared, 331);
    EXPECT_EQ(maleFlags, 331);
    EXPECT_EQ(femaleFlags, 331);
    EXPECT_EQ(maleSmaller, 269);
    EXPECT_EQ(femaleSmaller, 62);
    EXPECT_EQ(equalRanks, 0);
}

TEST(FirstNameTableTest, OnlyNamesOfOneTableAreNotUnisex)
{
    const Lookup orville = male(u"orville"_s);
    EXPECT_TRUE(orville.found);
    EXPECT_FALSE(orville.uniSex);
    EXPECT_FALSE(female(u"orville"_s).found);
}

TEST(FirstNameTableTest, MissesLeaveTheOutputsUntouched)
{
    // Stored names are lowercase and matched exactly, so each of these misses, the empty string
    // included.
    const QString misses[] = {u"James"_s,  u"JAMES"_s, u""_s,      u" james"_s,
                              u"james "_s, u"klaus"_s, u"jamesx"_s};
    for (const QString &name : misses) {
        qint32 rank = -7;
        bool uniSex = true;
        EXPECT_FALSE(IsMenUS(name, rank, uniSex)) << qPrintable(name);
        EXPECT_FALSE(IsWomanUS(name, rank, uniSex)) << qPrintable(name);
        EXPECT_EQ(rank, -7);
        EXPECT_TRUE(uniSex);
    }
}
