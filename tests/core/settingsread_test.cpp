#include "core/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

// A settings file that is there but cannot be read ends a write as a read failure: the
// write is not made, the file is left as it is, and the failure does not pass for one of
// writing (the user is to look at the file's permissions, not at the free space).
class SettingsReadFailureTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }

    [[nodiscard]] QString settingsPath() const { return mDir.filePath(u"settings.conf"_s); }

    void expectReadFailure(const Status &written) const
    {
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().kind, ErrorKind::ReadFailed);
        EXPECT_TRUE(written.error().description.startsWith(u"Cannot read the settings file "_s +
                                                           settingsPath()))
            << written.error().description.toStdString();
    }

    QTemporaryDir mDir;
};

} // namespace

TEST_F(SettingsReadFailureTest, AFolderWhereTheFileShouldBeIsAReadFailure)
{
    ASSERT_TRUE(QDir().mkpath(settingsPath()));
    SettingsStore store(settingsPath());

    expectReadFailure(store.setValue(u"Quillmend"_s, u"Temp"_s, u"Runs"_s, u"3"_s));
    EXPECT_TRUE(QFileInfo(settingsPath()).isDir());
    EXPECT_TRUE(QDir(settingsPath()).isEmpty());
    EXPECT_EQ(store.value(u"Quillmend"_s, u"Temp"_s, u"Runs"_s), std::nullopt);
}

TEST_F(SettingsReadFailureTest, AFileWithoutReadPermissionIsAReadFailure)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 000; the folder case covers a read failure";
    const QByteArray content = "[Quillmend\\Temp]\nRuns=2\n";
    {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }
    ASSERT_TRUE(QFile::setPermissions(settingsPath(), QFileDevice::Permissions()));
    SettingsStore store(settingsPath());

    expectReadFailure(store.setValue(u"Quillmend"_s, u"Temp"_s, u"Runs"_s, u"3"_s));
    ASSERT_TRUE(QFile::setPermissions(settingsPath(), QFileDevice::ReadOwner));
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
}
