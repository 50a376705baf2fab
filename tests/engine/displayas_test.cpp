/*
 * Tests GetDisplayAs, CleanDisplayAs, ComposeDisplayNames and ChangedDisplayNames. Each order is
 * turned into its German and English label and read back through nameOrderFromLabel before
 * composing, so the label round trip is checked along with the text. ComposeDisplayNames takes an
 * order, NameParts from the shared fixture, three e-mail addresses and DisplayAsSettings, and
 * returns one display name per address. Its rows cover the name-and-address, name-only and
 * address-only modes, with and without the company rule. ChangedDisplayNames then marks which of
 * the three differ from the stored names.
 */
#include "engine/displayas.h"

#include "tests/engine/namepartsfixture.h"

#include <gtest/gtest.h>

using namespace quillmend;
using quillmend::testing::hansMueller;
using namespace Qt::StringLiterals;

namespace {

// Settings for the name-only mode. The company flag turns on the company rule that the company
// orders depend on.
DisplayAsSettings nameOnly(bool company = false)
{
    DisplayAsSettings settings;
    settings.nameOnly = true;
    settings.company = company;
    return settings;
}

// Settings for the address-only mode, with the same optional company rule.
DisplayAsSettings addressOnly(bool company = false)
{
    DisplayAsSettings settings;
    settings.emailAddressOnly = true;
    settings.company = company;
    return settings;
}

// Only the first slot is filled, so rows can show that empty addresses yield empty names.
const EmailAddresses OneAddress = {u"hans@acme.de"_s, u""_s, u""_s};
// The third entry has no @. It is dropped in the modes that check for @ and kept in the
// address-only mode.
const EmailAddresses ThreeAddresses = {u"hans@acme.de"_s, u"h.m@web.de"_s, u"no address"_s};

} // namespace

TEST(DisplayAsTest, BaseOfEveryOrderUnderBothLabels)
{
    struct Row
    {
        const char *name;
        NameOrder order;
        QString first, last, company;
        bool isCompany;
        QString expected;
    };
    // The base form joins first and last name with ", ", and User order yields an empty text. With
    // the company rule, a two-part order puts its second part in parentheses and falls back to the
    // part that is present. Without the rule, a names-first order gives just the names and a
    // company-first order just the company, each falling back to the other when it is empty.
    const Row rows[] = {
        {"user", NameOrder::User, u"Hans"_s, u"Müller"_s, u"ACME"_s, true, u""_s},
        {"first last", NameOrder::FirstLast, u"Hans"_s, u"Müller"_s, u"ACME"_s, true,
         u"Hans, Müller"_s},
        {"last first", NameOrder::LastFirst, u"Hans"_s, u"Müller"_s, u""_s, false,
         u"Müller, Hans"_s},
        {"company", NameOrder::Company, u"Hans"_s, u"Müller"_s, u"ACME"_s, false, u"ACME"_s},
        {"company, none", NameOrder::Company, u"Hans"_s, u"Müller"_s, u""_s, true, u""_s},
        {"names first with company", NameOrder::FirstLastCompany, u"Hans"_s, u"Müller"_s, u"ACME"_s,
         true, u"Hans, Müller (ACME)"_s},
        {"company first with company", NameOrder::CompanyLastFirst, u"Hans"_s, u"Müller"_s,
         u"ACME"_s, true, u"ACME (Müller, Hans)"_s},
        {"company order, no name", NameOrder::LastFirstCompany, u""_s, u""_s, u"ACME"_s, true,
         u"ACME"_s},
        {"company order, no company", NameOrder::CompanyFirstLast, u"Hans"_s, u"Müller"_s, u""_s,
         true, u"Hans, Müller"_s},
        {"names first without company rule", NameOrder::LastFirstCompany, u"Hans"_s, u"Müller"_s,
         u"ACME"_s, false, u"Müller, Hans"_s},
        {"company first without company rule", NameOrder::CompanyFirstLast, u"Hans"_s, u"Müller"_s,
         u"ACME"_s, false, u"ACME"_s},
        {"names first without company rule, no name", NameOrder::FirstLastCompany, u""_s, u""_s,
         u"ACME"_s, false, u"ACME"_s},
        {"company first without company rule, no company", NameOrder::CompanyLastFirst, u"Hans"_s,
         u"Müller"_s, u""_s, false, u"Müller, Hans"_s},
    };
    for (const Row &row : rows) {
        for (const QString &language : {u"German"_s, u"English"_s}) {
            const NameOrder order = nameOrderFromLabel(nameOrderLabel(row.order, language));
            EXPECT_EQ(GetDisplayAs(order, row.first, row.last, row.company, row.isCompany),
                      row.expected)
                << row.name << ", " << qPrintable(language);
        }
    }
    // With only a first name given, an unknown label's order returns it. Adding a company makes
    // the result empty.
    const NameOrder other = nameOrderFromLabel(u"Irgendwie"_s);
    EXPECT_EQ(GetDisplayAs(other, u"Hans"_s, u""_s, u""_s, true), u"Hans"_s);
    EXPECT_EQ(GetDisplayAs(other, u"Hans"_s, u""_s, u"ACME"_s, true), u""_s);
}

TEST(DisplayAsTest, CleanUpDropsParenthesesOfAMissingName)
{
    // Parentheses around an address whose name is missing are removed along with the outer spaces.
    EXPECT_EQ(CleanDisplayAs(u" (hans@acme.de) "_s), u"hans@acme.de"_s);
    // The space run is shortened in one pass, so three spaces leave two.
    EXPECT_EQ(CleanDisplayAs(u"Müller   Hans (x@y)"_s), u"Müller  Hans (x@y)"_s);
    // Parentheses with a name before them stay.
    EXPECT_EQ(CleanDisplayAs(u"ACME (Müller)"_s), u"ACME (Müller)"_s);
    EXPECT_EQ(CleanDisplayAs(u""_s), u""_s);
}

TEST(DisplayAsTest, ComposesTheDisplayNamesOfEachMode)
{
    struct Row
    {
        const char *name;
        NameOrder order;
        NameParts parts;
        EmailAddresses addresses;
        DisplayAsSettings settings;
        DisplayNames expected;
    };
    // allEMails lets the second and third addresses get display names. Without it only the first
    // does, as the "second and third only" row shows.
    DisplayAsSettings allEMails;
    allEMails.allEMails = true;
    DisplayAsSettings titleAndComma;
    titleAndComma.titleDisplayAs = true;
    titleAndComma.commaDisplayAs = true;
    // With the company rule in the name-and-address mode, address 1 shows only name and company,
    // while later addresses get their address appended. The third address, lacking @, still gives
    // an empty name.
    DisplayAsSettings companyInAddressMode;
    companyInAddressMode.company = true;
    companyInAddressMode.allEMails = true;
    DisplayAsSettings allAddressesOnly = addressOnly(true);
    allAddressesOnly.allEMails = true;
    NameParts titled = hansMueller();
    titled.oldTitle = u"Herr"_s;
    // With first and last name cleared there is no name to compose, and the address's display name
    // stays empty.
    NameParts nameless = hansMueller();
    nameless.firstName.clear();
    nameless.lastName.clear();

    // In the name-and-address mode, an address without @ gives an empty name, and User order gives
    // empty names in every mode. In the address-only mode the address is used as given, with no @
    // check. There a company order puts the company before or after the address in parentheses,
    // and Company order shows the company alone for each address. A plain name order under the
    // company rule gives empty names when a company exists, but the bare address when it does not.
    // No address at all gives empty names.
    const Row rows[] = {
        {"name and address",
         NameOrder::LastFirst,
         hansMueller(),
         OneAddress,
         {},
         {u"Müller Hans (hans@acme.de)"_s, u""_s, u""_s}},
        {"address without @",
         NameOrder::LastFirst,
         hansMueller(),
         {u"hans.acme.de"_s, u""_s, u""_s},
         {},
         {u""_s, u""_s, u""_s}},
        {"title and comma",
         NameOrder::LastFirst,
         titled,
         OneAddress,
         titleAndComma,
         {u"Herr Müller, Hans (hans@acme.de)"_s, u""_s, u""_s}},
        {"no name leaves the address alone",
         NameOrder::FirstLast,
         nameless,
         OneAddress,
         {},
         {u""_s, u""_s, u""_s}},
        {"all addresses",
         NameOrder::FirstLast,
         hansMueller(),
         ThreeAddresses,
         allEMails,
         {u"Hans Müller (hans@acme.de)"_s, u"Hans Müller (h.m@web.de)"_s, u""_s}},
        {"second and third only with all addresses",
         NameOrder::FirstLast,
         hansMueller(),
         ThreeAddresses,
         {},
         {u"Hans Müller (hans@acme.de)"_s, u""_s, u""_s}},
        {"company rule keeps address 1 bare",
         NameOrder::FirstLastCompany,
         hansMueller(),
         ThreeAddresses,
         companyInAddressMode,
         {u"Hans Müller (ACME)"_s, u"Hans Müller (ACME) (h.m@web.de)"_s, u""_s}},
        {"name only, company first",
         NameOrder::CompanyLastFirst,
         hansMueller(),
         OneAddress,
         nameOnly(true),
         {u"ACME (Müller Hans)"_s, u""_s, u""_s}},
        {"name only, company order without rule",
         NameOrder::FirstLastCompany,
         hansMueller(),
         OneAddress,
         nameOnly(false),
         {u"Hans Müller"_s, u""_s, u""_s}},
        {"name only, user order",
         NameOrder::User,
         hansMueller(),
         OneAddress,
         nameOnly(true),
         {u""_s, u""_s, u""_s}},
        {"name and address, user order",
         NameOrder::User,
         hansMueller(),
         OneAddress,
         {},
         {u""_s, u""_s, u""_s}},
        {"address only",
         NameOrder::LastFirst,
         hansMueller(),
         OneAddress,
         addressOnly(),
         {u"hans@acme.de"_s, u""_s, u""_s}},
        {"address only, no @ test",
         NameOrder::LastFirst,
         hansMueller(),
         {u"Hans Müller"_s, u""_s, u""_s},
         addressOnly(),
         {u"Hans Müller"_s, u""_s, u""_s}},
        {"address only, company",
         NameOrder::Company,
         hansMueller(),
         ThreeAddresses,
         allAddressesOnly,
         {u"ACME"_s, u"ACME"_s, u"ACME"_s}},
        {"address only, names first",
         NameOrder::FirstLastCompany,
         hansMueller(),
         OneAddress,
         addressOnly(true),
         {u"hans@acme.de (ACME)"_s, u""_s, u""_s}},
        {"address only, company first",
         NameOrder::CompanyFirstLast,
         hansMueller(),
         ThreeAddresses,
         allAddressesOnly,
         {u"ACME (hans@acme.de)"_s, u"ACME (h.m@web.de)"_s, u"ACME (no address)"_s}},
        {"address only, company rule and a name order",
         NameOrder::LastFirst,
         hansMueller(),
         OneAddress,
         addressOnly(true),
         {u""_s, u""_s, u""_s}},
        {"address only, company rule without company",
         NameOrder::LastFirst,
         hansMueller(u""_s),
         OneAddress,
         addressOnly(true),
         {u"hans@acme.de"_s, u""_s, u""_s}},
        {"address only, no address",
         NameOrder::CompanyFirstLast,
         hansMueller(),
         {u""_s, u""_s, u""_s},
         addressOnly(true),
         {u""_s, u""_s, u""_s}},
    };
    for (const Row &row : rows) {
        const DisplayNames result =
            ComposeDisplayNames(row.order, row.parts, row.addresses, row.settings);
        // Each slot is compared on its own, so a failure names its address number.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(result[k], row.expected[k]) << row.name << ", address " << k + 1;
    }
}

TEST(DisplayAsTest, ChangesOnlyWhereANewTextDiffers)
{
    const DisplayNames newNames = {u"Müller Hans (h@x.de)"_s, u"Müller Hans (m@x.de)"_s, u""_s};
    const DisplayNames oldNames = {u"Müller Hans (h@x.de)"_s, u"Hans"_s, u"Hans"_s};
    // With true, slot 2 is marked because its text differs. Slot 1 matches, and slot 3 is not
    // marked although its stored "Hans" differs, because the new text there is empty.
    EXPECT_EQ(ChangedDisplayNames(newNames, oldNames, true),
              (std::array<bool, 3>{false, true, false}));
    // With false, the second and third slots stay unmarked even where they differ, and the first
    // matches, so nothing is marked.
    EXPECT_EQ(ChangedDisplayNames(newNames, oldNames, false),
              (std::array<bool, 3>{false, false, false}));
    const DisplayNames renamed = {u"Hans Müller (h@x.de)"_s, u""_s, u""_s};
    // A first slot whose text differs is marked even with false.
    EXPECT_EQ(ChangedDisplayNames(renamed, oldNames, false),
              (std::array<bool, 3>{true, false, false}));
}
