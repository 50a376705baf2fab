/*
 * Tests the path helpers and the version reader. GetFileName takes the text after the last slash.
 * GetProgramFolder reads the install path from the machine registry values and normalises it. The
 * application data folder is resolved from XDG_DATA_HOME or HOME and created on request, with a
 * localised error dialog when neither gives a path. GetFileVersion scans a file's bytes for the
 * version resource marker.
 */
#include "core/dialogservice.h"
#include "core/filelocations.h"
#include "core/fileversion.h"
#include "tests/ui/machinevaluesfixture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quillmend;
using namespace quillmend::testing;
using namespace Qt::StringLiterals;

namespace {

// Writes the given bytes to a new file in the temporary folder and returns its path. An open
// failure is recorded as a test failure, but the path is still returned.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

} // namespace

TEST(FileLocationsTest, FileNameIsThePartAfterTheLastSlash)
{
    EXPECT_EQ(GetFileName(u"/usr/share/quillmend/Quillmend.so"_s), u"Quillmend.so"_s);
    // A trailing slash leaves nothing after it, so the result is empty.
    EXPECT_EQ(GetFileName(u"/usr/share/quillmend/"_s), u""_s);
    // A name without any slash also gives an empty result, not the whole string.
    EXPECT_EQ(GetFileName(u"Quillmend.so"_s), u""_s);
}

// The folder is returned with exactly one trailing slash, whether or not the stored path had one.
// A path that does not exist, or no InstallPath value at all, gives an empty result.
TEST(FileLocationsTest, ProgramFolderComesFromTheInstallPath)
{
    QTemporaryDir program;
    {
        MachineValues values(program.path());
        EXPECT_EQ(GetProgramFolder(), program.path() + u'/');
    }
    {
        MachineValues values(program.path() + u'/');
        EXPECT_EQ(GetProgramFolder(), program.path() + u'/');
    }
    {
        MachineValues values(program.filePath(u"gone"_s));
        EXPECT_EQ(GetProgramFolder(), u""_s);
    }
    {
        MachineValues values{QString()};
        EXPECT_EQ(GetProgramFolder(), u""_s);
    }
}

TEST(FileLocationsTest, DataFolderIsCreatedBelowTheApplicationDataFolder)
{
    QTemporaryDir dataHome;
    ScopedEnvironment xdg("XDG_DATA_HOME", dataHome.path().toUtf8());
    const QString expected = dataHome.path() + u"/Orvel-Tools/Quillmend/"_s;

    EXPECT_EQ(GetSpecialFolder(SpecialFolder::AppData), dataHome.path() + u'/');
    // With the first argument true, the path is only computed: the Orvel-Tools folder is still
    // absent afterwards.
    EXPECT_EQ(GetAppDataFolder(true, u"German"_s), expected);
    EXPECT_FALSE(QFileInfo::exists(dataHome.filePath(u"Orvel-Tools"_s)));
    // With false, the same path is returned and the folder is created on disk.
    EXPECT_EQ(GetAppDataFolder(false, u"German"_s), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
}

TEST(FileLocationsTest, AMissingApplicationDataFolderIsMadeToo)
{
    QTemporaryDir home;
    const QString dataHome = home.filePath(u".local/share"_s);
    ScopedEnvironment xdg("XDG_DATA_HOME", dataHome.toUtf8());
    // Missing parents are created too, down from a data home that does not exist yet.
    EXPECT_EQ(GetAppDataFolder(false, u"English"_s), dataHome + u"/Orvel-Tools/Quillmend/"_s);
    EXPECT_TRUE(QFileInfo(dataHome + u"/Orvel-Tools/Quillmend"_s).isDir());
}

TEST(FileLocationsTest, DataFolderFallsBackToTheHomeFolder)
{
    QTemporaryDir home;
    // A relative XDG_DATA_HOME is ignored, and the lookup falls back to HOME followed by
    // /.local/share.
    ScopedEnvironment xdg("XDG_DATA_HOME", "relative/is/ignored");
    ScopedEnvironment homeVariable("HOME", home.path().toUtf8());
    EXPECT_EQ(GetSpecialFolder(SpecialFolder::AppData), home.path() + u"/.local/share/"_s);
    EXPECT_EQ(GetSpecialFolder(SpecialFolder::Home), home.path() + u'/');
}

TEST(FileLocationsTest, AnUnknownApplicationDataFolderIsReported)
{
    // Both variables are unset, so no folder can be resolved. Each language then gets an empty
    // result and exactly one error dialog titled Quillmend.
    ScopedEnvironment xdg("XDG_DATA_HOME", QByteArray());
    ScopedEnvironment home("HOME", QByteArray());
    for (const auto &[language, text] :
         {std::pair{u"German"_s, u"Fehler beim Ermitteln des Ordners \"Anwendungsdaten\"."_s},
          std::pair{u"English"_s, u"Error while retrieving folder \"Application Data\"."_s}}) {
        auto dialogs = std::make_shared<ScriptedDialogService>();
        Dialogs::set(dialogs);
        EXPECT_EQ(GetAppDataFolder(false, language), u""_s);
        ASSERT_EQ(dialogs->requests().size(), 1);
        EXPECT_EQ(dialogs->requests().first().text, text);
        EXPECT_EQ(dialogs->requests().first().title, u"Quillmend"_s);
        EXPECT_EQ(dialogs->requests().first().icon, MessageIcon::Error);
    }
    // Removes the scripted service so later tests do not record into it.
    Dialogs::set(nullptr);
}

TEST(FileVersionTest, ReadsMajorMinorAndRevision)
{
    QTemporaryDir dir;
    struct Row
    {
        const char *name;
        QByteArray content;
        QString expected;
    };
    // A marker not followed by digits is passed over and the next one is used. Each field is read
    // as a signed 16-bit value, so 65535 becomes -1 and 40000 becomes 40000 - 65536 = -25536. With
    // no marker, or only three fields, the result is "0.0.0".
    const Row rows[] = {
        {"version resource",
         QByteArray("\x7f"
                    "ELF...") +
             VersionResourceMarker + "2.1.5.37" + '\0',
         u"2.1.37"_s},
        {"bare marker before the real one",
         QByteArray(VersionResourceMarker) + '\0' + "xx" + VersionResourceMarker + "1.4.0.2",
         u"1.4.2"_s},
        {"numbers are signed 16-bit", QByteArray(VersionResourceMarker) + "1.65535.0.40000",
         u"1.-1.-25536"_s},
        {"no version resource", "just bytes", u"0.0.0"_s},
        {"incomplete version", QByteArray(VersionResourceMarker) + "1.2.3", u"0.0.0"_s},
    };
    for (const Row &row : rows) {
        const QString path = writeFile(dir, QString::fromLatin1(row.name), row.content);
        EXPECT_EQ(GetFileVersion(path), row.expected) << row.name;
    }
    // A file that cannot be read also yields "0.0.0".
    EXPECT_EQ(GetFileVersion(dir.filePath(u"missing"_s)), u"0.0.0"_s);
}

// Embeds a version resource into this test binary itself.
QUILLMEND_VERSION_RESOURCE("3.2.1.9");

TEST(FileVersionTest, AProgramCarriesTheVersionItEmbeds)
{
    EXPECT_EQ(GetFileVersion(u"/proc/self/exe"_s), u"3.2.9"_s);
}
