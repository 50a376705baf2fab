/*
 * Checks RegRead against registry export files that the fixture writes into a temporary folder and
 * installs as the LocalMachine source. A ScriptedErrorReporter collects reports, so each test can
 * check whether a read was reported. TearDown clears the source and releases the reporter so that
 * no test reads another test's file.
 */
#include "core/errorreporter.h"
#include "core/registry.h"
#include "core/registryfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

const QString SettingsKeyPath = u"SOFTWARE\\Orvel-Tools\\Quillmend\\Settings"_s;

class RegistryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        mReporter = std::make_shared<ScriptedErrorReporter>();
        ErrorReporting::set(mReporter);
    }
    void TearDown() override
    {
        // Without this, the next test would still read this test's machine.reg through the shared
        // source.
        Registry::setSource(RegistryRoot::LocalMachine, nullptr);
        ErrorReporting::release();
    }

    // Truncates before writing, so a second call replaces the content. It then installs a new
    // RegistryFile whose root is named HKEY_LOCAL_MACHINE, matching the section headers the tests
    // write.
    void useMachineFile(const QByteArray &content)
    {
        QFile file(mDir.filePath(u"machine.reg"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        Registry::setSource(
            RegistryRoot::LocalMachine,
            std::make_shared<RegistryFile>(file.fileName(), u"HKEY_LOCAL_MACHINE"_s));
    }

    QTemporaryDir mDir;
    std::shared_ptr<ScriptedErrorReporter> mReporter;
};

// Writes each character as two hex bytes, low byte first, joined by commas, which is the form a
// hex(1) value takes: "On" becomes 4f,00,6e,00.
QByteArray utf16Hex(const QString &text)
{
    QStringList bytes;
    for (const QChar c : text)
        bytes << u"%1,%2"_s.arg(uint(c.unicode() & 0xff), 2, 16, QChar(u'0'))
                     .arg(uint(c.unicode() >> 8), 2, 16, QChar(u'0'));
    return bytes.join(u',').toLatin1();
}

} // namespace

TEST_F(RegistryFixture, ValuesReadAsTextByTheirType)
{
    // A value of 254 characters reads back whole while one of 255 reads as empty, so the length
    // limit sits between them.
    const QByteArray chars254(254, 'x');
    const QByteArray chars255(255, 'x');
    useMachineFile("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvel-Tools\\Quillmend\\Settings]\n"
                   "\"InstallPath\"=\"/usr/share/quillmend\"\n"
                   "\"Quoted\"=\"say \\\"hi\\\" \\\\ bye\"\n"
                   "\"Max\"=\"" +
                   chars254 +
                   "\"\n"
                   "\"TooLong\"=\"" +
                   chars255 +
                   "\"\n"
                   "\"WithNul\"=hex(1):" +
                   utf16Hex(u"On"_s + QChar(u'\0') + u"Off"_s) +
                   "\n"
                   "\"Blob\"=hex:41,42,\\\n  43\n"
                   "\"Count\"=dword:0000001f\n"
                   "\"Negative\"=dword:ffffffff\n"
                   "\"LittleEndian\"=hex(4):2a,00,00,00\n"
                   "\"Expand\"=hex(2):25,00,00,00\n"
                   "\"Empty\"=\"\"\n");
    // Beyond plain strings: a hex(1) value is cut at its first NUL, and a hex value split by a
    // trailing backslash is joined before reading. Dwords read as signed decimal, so ffffffff
    // gives -1. A hex(4) value is little-endian, so 2a,00,00,00 gives 42. A hex(2) value reads as
    // empty.
    const struct
    {
        const char *name;
        QString value;
        QString expected;
    } cases[] = {
        {"string", u"InstallPath"_s, u"/usr/share/quillmend"_s},
        {"name in other case", u"installpath"_s, u"/usr/share/quillmend"_s},
        {"escapes", u"Quoted"_s, u"say \"hi\" \\ bye"_s},
        {"254 characters", u"Max"_s, QString::fromLatin1(chars254)},
        {"255 characters", u"TooLong"_s, QString()},
        {"cut at NUL", u"WithNul"_s, u"On"_s},
        {"byte string", u"Blob"_s, u"ABC"_s},
        {"number", u"Count"_s, u"31"_s},
        {"negative number", u"Negative"_s, u"-1"_s},
        {"number as bytes", u"LittleEndian"_s, u"42"_s},
        {"other type", u"Expand"_s, QString()},
        {"empty string", u"Empty"_s, QString()},
        {"missing value", u"Nothing"_s, QString()},
    };
    for (const auto &row : cases)
        EXPECT_EQ(RegRead(RegistryRoot::LocalMachine, SettingsKeyPath, row.value), row.expected)
            << row.name;
    // The key path matches without regard to case, just like the value name.
    EXPECT_EQ(RegRead(RegistryRoot::LocalMachine, u"software\\orvel-tools\\quillmend\\settings"_s,
                      u"InstallPath"_s),
              u"/usr/share/quillmend"_s);
    EXPECT_TRUE(
        RegRead(RegistryRoot::LocalMachine, u"SOFTWARE\\Other"_s, u"InstallPath"_s).isEmpty());
    // Unknown types, over-long values and missing keys are not reported; they are only returned
    // empty.
    EXPECT_TRUE(mReporter->reports().isEmpty());
}

TEST_F(RegistryFixture, AMissingFileOrRootReadsAsEmptyWithoutAReport)
{
    // A file that does not exist and a root with no source both read as empty, and neither counts
    // as damage.
    Registry::setSource(
        RegistryRoot::LocalMachine,
        std::make_shared<RegistryFile>(mDir.filePath(u"absent.reg"_s), u"HKEY_LOCAL_MACHINE"_s));
    EXPECT_TRUE(RegRead(RegistryRoot::LocalMachine, SettingsKeyPath, u"Language"_s).isEmpty());
    Registry::setSource(RegistryRoot::CurrentUser, nullptr);
    EXPECT_TRUE(RegRead(RegistryRoot::CurrentUser, u"Software"_s, u"MasterList"_s).isEmpty());
    EXPECT_TRUE(mReporter->reports().isEmpty());
}

TEST_F(RegistryFixture, ADamagedFileIsReportedAndReadsAsEmpty)
{
    // A value name without quotes makes the file damaged. The read gives empty, and the single
    // report names the file in its description.
    useMachineFile("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvel-Tools\\Quillmend\\Settings]\n"
                   "Language=German\n");
    EXPECT_TRUE(RegRead(RegistryRoot::LocalMachine, SettingsKeyPath, u"Language"_s).isEmpty());
    ASSERT_EQ(mReporter->reports().size(), 1);
    EXPECT_EQ(mReporter->reports().first().source, u"basAPIRegistry.RegRead"_s);
    EXPECT_TRUE(mReporter->reports().first().description.contains(u"machine.reg"_s));
}

TEST_F(RegistryFixture, AChangedFileIsReadAgain)
{
    useMachineFile("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvel-Tools\\Quillmend\\Settings]\n"
                   "\"Language\"=\"German\"\n");
    EXPECT_EQ(RegRead(RegistryRoot::LocalMachine, SettingsKeyPath, u"Language"_s), u"German"_s);
    // Each call rewrites the file and installs a fresh source, and the next read returns the new
    // value.
    useMachineFile("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvel-Tools\\Quillmend\\Settings]\n"
                   "\"Language\"=\"English\"\n\"MenuBar\"=\"False\"\n");
    EXPECT_EQ(RegRead(RegistryRoot::LocalMachine, SettingsKeyPath, u"Language"_s), u"English"_s);
}
