// The journal of real runs in the store files, and the undo that reads it.
#include "storefixture.h"

#include "store/runhistory.h"
#include "store/runjournaltables.h"
#include "store/runundo.h"
#include "store/storerunjournal.h"
#include "store/storesession.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

using namespace quillmend;
using namespace quillmend::host;
using namespace quillmend::store;
using namespace Qt::StringLiterals;

namespace {

class RunJournalTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        createProfile();
    }

    StoreSession &storeSession() const { return *mApplication->session(); }

    void createProfileAgain()
    {
        mApplication.reset();
        ASSERT_TRUE(QDir(profileDir()).removeRecursively());
        createProfile();
    }

    ContactItemPtr savedContact(const QString &first, const QString &last,
                                const FolderPtr &folder = {})
    {
        auto contact = newContact(folder);
        EXPECT_TRUE(contact->setFirstName(first).ok());
        EXPECT_TRUE(contact->setLastName(last).ok());
        EXPECT_TRUE(contact->setFileAs(last + u", "_s + first).ok());
        EXPECT_TRUE(contact->Save().ok());
        return contact;
    }

    // The contact as another reader finds it in the store now.
    ContactItemPtr reread(const ContactItemPtr &contact) const
    {
        return std::dynamic_pointer_cast<ContactItem>(
            session()->GetItemFromID(contact->EntryID().value()).value());
    }

    // What a run does to a contact: its names swapped and filed anew.
    static void swapNames(const ContactItemPtr &contact)
    {
        const QString first = contact->FirstName().value();
        const QString last = contact->LastName().value();
        ASSERT_TRUE(contact->setFirstName(last).ok());
        ASSERT_TRUE(contact->setLastName(first).ok());
        ASSERT_TRUE(contact->setFileAs(first + u", "_s + last).ok());
        ASSERT_TRUE(contact->Save().ok());
    }

    // A journaled run that swaps the names of each contact given.
    qint64 journaledRun(const QList<ContactItemPtr> &contacts, RunEnd how = RunEnd::Finished)
    {
        StoreRunJournal journal(storeSession());
        EXPECT_TRUE(journal.begin({u"Folder"_s, {{u"Settings/CheckBoxFileAs"_s, u"True"_s}}}).ok());
        for (const ContactItemPtr &contact : contacts)
            swapNames(contact);
        EXPECT_TRUE(journal.end(how).ok());
        return journal.runId();
    }

    QList<RunListing> runs() const
    {
        const Result<QList<RunListing>> listed = RunHistory::list(storeSession());
        EXPECT_TRUE(listed.ok()) << listed.error().description.toStdString();
        return listed.valueOr({});
    }

    // Every value of the contact as stored.
    QVariantMap storedValues(const ContactItemPtr &contact) const
    {
        const auto record =
            storeSession().defaultStore().itemByEntryId(contact->EntryID().value()).value();
        return record ? record->values() : QVariantMap();
    }
};

} // namespace

TEST_F(RunJournalTest, AJournaledSaveKeepsTheOldAndNewValueOfEachPropertyItChanged)
{
    const ContactItemPtr hans = savedContact(u"Muster"_s, u"Hans"_s);
    const ContactItemPtr untouched = savedContact(u"Anna"_s, u"Schmidt"_s);
    const QVariantMap before = storedValues(hans);

    StoreRunJournal journal(storeSession());
    ASSERT_TRUE(journal.begin({u"Folder"_s, {{u"Settings/CheckBoxFileAs"_s, u"True"_s}}}).ok());
    swapNames(hans);
    // An unchanged contact is not saved; a new one has nothing to restore.
    ASSERT_TRUE(untouched->Save().ok());
    const ContactItemPtr added = savedContact(u"Neu"_s, u"Angelegt"_s);
    ASSERT_TRUE(journal.end(RunEnd::Finished).ok());
    // After the end the journal hears nothing more.
    ASSERT_TRUE(hans->setMiddleName(u"Later"_s).ok());
    ASSERT_TRUE(hans->Save().ok());

    const auto changes =
        RunJournalTables::changes(storeSession().defaultStore().database(), journal.runId(), 0, 10);
    ASSERT_TRUE(changes.ok());
    ASSERT_EQ(changes->size(), 1);
    const RunChange &change = changes->first();
    EXPECT_EQ(change.entryId, hans->EntryID().value());
    const QStringList written{u"FileAs"_s, u"FirstName"_s, u"FullName"_s, u"LastModificationTime"_s,
                              u"LastName"_s};
    EXPECT_EQ(change.oldValues.keys(), written);
    EXPECT_EQ(change.newValues.keys(), written);
    for (const QString &name : written)
        EXPECT_EQ(change.oldValues.value(name), before.value(name)) << qPrintable(name);
    EXPECT_EQ(change.oldValues.value(u"FirstName"_s).toString(), u"Muster"_s);
    EXPECT_EQ(change.newValues.value(u"FirstName"_s).toString(), u"Hans"_s);
    EXPECT_EQ(change.newValues.value(u"FileAs"_s).toString(), u"Muster, Hans"_s);

    const QList<RunListing> listed = runs();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().header.id, journal.runId());
    EXPECT_EQ(listed.first().header.scope, u"Folder"_s);
    EXPECT_EQ(listed.first().header.contacts, 1);
    EXPECT_EQ(listed.first().header.end, RunEnd::Finished);
    EXPECT_FALSE(listed.first().isUndone());
    const QJsonObject settings =
        QJsonDocument::fromJson(listed.first().header.settings.toUtf8()).object();
    EXPECT_EQ(settings.value(u"Settings/CheckBoxFileAs"_s).toString(), u"True"_s);
}

TEST_F(RunJournalTest, ARunIsListedWithItsChangesInEveryStoreAndItsEnd)
{
    const Result<FolderPtr> archiveTop = storeSession().addStore(u"Archiv"_s);
    ASSERT_TRUE(archiveTop.ok());
    const FolderPtr archive =
        (*archiveTop)->Folders().value()->Add(u"Kontakte"_s, ItemType::Contact).value();
    const ContactItemPtr here = savedContact(u"Muster"_s, u"Hans"_s);
    const ContactItemPtr there = savedContact(u"Schmidt"_s, u"Anna"_s, archive);

    const qint64 first = journaledRun({here, there});
    // A run that changed nothing is a run all the same; one without an end was killed.
    StoreRunJournal nothing(storeSession());
    ASSERT_TRUE(nothing.begin({u"Store"_s, {}}).ok());
    ASSERT_TRUE(nothing.end(RunEnd::Stopped).ok());
    {
        StoreRunJournal killed(storeSession());
        ASSERT_TRUE(killed.begin({u"Outlook"_s, {}}).ok());
        swapNames(here);
    }
    // Saves after the killed run's journal was dropped are no longer journaled.
    swapNames(here);

    reopen();
    const QList<RunListing> listed = runs();
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed.at(0).header.id, first);
    EXPECT_EQ(listed.at(0).header.contacts, 2);
    EXPECT_EQ(listed.at(1).header.id, first + 1);
    EXPECT_EQ(listed.at(1).header.contacts, 0);
    EXPECT_EQ(listed.at(1).header.end, RunEnd::Stopped);
    EXPECT_EQ(listed.at(2).header.id, first + 2);
    EXPECT_EQ(listed.at(2).header.contacts, 1);
    EXPECT_FALSE(listed.at(2).header.end.has_value());
}

TEST_F(RunJournalTest, AnUndoRestoresWhatTheRunOverwroteAndKeepsLaterChanges)
{
    enum class Since
    {
        Untouched,
        SavedAgain,
        Deleted,
    };
    struct Case
    {
        const char *name;
        Since since;
        bool force;
        bool restored;
        std::optional<KeptContact::Reason> kept;
    };
    const Case cases[] = {
        {"untouched since the run", Since::Untouched, false, true, std::nullopt},
        {"saved again since the run", Since::SavedAgain, false, false,
         KeptContact::Reason::ChangedSince},
        {"saved again, forced", Since::SavedAgain, true, true, std::nullopt},
        {"deleted since the run", Since::Deleted, false, false, KeptContact::Reason::Gone},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        createProfileAgain();
        const ContactItemPtr contact = savedContact(u"Muster"_s, u"Hans"_s);
        const QVariantMap before = storedValues(contact);
        const qint64 run = journaledRun({contact});
        const QVariantMap afterRun = storedValues(contact);
        ASSERT_NE(before, afterRun);
        switch (test.since) {
        case Since::Untouched:
            break;
        case Since::SavedAgain:
            ASSERT_TRUE(contact->setProperty(u"BusinessTelephoneNumber"_s, u"+49 30 1234"_s).ok());
            ASSERT_TRUE(contact->Save().ok());
            break;
        case Since::Deleted:
            // Out of Deleted Items too: gone for good.
            ASSERT_TRUE(reread(contact)->Delete().ok());
            ASSERT_TRUE(reread(contact)->Delete().ok());
            break;
        }
        const QVariantMap beforeUndo = storedValues(contact);
        // Times are kept to the millisecond: the undo's date must be able to follow the
        // later save's.
        QThread::msleep(2);

        const Result<UndoOutcome> outcome = RunUndo(storeSession()).undo(0, test.force);

        ASSERT_TRUE(outcome.ok()) << outcome.error().description.toStdString();
        EXPECT_FALSE(outcome->failure.has_value());
        EXPECT_EQ(outcome->undoneRun, run);
        EXPECT_EQ(outcome->restored, test.restored ? 1 : 0);
        ASSERT_EQ(outcome->kept.size(), test.kept ? 1 : 0);
        const QVariantMap now = storedValues(contact);
        if (test.kept) {
            EXPECT_EQ(outcome->kept.first().reason, *test.kept);
            EXPECT_EQ(outcome->kept.first().entryId, contact->EntryID().value());
            EXPECT_EQ(now, beforeUndo);
            continue;
        }
        if (test.since == Since::Untouched) {
            // As before the run, to the time of the last change.
            EXPECT_EQ(now, before);
            continue;
        }
        // Forced over a later change: the run's fields are back, the later change stays and
        // the contact is dated by the undo.
        EXPECT_EQ(now.value(u"FirstName"_s), before.value(u"FirstName"_s));
        EXPECT_EQ(now.value(u"FileAs"_s), before.value(u"FileAs"_s));
        EXPECT_EQ(now.value(u"BusinessTelephoneNumber"_s).toString(), u"+49 30 1234"_s);
        EXPECT_GT(now.value(u"LastModificationTime"_s).toDateTime(),
                  beforeUndo.value(u"LastModificationTime"_s).toDateTime());
    }
}

TEST_F(RunJournalTest, AnUndoIsARunOfItsOwnThatCanBeUndone)
{
    EXPECT_FALSE(RunUndo(storeSession()).undo(0, false).ok()) << "no run yet";
    const ContactItemPtr first = savedContact(u"Muster"_s, u"Hans"_s);
    const ContactItemPtr second = savedContact(u"Schmidt"_s, u"Anna"_s);
    const QVariantMap before = storedValues(first);
    const qint64 run = journaledRun({first, second});
    const QVariantMap afterRun = storedValues(first);
    const QVariantMap secondAfterRun = storedValues(second);
    // The same contact twice in one run: the undo goes back through both saves.
    {
        StoreRunJournal again(storeSession());
        ASSERT_TRUE(again.begin({u"Folder"_s, {}}).ok());
        swapNames(first);
        swapNames(first);
        ASSERT_TRUE(again.end(RunEnd::Finished).ok());
    }
    ASSERT_NE(storedValues(first), afterRun);

    const Result<UndoOutcome> undoLast = RunUndo(storeSession()).undo(0, false);
    ASSERT_TRUE(undoLast.ok());
    EXPECT_EQ(undoLast->undoneRun, run + 1);
    EXPECT_EQ(undoLast->restored, 2);
    EXPECT_EQ(storedValues(first), afterRun);

    const Result<UndoOutcome> undo = RunUndo(storeSession()).undo(run, false);
    ASSERT_TRUE(undo.ok());
    EXPECT_EQ(undo->restored, 2);
    EXPECT_EQ(storedValues(first), before);

    const Result<UndoOutcome> twice = RunUndo(storeSession()).undo(run, false);
    ASSERT_FALSE(twice.ok());
    EXPECT_TRUE(twice.error().description.contains(u"undone by the run %1"_s.arg(undo->undoRun)))
        << twice.error().description.toStdString();
    EXPECT_FALSE(RunUndo(storeSession()).undo(run + 99, false).ok());

    // The undo's own journal brings the run's changes back.
    const Result<UndoOutcome> redo = RunUndo(storeSession()).undo(undo->undoRun, false);
    ASSERT_TRUE(redo.ok());
    EXPECT_EQ(redo->restored, 2);
    EXPECT_EQ(storedValues(first), afterRun);
    EXPECT_EQ(storedValues(second), secondAfterRun);

    const QList<RunListing> listed = runs();
    ASSERT_EQ(listed.size(), 5);
    EXPECT_EQ(listed.at(0).undoneBy, undo->undoRun);
    EXPECT_EQ(listed.at(1).undoneBy, undoLast->undoRun);
    EXPECT_EQ(listed.at(3).header.kind, RunKind::Undo);
    EXPECT_EQ(listed.at(3).header.undoes, run);
    EXPECT_EQ(listed.at(3).undoneBy, redo->undoRun);
}
