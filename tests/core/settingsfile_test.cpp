/*
 * Checks SettingsFile, which keeps sections and their entries under case-folded names while
 * remembering each name's spelling. serialize and parse must give back exactly what setValue
 * stored. parse refuses damaged bytes with FileDamaged. parseKeepingGoodLines reads what it can
 * and lists the line number of every line it dropped, but still refuses input without the header.
 */
#include "core/settingsfile.h"

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

struct TextCase
{
    const char *name;
    QString key;
    QString value;
};

// 100 000 letters cycling a to z, checking that the format sets no length limit.
QString longValue()
{
    QString text;
    for (int i = 0; i < 100'000; ++i)
        text += QChar(u'a' + i % 26);
    return text;
}

} // namespace

TEST(SettingsFileTest, AnyKeyAndValueComeBackExactlyAsWritten)
{
    // Each key or value holds something the file syntax itself uses: line breaks, backslashes,
    // NUL, equals signs, a leading bracket or semicolon, or spaces at the ends. Each must survive
    // serialize and parse unchanged.
    const TextCase cases[] = {
        {"plain", u"CheckBoxFileAs"_s, u"True"_s},
        {"empty value", u"frmChange"_s, QString()},
        {"CR LF and tabs", u"TextBoxFormat"_s, u"%Vorname%\r\n\t%Nachname%\r\n"_s},
        {"umlauts", u"Categories"_s, u"Geschäftlich;Privat;Öffentlich;ß"_s},
        {"backslashes", u"InstallPath"_s, u"C:\\Programme\\Quillmend\\"_s},
        {"NUL inside", u"Odd"_s, u"a"_s + QChar(u'\0') + u"b"_s},
        {"equals in key and value", u"a=b"_s, u"c=d=="_s},
        {"key starting like a section", u"[not a section]"_s, u"x"_s},
        {"key starting like a comment", u";not a comment"_s, u"y"_s},
        {"leading and trailing spaces", u"  spaced  "_s, u"  both ends  "_s},
        {"100 000 characters", u"Long"_s, longValue()},
    };
    SettingsFile file;
    for (const auto &row : cases)
        file.setValue(u"Orvel-Tools\\Quillmend\\Settings"_s, row.key, row.value);

    const auto parsed = SettingsFile::parse(file.serialize());
    ASSERT_TRUE(parsed.ok()) << qPrintable(parsed.error().description);
    for (const auto &row : cases) {
        const QString *value = parsed->value(u"Orvel-Tools\\Quillmend\\Settings"_s, row.key);
        ASSERT_NE(value, nullptr) << row.name;
        EXPECT_EQ(*value, row.value) << row.name;
    }
}

TEST(SettingsFileTest, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling)
{
    SettingsFile file;
    file.setValue(u"Orvel-Tools\\Quillmend\\Settings"_s, u"CheckBoxFileAs"_s, u"False"_s);
    // The second write, in other capitals, changes the first entry's value but keeps its section
    // and key spellings.
    file.setValue(u"orvel-tools\\QUILLMEND\\settings"_s, u"checkboxfileas"_s, u"True"_s);

    ASSERT_EQ(file.sections().size(), 1u);
    const auto &section = file.sections().begin()->second;
    EXPECT_EQ(section.name, u"Orvel-Tools\\Quillmend\\Settings"_s);
    ASSERT_EQ(section.entries.size(), 1u);
    EXPECT_EQ(section.entries.begin()->second.key, u"CheckBoxFileAs"_s);
    EXPECT_EQ(*file.value(u"ORVEL-TOOLS\\quillmend\\SETTINGS"_s, u"CHECKBOXFILEAS"_s), u"True"_s);
    // A missing key gives nullptr rather than an empty string, which sets it apart from a stored
    // empty value.
    EXPECT_EQ(file.value(u"Orvel-Tools\\Quillmend\\Settings"_s, u"Other"_s), nullptr);
}

TEST(SettingsFileTest, AnEmptyFileHoldsNoSettings)
{
    // Empty input is a valid file with no sections, although non-empty input without the header is
    // refused.
    const auto parsed = SettingsFile::parse({});
    ASSERT_TRUE(parsed.ok());
    EXPECT_TRUE(parsed->sections().empty());
}

TEST(SettingsFileTest, DamagedContentIsRefused)
{
    // Every valid file starts with this header line.
    const QByteArray header = "; Orvel-Tools settings, format 1\n";
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"no header", "[Orvel-Tools\\General]\nhwndOutlook=0\n"},
        {"binary", QByteArray("\x7f\x45\x4c\x46\x02\x01\x01\x00", 8)},
        {"not UTF-8", header + "[A]\nkey=\xff\xfe\n"},
        {"setting before a section", header + "key=value\n"},
        {"line without equals", header + "[A]\njust text\n"},
        {"bad escape", header + "[A]\nkey=\\q\n"},
        {"escape at line end", header + "[A]\nkey=abc\\\n"},
        {"unclosed section", header + "[A\nkey=value\n"},
        {"truncated header", "; Orvel-Tools sett"},
    };
    // Each row breaks one rule: a missing or cut header, bytes that are not UTF-8, a setting
    // before any section, a line without an equals sign, an unknown or trailing escape, or an
    // unclosed section name.
    for (const auto &row : cases) {
        const auto parsed = SettingsFile::parse(row.data);
        ASSERT_FALSE(parsed.ok()) << row.name;
        EXPECT_EQ(parsed.error().kind, ErrorKind::FileDamaged) << row.name;
    }
}

TEST(SettingsFileTest, SectionNamesWithLineBreaksOrBracketsAreNotValid)
{
    EXPECT_TRUE(SettingsFile::isValidSectionPath(u"Orvel-Tools\\Temp"_s));
    EXPECT_FALSE(SettingsFile::isValidSectionPath(QString()));
    EXPECT_FALSE(SettingsFile::isValidSectionPath(u"A\nB"_s));
    EXPECT_FALSE(SettingsFile::isValidSectionPath(u"A]B"_s));
}

TEST(SettingsFileTest, ALenientReadKeepsEveryGoodLineAndListsTheBadOnes)
{
    const QByteArray header = "; Orvel-Tools settings, format 1\n";
    const struct
    {
        const char *name;
        QByteArray data;
        // Each kept entry as section/key=value, in the order the parsed sections and entries are
        // iterated.
        QStringList kept; // "section/key=value"
        QList<int> badLines;
    } cases[] = {
        {"line without equals",
         header + "[A]\nk1=1\njust text\nk2=2\n",
         {u"A/k1=1"_s, u"A/k2=2"_s},
         {4}},
        {"bad escape", header + "[A]\nk1=\\q\nk2=2\n", {u"A/k2=2"_s}, {3}},
        {"setting before a section", header + "k0=0\n[A]\nk1=1\n", {u"A/k1=1"_s}, {2}},
        // Below a section name that cannot be read, nobody knows where a setting belongs.
        {"unclosed section",
         header + "[A]\nk1=1\n[B\nk2=2\n[C]\nk3=3\n",
         {u"A/k1=1"_s, u"C/k3=3"_s},
         {4, 5}},
        // A line that is not UTF-8 is one bad line, not a damaged file.
        {"a setting not UTF-8",
         header + "[A]\nk1=1\nk2=\xff\xfe\nk3=3\n",
         {u"A/k1=1"_s, u"A/k3=3"_s},
         {4}},
        {"a section name not UTF-8",
         header + "[A]\nk1=1\n[B\xc3]\nk2=2\n[C]\nk3=3\n",
         {u"A/k1=1"_s, u"C/k3=3"_s},
         {4, 5}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto parsed = SettingsFile::parseKeepingGoodLines(row.data);
        ASSERT_TRUE(parsed.ok());
        QStringList kept;
        for (const auto &[folded, section] : parsed->file.sections()) {
            for (const auto &[foldedKey, entry] : section.entries)
                kept << section.name + u'/' + entry.key + u'=' + entry.value;
        }
        EXPECT_EQ(kept, row.kept);
        QList<int> bad;
        for (const SettingsFile::BadLine &line : parsed->badLines)
            bad << line.number;
        EXPECT_EQ(bad, row.badLines);
    }
    // A file that is not this format at all is still refused as a whole.
    EXPECT_FALSE(SettingsFile::parseKeepingGoodLines("[A]\nk=v\n").ok());
    // A single byte before the header is enough to refuse the input.
    EXPECT_FALSE(SettingsFile::parseKeepingGoodLines("\xff" + header + "[A]\nk=v\n").ok());
}
