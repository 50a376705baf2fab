// A real run over a large store, by the command line as a user starts it: the store's
// write-ahead log stays within a fixed bound however many contacts the run saves.
#include "store/profile.h"
#include "store/sqlite/storefile.h"
#include "store/storesession.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../support/clienvironment.h"

#include <iostream>

#include <sys/stat.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

// Large enough that a log pinned by the walk grows by gigabytes. The sanitizer build runs
// several times slower, so there the store is smaller; it still outgrows the bound tenfold
// when the log is pinned.
#ifdef QUILLMEND_SANITIZED
constexpr int Contacts = 20'000;
#else
constexpr int Contacts = 200'000;
#endif

// The log is checkpointed at a thousand pages (4 MiB); one contact's save adds a few pages.
constexpr qint64 LogBound = 16 * 1024 * 1024;

qint64 sizeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_size) : 0;
}

class LargeStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }

    QProcessEnvironment environment() const { return testsupport::cliEnvironment(mDir); }

    int run(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QStringLiteral(QUILLMEND_CLI), arguments);
        EXPECT_TRUE(process.waitForFinished(120'000));
        return process.exitCode();
    }

    // Contacts whose File as is still empty and whose names are lower case, so that the run
    // changes and saves every one of them.
    void fill(const QString &profile)
    {
        auto session = store::StoreSession::open(profile);
        ASSERT_TRUE(session.ok()) << session.error().description.toStdString();
        store::StoreFile &file = (*session)->defaultStore();
        const auto folder = (*session)->defaultFolderRow(host::DefaultFolder::Contacts);
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(file.beginBulk().ok());
        for (int i = 0; i < Contacts; ++i) {
            store::ItemRecord record;
            record.folderId = folder->id;
            record.setValue(u"FirstName"_s, i % 2 ? u"hans"_s : u"maria"_s);
            record.setValue(u"LastName"_s, u"muster%1"_s.arg(i));
            record.setValue(u"Email1Address"_s, u"p%1@example.org"_s.arg(i));
            const Status saved = file.saveItem(record);
            ASSERT_TRUE(saved.ok()) << saved.error().description.toStdString();
        }
        const Status committed = file.endBulk();
        ASSERT_TRUE(committed.ok()) << committed.error().description.toStdString();
    }

    QTemporaryDir mDir;
};

} // namespace

TEST_F(LargeStoreTest, ARealRunKeepsTheLogWithinABoundWhateverTheStoresSize)
{
#ifdef QUILLMEND_SANITIZED
    std::cout << "sanitizer build: " << Contacts << " contacts instead of 200000\n";
#endif
    const QString profile = mDir.filePath(u"profile"_s);
    ASSERT_EQ(run({u"init"_s, u"--profile"_s, profile}), 0);
    {
        auto settings = store::Profile::load(profile);
        ASSERT_TRUE(settings.ok());
        settings->syncMode = u"normal"_s;
        ASSERT_TRUE(settings->save().ok());
    }
    QElapsedTimer timer;
    timer.start();
    fill(profile);
    if (HasFatalFailure())
        return;
    std::cout << "filled " << Contacts << " contacts in " << timer.elapsed() << " ms\n";
    for (const auto &[key, value] :
         {std::pair{u"CheckBoxFileAs"_s, u"True"_s}, std::pair{u"CheckBoxAskTitle"_s, u"False"_s}})
        ASSERT_EQ(
            run({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, u"Settings"_s, key, value}),
            0);
    ASSERT_EQ(run({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, u"Options"_s,
                   u"ShowBackupWarning"_s, u"False"_s}),
              0);

    const auto profileData = store::Profile::load(profile);
    ASSERT_TRUE(profileData.ok());
    const QString log = profileData->storePath(profileData->defaultStore) + u"-wal"_s;
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setStandardInputFile(QProcess::nullDevice());
    timer.restart();
    process.start(QStringLiteral(QUILLMEND_CLI),
                  {u"run"_s, u"--profile"_s, profile, u"--scope"_s, u"folder"_s});
    ASSERT_TRUE(process.waitForStarted());
    // The log's size is looked at every millisecond or so while the run goes on.
    qint64 largestLog = 0;
    while (!process.waitForFinished(1))
        largestLog = std::max(largestLog, sizeOf(log));
    std::cout << "run of " << Contacts << " contacts in " << timer.elapsed() << " ms; largest log "
              << largestLog << " bytes\n";
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(process.exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(errors.contains(u"Processed contacts: %1, changed: %1"_s.arg(Contacts)))
        << errors.toStdString();
    EXPECT_GT(largestLog, 0) << "the log was never seen";
    EXPECT_LE(largestLog, LogBound);
}
