// The command line starts on Qt Core alone: the libraries its program file asks the loader
// for, as the file itself lists them. What talks to CardDAV servers is a module that only the
// commands needing a server load; without it they fail naming it, and the others work.
#include "store/profile.h"
#include "store/storesession.h"

#include "../support/clienvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace quillmend;

TEST(CliLibraries, TheCommandLineLoadsNeitherQtGuiNorDBusNorTheNetwork)
{
    const QString readelf = QStandardPaths::findExecutable(u"readelf"_s);
    if (readelf.isEmpty())
        GTEST_SKIP() << "readelf (binutils) is not installed";
    QProcess process;
    process.start(readelf, {u"--dynamic"_s, QStringLiteral(QUILLMEND_CLI)});
    ASSERT_TRUE(process.waitForFinished(30'000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString dynamic = QString::fromUtf8(process.readAllStandardOutput());
    ASSERT_TRUE(dynamic.contains(u"libQt6Core"_s)) << dynamic.toStdString();
    for (const QString &unwanted : {u"libQt6Gui"_s, u"libQt6DBus"_s, u"libQt6Widgets"_s,
                                    u"libQt6Network"_s, u"libqt6keychain"_s})
        EXPECT_FALSE(dynamic.contains(unwanted)) << unwanted.toStdString();
}

namespace {

using Outcome = quillmend::testsupport::CliOutcome;

// A copy of the program in a folder of its own, where no CardDAV module lies beside it, over
// a profile with one CardDAV account (whose server is never reached).
class CliWithoutModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        ASSERT_TRUE(QDir().mkpath(mDir.filePath(u"bin"_s)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLMEND_CLI), program()));
        ASSERT_TRUE(QFile::setPermissions(program(), QFile::ReadOwner | QFile::ExeOwner));

        auto session = store::StoreSession::create(profileDir(), {});
        ASSERT_TRUE(session) << session.error().description.toStdString();
        ASSERT_TRUE((*session)->addStore(u"Alice"_s));
        store::Profile profile = (*session)->profile();
        store::CardDavAccount account;
        account.store = profile.stores.last();
        account.url = u"http://127.0.0.1:9/dav/"_s;
        account.user = u"alice"_s;
        profile.cardDavAccounts.append(account);
        ASSERT_TRUE((*session)->saveProfile(profile));
    }

    [[nodiscard]] QString program() const { return mDir.filePath(u"bin/quillmend"_s); }
    [[nodiscard]] QString profileDir() const { return mDir.filePath(u"profile"_s); }

    Outcome run(const QStringList &arguments)
    {
        auto env = testsupport::cliEnvironment(mDir);
        env.insert(u"QUILLMEND_PROFILE"_s, profileDir());
        return testsupport::runToEnd(program(), arguments, env);
    }

    QTemporaryDir mDir;
};

} // namespace

TEST_F(CliWithoutModuleTest, CommandsThatNeedAServerNameTheMissingModule)
{
    const struct
    {
        const char *name;
        QStringList arguments;
    } cases[] = {
        {"sync", {u"sync"_s}},
        {"a real run syncs first", {u"run"_s, u"--scope"_s, u"store"_s, u"--answer"_s, u"skip"_s}},
        {"account add",
         {u"account"_s, u"add"_s, u"--url"_s, u"http://127.0.0.1:9/"_s, u"--user"_s, u"bob"_s,
          u"--password-stdin"_s}},
        // The password stays in the keyring unless the module removes it: nothing is removed.
        {"account remove", {u"account"_s, u"remove"_s, u"--store"_s, u"Alice"_s}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const Outcome outcome = run(row.arguments);
        EXPECT_EQ(outcome.exitCode, 1) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(u"quillmend_carddav.so"_s)) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(QDir(mDir.filePath(u"bin"_s)).absolutePath()))
            << outcome.err.toStdString();
    }
    const Outcome listed = run({u"account"_s, u"list"_s});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains(u"http://127.0.0.1:9/dav/"_s)) << listed.out.toStdString();
}

TEST_F(CliWithoutModuleTest, CommandsThatStayLocalWorkWithoutIt)
{
    const Outcome folders = run({u"folders"_s});
    EXPECT_EQ(folders.exitCode, 0) << folders.err.toStdString();
    EXPECT_TRUE(folders.out.contains(u"\\\\Alice\t0"_s)) << folders.out.toStdString();
    // A preview syncs first where it can; without the module it shows the caches as they are
    // and says why.
    const Outcome preview = run({u"preview"_s, u"--scope"_s, u"store"_s});
    EXPECT_EQ(preview.exitCode, 0) << preview.err.toStdString();
    EXPECT_TRUE(preview.err.contains(u"not synced before this preview"_s))
        << preview.err.toStdString();
    EXPECT_TRUE(preview.err.contains(u"without asking the server"_s)) << preview.err.toStdString();
}
