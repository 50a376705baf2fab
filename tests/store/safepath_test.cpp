// File names taken from outside (a server's href, a UID, a vdir file name) made into one
// entry of the folder the user named.
#include "store/safepath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;
using quillmend::store::SafePath;

namespace {

// Each row pairs a foreign name with the single entry component() makes of it under the fallback
// "card". Separators and characters such as backslash, colon, star, newline and U+0001 each become
// "_". A name that would begin with a dot, or is empty, gets the fallback put in front. For
// example, "../../escape.vcf" first becomes ".._.._escape.vcf" and then "card.._.._escape.vcf".
// Letters outside ASCII are kept as they are.
TEST(SafePathTest, ANameBecomesOneEntryOfItsFolder)
{
    const struct
    {
        QString name;
        QString safe;
    } cases[] = {
        {u"anna.vcf"_s, u"anna.vcf"_s},
        {u"../../escape.vcf"_s, u"card.._.._escape.vcf"_s},
        {u"/etc/passwd"_s, u"_etc_passwd"_s},
        {u".."_s, u"card.."_s},
        {u"."_s, u"card."_s},
        {u".hidden.vcf"_s, u"card.hidden.vcf"_s},
        {QString(), u"card"_s},
        {u"a\\b:c*d?e\"f<g>h|i\nj\u0001k.vcf"_s, u"a_b_c_d_e_f_g_h_i_j_k.vcf"_s},
        {u"Müller ümlaut.vcf"_s, u"Müller ümlaut.vcf"_s},
    };
    for (const auto &c : cases) {
        const QString safe = SafePath::component(c.name, u"card"_s);
        EXPECT_EQ(safe, c.safe) << c.name.toStdString();
        // Whatever the row expects, no result may hold a slash, so it can never name a path below
        // the folder.
        EXPECT_FALSE(safe.contains(u'/')) << c.name.toStdString();
    }
    // Too long for a file system: shortened to whole characters, its extension kept.
    const QString longName = QString(300, u'ü') + u".vcf"_s;
    const QString shortened = SafePath::component(longName, u"card"_s);
    EXPECT_LE(shortened.toUtf8().size(), SafePath::MaxNameBytes);
    EXPECT_TRUE(shortened.endsWith(u"ü.vcf"_s)) << shortened.toStdString();
}

// The folder gets two links: one whose target does not exist, and "up", which points at the
// temporary directory one level above. A name is refused if it leaves the folder, is absolute, is
// empty or "..", is a link itself, or passes through a link.
TEST(SafePathTest, OnlyAnEntryInsideTheFolderThatIsNoLinkIsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(u"export"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The link exists although its target does not, so a test that only asked whether the file
    // exists would not see it.
    ASSERT_EQ(::symlink("/nonexistent/elsewhere.vcf",
                        QFile::encodeName(folder + u"/dangling.vcf"_s).constData()),
              0);
    // Through "up", the name "up/anna.vcf" would resolve to a file beside the folder instead of
    // inside it.
    ASSERT_EQ(::symlink(QFile::encodeName(dir.path()).constData(),
                        QFile::encodeName(folder + u"/up"_s).constData()),
              0);
    const struct
    {
        QString name;
        bool allowed;
    } cases[] = {
        {u"anna.vcf"_s, true}, {u"../anna.vcf"_s, false}, {u"/tmp/anna.vcf"_s, false},
        {u".."_s, false},      {QString(), false},        {u"dangling.vcf"_s, false},
        {u"up"_s, false},      {u"up/anna.vcf"_s, false},
    };
    for (const auto &c : cases) {
        const auto path = SafePath::inside(folder, c.name);
        EXPECT_EQ(bool(path), c.allowed) << c.name.toStdString();
        if (path) {
            // An accepted name comes back as the folder's absolute path joined with the name,
            // unchanged.
            EXPECT_EQ(*path, QDir(folder).absoluteFilePath(c.name));
        }
    }
}

} // namespace
