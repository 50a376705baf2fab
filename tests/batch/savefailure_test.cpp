// A run whose store fills up: SQLite's page limit gives a genuine "database or disk is full"
// in the middle of the work pass.
#include "folderrunfixture.h"

#include "../support/fulldisk.h"

#include "batch/previewreport.h"

#include "engine/changecontact.h"

#include <QDir>

#include <optional>

using namespace quillmend;
using namespace quillmend::host;
using namespace Qt::StringLiterals;

namespace {

constexpr int Contacts = 120;

// Long names make each change outgrow the room left on its page, so that the store must grow.
QString lastName(int index)
{
    return u"Muster%1-"_s.arg(index) + QString(400, u'n');
}

class FullStoreFixture : public FolderRunFixture
{
protected:
    void SetUp() override
    {
        FolderRunFixture::SetUp();
        // Filed by nothing, as contacts that other programs wrote may be: the runs file them.
        startWithContacts(Contacts, lastName, [](int) { return QString(); });
    }

    // File as of every contact of the folder as another process reads it.
    QStringList storedFileAs()
    {
        auto other = store::StoreApplication::open(profileDir());
        EXPECT_TRUE(other.ok());
        if (!other)
            return {};
        const FolderPtr folder =
            (*other)->Session().value()->GetFolderFromID(mFolder->EntryID().value()).value();
        QStringList fileAs;
        EXPECT_TRUE(forEachItem(*folder->Items().value(), [&](const ItemPtr &item) {
                        fileAs << std::dynamic_pointer_cast<ContactItem>(item)->FileAs().value();
                        return true;
                    }).ok());
        return fileAs;
    }
};

} // namespace

TEST_F(FullStoreFixture, ARunStopsAtTheFirstFailedSaveAndCountsOnlyTheWrittenContacts)
{
    fillStoreUpTo(2);

    mDriver->CommandButtonRun_Click({});

    EXPECT_EQ(mDriver->lastOutcome(), RunDriver::Outcome::Failed);
    ASSERT_TRUE(mDriver->failure().has_value());
    const QString why = mDriver->failure()->description;
    EXPECT_TRUE(why.contains(u"\"Personal Folders\""_s)) << qPrintable(why);
    EXPECT_TRUE(why.contains(u"could not be saved"_s)) << qPrintable(why);
    EXPECT_TRUE(why.contains(u"database or disk is full"_s)) << qPrintable(why);
    // The reporter hears it once, from the work item, with the same words.
    ASSERT_EQ(mReporter->reports().size(), 1);
    EXPECT_EQ(mReporter->reports().first().source, u"basChange1.WorkItem"_s);
    EXPECT_EQ(mReporter->reports().first().description, why);

    const RunSummary &run = mDriver->lastRun();
    EXPECT_TRUE(run.stopRequested);
    EXPECT_GT(run.contactsChanged, 0) << "the store had room for a few saves";
    EXPECT_LT(run.contactsChanged, Contacts);
    // The failed contact was the last one visited.
    EXPECT_EQ(run.contactsVisited, run.contactsChanged + 1);
    EXPECT_FALSE(mMainDialog.isLocked());

    // Every contact is stored as it was or as changed, and only the counted ones changed.
    const QStringList fileAs = storedFileAs();
    ASSERT_EQ(fileAs.size(), Contacts);
    int changed = 0;
    for (int i = 0; i < Contacts; ++i) {
        const bool isNew = fileAs.at(i) == lastName(i) + u", Anna"_s;
        EXPECT_TRUE(isNew || fileAs.at(i).isEmpty()) << qPrintable(fileAs.at(i));
        changed += isNew ? 1 : 0;
    }
    EXPECT_EQ(changed, run.contactsChanged);
}

TEST_F(FullStoreFixture, TheContactWhoseSaveFailedIsNotTakenForWritten)
{
    auto contact = newContact(mFolder);
    ASSERT_TRUE(contact->setFirstName(u"Hans"_s).ok());
    ASSERT_TRUE(contact->setLastName(u"Müller"_s).ok());
    ASSERT_TRUE(contact->setFileAs(QString()).ok());
    ASSERT_TRUE(contact->Save().ok());
    set(Key::Preview, false);
    mRun.emplace(false);
    ASSERT_TRUE(mApplication->session()
                    ->defaultStore()
                    .database()
                    .execute(u"PRAGMA query_only = 1"_s)
                    .ok());

    const ContactChange change = changeInRun(contact, u"Personal Folders"_s);

    EXPECT_FALSE(change);
    ASSERT_TRUE(change.hasFailed());
    EXPECT_TRUE(change.failure().description.contains(u"readonly"_s))
        << qPrintable(change.failure().description);
    EXPECT_TRUE(mRun->counters().stopRequested);
    EXPECT_EQ(mRun->counters().contactsChanged, 0);
    // The change stays pending in memory and nothing of it reached the store.
    EXPECT_TRUE(contact->isDirty());
    EXPECT_EQ(contact->FileAs().value(), u"Müller, Hans"_s);
    EXPECT_TRUE(stored(contact).fileAs.isEmpty());
}

TEST_F(FullStoreFixture, APreviewWhoseReportCannotBeWrittenStopsUncounted)
{
    set(Key::Preview, true);
    mRun.emplace(true);
    // The report was never opened: every line written to it fails.
    auto contact = std::dynamic_pointer_cast<ContactItem>(itemsOf(mFolder).first());

    const ContactChange change =
        changeContactOfRun(contact, u"Personal Folders"_s, *mRun, storedSettings(), pipeline());

    ASSERT_TRUE(change.hasFailed());
    EXPECT_TRUE(change.failure().description.contains(u"preview report"_s))
        << qPrintable(change.failure().description);
    EXPECT_TRUE(mRun->counters().stopRequested);
    EXPECT_EQ(mRun->counters().contactsChanged, 0);
}

namespace {

// Hands the number of each previewed block to a step of the test.
class SteppingSink final : public ChangeBlockSink
{
public:
    explicit SteppingSink(std::function<void(int)> step)
        : mStep(std::move(step))
    {}
    Status add(const ChangeBlock &) override
    {
        mStep(++mBlocks);
        return {};
    }

private:
    std::function<void(int)> mStep;
    int mBlocks = 0;
};

} // namespace

// The report gathers blocks before it writes them. A disk that fills during a preview fails it,
// whether the write that finds it full comes in the middle of the run or with the report's
// close after the user cancelled.
TEST_F(FullStoreFixture, APreviewWhoseReportFillsTheDiskFailsAlsoWhenCancelled)
{
    const struct
    {
        const char *name;
        int cancelAtBlock;
    } cases[] = {{"runs on", 0}, {"cancelled", 3}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        std::optional<FullDisk> disk;
        SteppingSink sink([&](int block) {
            if (block == 1)
                disk.emplace();
            if (block == row.cancelAtBlock)
                mProgress.cancel();
        });
        mDriver.emplace(mSession, mMainDialog, mProgress, mViewer, mDir.filePath(u"reports"_s));
        mDriver->addPreviewSink(sink);

        mDriver->CommandButtonPreview_Click({});
        ASSERT_TRUE(disk.has_value());
        ASSERT_TRUE(disk->isFull());
        disk.reset();

        EXPECT_EQ(mDriver->lastOutcome(), RunDriver::Outcome::Failed);
        ASSERT_TRUE(mDriver->failure().has_value());
        EXPECT_TRUE(mDriver->failure()->description.contains(u"report"_s))
            << qPrintable(mDriver->failure()->description);
        EXPECT_LT(mDriver->lastRun().contactsChanged, Contacts);
    }
}

TEST_F(FullStoreFixture, ARunWhoseModeCannotBeStoredDoesNotStart)
{
    // The last run was a real one; the Preview button must not start another real run because
    // the settings cannot take its mode. A folder where the settings' lock file belongs lets
    // them be read but never written.
    set(Key::Preview, false);
    const QString lock = mDir.filePath(u"config/Orvel-Tools/settings.conf.lock"_s);
    ASSERT_TRUE(QFile::remove(lock));
    ASSERT_TRUE(QDir().mkpath(lock));

    mDriver->CommandButtonPreview_Click({});

    EXPECT_EQ(mDriver->lastOutcome(), RunDriver::Outcome::Failed);
    ASSERT_TRUE(mDriver->failure().has_value());
    EXPECT_TRUE(mDriver->failure()->description.contains(u"settings.conf"_s))
        << qPrintable(mDriver->failure()->description);
    ASSERT_EQ(mReporter->reports().size(), 1);
    EXPECT_EQ(mReporter->reports().first().source, u"frmChange.CommandButtonPreview_Click"_s);
    EXPECT_FALSE(mProgress.isOpen());
    EXPECT_FALSE(QDir(mDir.filePath(u"reports"_s)).exists());
    for (const QString &fileAs : storedFileAs())
        EXPECT_TRUE(fileAs.isEmpty()) << qPrintable(fileAs);
}
