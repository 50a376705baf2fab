/*
 * Checks three path and version helpers using table rows. Each row runs under SCOPED_TRACE, so a
 * failing row is named in the output. GetStoreName returns the text between the two leading
 * backslashes and the next backslash. isValidFolderPath accepts only non-blank text that starts
 * with two backslashes. host::hostVersionNumber reads the number at the start of a version string
 * and gives 0 when there is none.
 */
#include "core/dialogservice.h"
#include "core/host/application.h"
#include "core/host/appointmentitem.h"
#include "core/host/commandbars.h"
#include "core/host/contactitem.h"
#include "core/host/explorer.h"
#include "core/host/folder.h"
#include "core/host/inspector.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "core/host/properties.h"
#include "core/host/securecontact.h"
#include "core/host/securesession.h"
#include "core/securesessionholder.h"
#include "engine/emailview.h"

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

// Three backslashes leave a lone backslash once the leading two are gone, and that gives an empty
// store. A trailing space in a store name is kept, so no trimming happens.
TEST(GetStoreNameTest, FirstComponentOfTheFolderPath)
{
    const struct
    {
        const char *name;
        QString path;
        QString store;
    } cases[] = {
        {"store and folder", u"\\\\Personal Folders\\Contacts"_s, u"Personal Folders"_s},
        {"store alone", u"\\\\Mailbox"_s, u"Mailbox"_s},
        {"deeper folder", u"\\\\Archive\\Contacts\\Backup 2009"_s, u"Archive"_s},
        {"empty path", QString(), QString()},
        {"a lone backslash after removal", u"\\\\\\"_s, QString()},
        {"store with a space at the end", u"\\\\Store \\A"_s, u"Store "_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GetStoreName(row.path), row.store);
    }
}

TEST(FolderPathTest, ValidOnlyWhenNotBlankAndStartingWithTwoBackslashes)
{
    EXPECT_TRUE(isValidFolderPath(u"\\\\Mailbox"_s));
    EXPECT_FALSE(isValidFolderPath(u"\\Mailbox"_s));
    EXPECT_FALSE(isValidFolderPath(u"   "_s));
    EXPECT_FALSE(isValidFolderPath(QString()));
}

TEST(HostVersionNumberTest, FirstTwoCharactersAsANumber)
{
    const struct
    {
        QString text;
        int number;
    } cases[] = {
        {u"9.0.0.2711"_s, 9}, {u"11.0.5510"_s, 11}, {u"12.0"_s, 12},
        {u"15.0.0.0"_s, 15},  {u"x"_s, 0},          {QString(), 0},
    };
    // Both "x" and the empty string give 0, so unreadable text is not treated as an error.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(host::hostVersionNumber(row.text), row.number);
    }
}
