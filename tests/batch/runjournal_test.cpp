// A real run of the run driver keeps its journal in the store it changes: one entry for each
// contact it saved, written with the save, so that a failure of either leaves neither.
#include "folderrunfixture.h"

#include "store/journal/runhistory.h"
#include "store/journal/runundo.h"
#include "store/journal/storerunjournal.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace quillmend;
using namespace quillmend::host;
using namespace Qt::StringLiterals;

namespace {

constexpr int Contacts = 80;

// Filed by a wrong name as long as the right one, so that a run rewrites each contact in its
// place: the store grows only by what the journal adds.
QString wrongFileAs(int index)
{
    return u"Xuster%1, Anna"_s.arg(index, 3, 10, QChar(u'0'));
}
QString rightFileAs(int index)
{
    return u"Muster%1, Anna"_s.arg(index, 3, 10, QChar(u'0'));
}

class JournaledRunTest : public FolderRunFixture
{
protected:
    void SetUp() override
    {
        FolderRunFixture::SetUp();
        startWithContacts(
            Contacts, [](int i) { return u"Muster%1"_s.arg(i, 3, 10, QChar(u'0')); }, wrongFileAs);
        mJournal.emplace(*mApplication->session());
        mDriver->keepJournal(*mJournal);
    }
    void TearDown() override
    {
        mDriver.reset();
        mJournal.reset();
        FolderRunFixture::TearDown();
    }

    QList<store::RunListing> runs() const
    {
        auto listed = store::RunHistory::list(*mApplication->session());
        EXPECT_TRUE(listed.ok());
        return listed.valueOr({});
    }

    // How many contacts another process finds filed anew; each is either that or as before.
    int storedAsChanged()
    {
        auto other = store::StoreApplication::open(profileDir());
        EXPECT_TRUE(other.ok());
        if (!other)
            return -1;
        const FolderPtr folder =
            (*other)->Session().value()->GetFolderFromID(mFolder->EntryID().value()).value();
        int changed = 0;
        int index = 0;
        EXPECT_TRUE(forEachItem(*folder->Items().value(), [&](const ItemPtr &item) {
                        const QString fileAs =
                            std::dynamic_pointer_cast<ContactItem>(item)->FileAs().value();
                        EXPECT_TRUE(fileAs == rightFileAs(index) || fileAs == wrongFileAs(index))
                            << qPrintable(fileAs);
                        changed += fileAs == rightFileAs(index) ? 1 : 0;
                        ++index;
                        return true;
                    }).ok());
        return changed;
    }

    std::optional<store::StoreRunJournal> mJournal;
};

} // namespace

TEST_F(JournaledRunTest, ARealRunJournalsEveryContactItChangedAndAPreviewNothing)
{
    mDriver->CommandButtonPreview_Click({});
    ASSERT_EQ(mDriver->lastOutcome(), RunDriver::Outcome::Finished);
    EXPECT_EQ(mDriver->lastRun().contactsChanged, Contacts);
    EXPECT_TRUE(runs().isEmpty());

    mDriver->CommandButtonRun_Click({});

    ASSERT_EQ(mDriver->lastOutcome(), RunDriver::Outcome::Finished);
    ASSERT_EQ(mDriver->lastRun().contactsChanged, Contacts);
    const QList<store::RunListing> listed = runs();
    ASSERT_EQ(listed.size(), 1);
    const store::RunHeader &header = listed.first().header;
    EXPECT_EQ(header.contacts, Contacts);
    EXPECT_EQ(header.scope, u"Folder"_s);
    EXPECT_EQ(header.end, RunEnd::Finished);
    const QJsonObject settings = QJsonDocument::fromJson(header.settings.toUtf8()).object();
    EXPECT_EQ(settings.value(u"Settings/CheckBoxFileAs"_s).toString(), u"True"_s);
    EXPECT_EQ(settings.value(u"Settings/CheckBoxAssignNames"_s).toString(), u"False"_s);
    EXPECT_FALSE(settings.contains(u"General/frmChange"_s)) << "window states are no settings";
    EXPECT_EQ(storedAsChanged(), Contacts);

    const auto undone = store::RunUndo(*mApplication->session()).undo(header.id, false);
    ASSERT_TRUE(undone.ok());
    EXPECT_EQ(undone->restored, Contacts);
    EXPECT_TRUE(undone->kept.isEmpty());
    EXPECT_EQ(storedAsChanged(), 0);
}

TEST_F(JournaledRunTest, AJournalThatFillsTheDiskStopsTheRunAsAFailedSaveDoes)
{
    // Each contact is rewritten in its place; only the journal needs new pages.
    fillStoreUpTo(2);

    mDriver->CommandButtonRun_Click({});

    EXPECT_EQ(mDriver->lastOutcome(), RunDriver::Outcome::Failed);
    ASSERT_TRUE(mDriver->failure().has_value());
    const QString why = mDriver->failure()->description;
    EXPECT_TRUE(why.contains(u"could not be saved"_s)) << qPrintable(why);
    EXPECT_TRUE(why.contains(u"database or disk is full"_s)) << qPrintable(why);
    const RunSummary &run = mDriver->lastRun();
    EXPECT_GT(run.contactsChanged, 0) << "the store had room for a few entries";
    EXPECT_LT(run.contactsChanged, Contacts);
    // Journal and store agree: every stored change has its entry, and nothing more.
    EXPECT_EQ(storedAsChanged(), run.contactsChanged);
    const QList<store::RunListing> listed = runs();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().header.contacts, run.contactsChanged);
    EXPECT_EQ(listed.first().header.end, RunEnd::Failed);
}

TEST_F(JournaledRunTest, ARunWhoseJournalCannotStartChangesNothing)
{
    ASSERT_TRUE(database().execute(u"PRAGMA query_only = 1"_s).ok());

    mDriver->CommandButtonRun_Click({});

    EXPECT_EQ(mDriver->lastOutcome(), RunDriver::Outcome::Failed);
    ASSERT_TRUE(mDriver->failure().has_value());
    EXPECT_TRUE(mDriver->failure()->description.contains(u"journal"_s))
        << qPrintable(mDriver->failure()->description);
    EXPECT_EQ(mDriver->lastRun().contactsChanged, 0);
    EXPECT_FALSE(mMainDialog.isLocked());
    ASSERT_TRUE(database().execute(u"PRAGMA query_only = 0"_s).ok());
    EXPECT_EQ(storedAsChanged(), 0);
    EXPECT_TRUE(runs().isEmpty());
}
