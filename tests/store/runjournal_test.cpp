// The journal of real runs in the store files, and the undo that reads it.
#include "storefixture.h"

#include "store/journal/runhistory.h"
#include "store/journal/runundo.h"
#include "store/journal/storerunjournal.h"
#include "store/sqlite/runjournaltables.h"
#include "store/sqlite/sqlitedatabase.h"
#include "store/storesession.h"

#include "../support/fulldisk.h"

#include <QDir>
#include <QFileInfo>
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

    // Dereferences the application's session; every test here creates a profile in SetUp before
    // calling it.
    StoreSession &storeSession() const { return *mApplication->session(); }

    // Drops the application before deleting the profile directory and then creates a new profile,
    // so every pass starts with an empty journal and undo(0) can only find that pass's run.
    void createProfileAgain()
    {
        mApplication.reset();
        ASSERT_TRUE(QDir(profileDir()).removeRecursively());
        createProfile();
    }

    // File as is set by hand to "last, first" so that a later swap changes it. EXPECT is used here
    // instead of ASSERT because ASSERT may only be used in functions that return void.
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
        // Loads a new item object from the session by entry id instead of using the one the test
        // holds; the cast gives null if the item is not a contact.
        return std::dynamic_pointer_cast<ContactItem>(
            session()->GetItemFromID(contact->EntryID().value()).value());
    }

    // What a run does to a contact: its names swapped and filed anew.
    static void swapNames(const ContactItemPtr &contact)
    {
        // For example first "Muster" and last "Hans" become first "Hans" and last "Muster", filed
        // as "Muster, Hans".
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
        // Every save made between begin and end is journaled under this run's id.
        StoreRunJournal journal(storeSession());
        EXPECT_TRUE(journal.begin({u"Folder"_s, {{u"Settings/CheckBoxFileAs"_s, u"True"_s}}}).ok());
        for (const ContactItemPtr &contact : contacts)
            swapNames(contact);
        EXPECT_TRUE(journal.end(how).ok());
        return journal.runId();
    }

    QList<RunListing> runs() const
    {
        // A listing failure is reported and an empty list returned, so the caller's size checks
        // fail instead of reading an error.
        const Result<QList<RunListing>> listed = RunHistory::list(storeSession());
        EXPECT_TRUE(listed.ok()) << listed.error().description.toStdString();
        return listed.valueOr({});
    }

    // Every value of the contact as stored.
    QVariantMap storedValues(const ContactItemPtr &contact) const
    {
        // Reads the record straight from the store, so the values are what was saved; a record
        // that is gone gives an empty map.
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
    // A contact made during the run must not add a change row either.
    const ContactItemPtr added = savedContact(u"Neu"_s, u"Angelegt"_s);
    ASSERT_TRUE(journal.end(RunEnd::Finished).ok());
    // After the end the journal hears nothing more.
    ASSERT_TRUE(hans->setMiddleName(u"Later"_s).ok());
    ASSERT_TRUE(hans->Save().ok());

    const auto changes =
        RunJournalTables::changes(storeSession().defaultStore().database(), journal.runId(), 0, 10);
    ASSERT_TRUE(changes.ok());
    // Exactly one row: Hans's swap. The unchanged save, the new contact and the save after end
    // added none.
    ASSERT_EQ(changes->size(), 1);
    const RunChange &change = changes->first();
    EXPECT_EQ(change.entryId, hans->EntryID().value());
    // The key lists of a QVariantMap come out in ascending order. FullName is there because it is
    // composed from the swapped parts, and LastModificationTime because every save sets it.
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
    // Only the contact that has a change row counts; the new contact does not.
    EXPECT_EQ(listed.first().header.contacts, 1);
    EXPECT_EQ(listed.first().header.end, RunEnd::Finished);
    EXPECT_EQ(listed.first().effect(), RunEffect::InEffect);
    // The run's settings are kept as JSON text in the header.
    const QJsonObject settings =
        QJsonDocument::fromJson(listed.first().header.settings.toUtf8()).object();
    EXPECT_EQ(settings.value(u"Settings/CheckBoxFileAs"_s).toString(), u"True"_s);
}

TEST_F(RunJournalTest, ARunIsListedWithItsChangesInEveryStoreAndItsEnd)
{
    // A second store with its own contacts folder, so one run touches contacts in two stores.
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
        // Destroyed without end: its one save is still listed, and the run has no end at all.
        StoreRunJournal killed(storeSession());
        ASSERT_TRUE(killed.begin({u"Outlook"_s, {}}).ok());
        swapNames(here);
    }
    // Saves after the killed run's journal was dropped are no longer journaled.
    swapNames(here);

    reopen();
    const QList<RunListing> listed = runs();
    // Runs are listed in id order, and the ids follow one another: first, first + 1, first + 2.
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
    // force goes to undo unchanged; restored says whether the one contact is expected to be
    // restored, and kept gives the reason expected for leaving it alone.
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
        // Guards the test: the run must really have changed the stored values.
        ASSERT_NE(before, afterRun);
        switch (test.since) {
        case Since::Untouched:
            break;
        case Since::SavedAgain:
            // A property the run never touched, so the forced case can show that later changes
            // survive.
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

        // A run id of 0 is how these tests ask for the newest run in effect.
        const Result<UndoOutcome> outcome = RunUndo(storeSession()).undo(0, test.force);

        ASSERT_TRUE(outcome.ok()) << outcome.error().description.toStdString();
        EXPECT_FALSE(outcome->failure.has_value());
        EXPECT_EQ(outcome->undoneRun, run);
        EXPECT_EQ(outcome->restored, test.restored ? 1 : 0);
        ASSERT_EQ(outcome->kept.size(), test.kept ? 1 : 0);
        const QVariantMap now = storedValues(contact);
        // A contact left alone is reported with its reason and entry id, and its stored values
        // stay exactly as they were before the undo.
        if (test.kept) {
            EXPECT_EQ(outcome->kept.first().reason, *test.kept);
            EXPECT_EQ(outcome->kept.first().entryId, contact->EntryID().value());
            EXPECT_EQ(now, beforeUndo);
            continue;
        }
        // Every stored value is compared, LastModificationTime included.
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

TEST_F(RunJournalTest, UndoTakesBackTheNewestRunInEffectAndRedoBringsItBack)
{
    // With an empty journal both undo and redo fail.
    EXPECT_FALSE(RunUndo(storeSession()).undo(0, false).ok()) << "no run yet";
    EXPECT_FALSE(RunUndo(storeSession()).redo(0, false).ok()) << "no run yet";
    const ContactItemPtr first = savedContact(u"Muster"_s, u"Hans"_s);
    const ContactItemPtr second = savedContact(u"Schmidt"_s, u"Anna"_s);
    const QVariantMap before = storedValues(first);
    const qint64 run = journaledRun({first, second});
    const QVariantMap afterRun = storedValues(first);
    const QVariantMap secondAfterRun = storedValues(second);
    EXPECT_FALSE(RunUndo(storeSession()).redo(run, false).ok()) << "never undone";
    // The same contact twice in one run: the undo goes back through both saves.
    {
        StoreRunJournal again(storeSession());
        ASSERT_TRUE(again.begin({u"Folder"_s, {}}).ok());
        // After two swaps the names and File as are the same as after the first run, so the
        // difference that ASSERT_NE needs must come from other stored values such as
        // LastModificationTime.
        swapNames(first);
        swapNames(first);
        ASSERT_TRUE(again.end(RunEnd::Finished).ok());
    }
    ASSERT_NE(storedValues(first), afterRun);

    const Result<UndoOutcome> undoLast = RunUndo(storeSession()).undo(0, false);
    ASSERT_TRUE(undoLast.ok());
    EXPECT_EQ(undoLast->undoneRun, run + 1);
    // One contact saved twice counts as two restores; the undo goes back through both saves.
    EXPECT_EQ(undoLast->restored, 2);
    EXPECT_EQ(storedValues(first), afterRun);

    // The newest run in effect is now the first one, not the undo just journaled.
    const Result<UndoOutcome> undo = RunUndo(storeSession()).undo(0, false);
    ASSERT_TRUE(undo.ok());
    EXPECT_EQ(undo->undoneRun, run);
    EXPECT_EQ(undo->restored, 2);
    EXPECT_EQ(storedValues(first), before);

    const Result<UndoOutcome> twice = RunUndo(storeSession()).undo(run, false);
    ASSERT_FALSE(twice.ok());
    // Undoing a run a second time fails, and the error names the undo that already took it back.
    EXPECT_TRUE(twice.error().description.contains(u"undone by the run %1"_s.arg(undo->undoRun)))
        << twice.error().description.toStdString();
    EXPECT_FALSE(RunUndo(storeSession()).undo(run + 99, false).ok());
    const Result<UndoOutcome> none = RunUndo(storeSession()).undo(0, false);
    ASSERT_FALSE(none.ok());
    EXPECT_TRUE(none.error().description.contains(u"every run was undone"_s));
    // An undo is no run to undo or redo: its run is.
    const Result<UndoOutcome> ofAnUndo = RunUndo(storeSession()).undo(undo->undoRun, false);
    ASSERT_FALSE(ofAnUndo.ok());
    EXPECT_TRUE(ofAnUndo.error().description.contains(u"redo %1"_s.arg(run)))
        << ofAnUndo.error().description.toStdString();
    EXPECT_FALSE(RunUndo(storeSession()).redo(undo->undoRun, false).ok());

    // A plain redo brings back the run undone last.
    const Result<UndoOutcome> redo = RunUndo(storeSession()).redo(0, false);
    ASSERT_TRUE(redo.ok()) << redo.error().description.toStdString();
    EXPECT_EQ(redo->undoneRun, run);
    EXPECT_EQ(redo->restored, 2);
    EXPECT_EQ(storedValues(first), afterRun);
    EXPECT_EQ(storedValues(second), secondAfterRun);
    EXPECT_FALSE(RunUndo(storeSession()).redo(run, false).ok()) << "in effect again";

    QList<RunListing> listed = runs();
    // Five runs: the first run, the twice-swap run, its undo, the first run's undo, and the redo.
    // The first run carries two actions, its undo and then its redo.
    ASSERT_EQ(listed.size(), 5);
    EXPECT_EQ(listed.at(0).effect(), RunEffect::InEffect);
    ASSERT_EQ(listed.at(0).actions.size(), 2);
    EXPECT_EQ(listed.at(0).lastAction()->id, redo->undoRun);
    EXPECT_EQ(listed.at(0).lastAction()->kind, RunKind::Redo);
    EXPECT_EQ(listed.at(1).effect(), RunEffect::Undone);
    EXPECT_EQ(listed.at(3).header.kind, RunKind::Undo);
    EXPECT_EQ(listed.at(3).header.undoes, run);
    EXPECT_EQ(listed.at(4).header.kind, RunKind::Redo);
    EXPECT_EQ(listed.at(4).header.undoes, run);

    // Undone, redone and undone again: the redo after it brings back only what that undo took.
    ASSERT_TRUE(RunUndo(storeSession()).undo(run, false).ok());
    EXPECT_EQ(storedValues(first), before);
    const Result<UndoOutcome> again = RunUndo(storeSession()).redo(run, false);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->restored, 2);
    EXPECT_EQ(storedValues(first), afterRun);
    listed = runs();
    EXPECT_EQ(listed.at(0).effect(), RunEffect::InEffect);
    EXPECT_EQ(RunHistory::newestInEffect(listed)->header.id, run);
}

TEST_F(RunJournalTest, AnUndoStoppedByAFullDiskLeavesTheRunPartlyUndoneAndTheNextOneFinishesIt)
{
    QList<ContactItemPtr> contacts;
    // Four hundred contacts, so the undo writes more than a 128 KiB limit lets through.
    for (int i = 0; i < 400; ++i)
        contacts.append(savedContact(u"Muster%1"_s.arg(i), u"Hans"_s));
    QList<QVariantMap> before;
    for (const ContactItemPtr &contact : contacts)
        before.append(storedValues(contact));
    const qint64 run = journaledRun(contacts);
    reopen();

    // With the log emptied, no file may grow past 128 KiB: the undo's log runs out of room
    // part of the way.
    ASSERT_TRUE(storeSession()
                    .defaultStore()
                    .database()
                    .execute(u"PRAGMA wal_checkpoint(TRUNCATE)"_s)
                    .ok());
    // Result must hold a value from the start; an error here makes an undo that never ran show up
    // as a failure.
    Result<UndoOutcome> stopped = Error{ErrorKind::OperationFailed, u"not undone yet"_s};
    {
        // Only the undo runs inside the block that holds FullDisk.
        FullDisk full(128 * 1024);
        ASSERT_TRUE(full.isFull());
        stopped = RunUndo(storeSession()).undo(0, false);
    }
    ASSERT_TRUE(stopped.ok()) << stopped.error().description.toStdString();
    // Running out of room is reported inside an ok outcome, through failure, and not as an error.
    ASSERT_TRUE(stopped->failure.has_value()) << "the disk never filled";
    EXPECT_GT(stopped->restored, 0);
    EXPECT_LT(stopped->restored, contacts.size());
    reopen();
    QList<RunListing> listed = runs();
    ASSERT_EQ(listed.size(), 2);
    // The run is partly undone and still counts as the newest run in effect.
    EXPECT_EQ(listed.first().effect(), RunEffect::PartlyUndone);
    EXPECT_EQ(RunHistory::newestInEffect(listed)->header.id, run);

    // The plain undo finishes it instead of taking the stopped undo back.
    const Result<UndoOutcome> finished = RunUndo(storeSession()).undo(0, false);
    ASSERT_TRUE(finished.ok()) << finished.error().description.toStdString();
    EXPECT_FALSE(finished->failure.has_value());
    EXPECT_EQ(finished->undoneRun, run);
    // The two undos together restore every one of the 400 contacts once.
    EXPECT_EQ(stopped->restored + finished->restored, contacts.size());
    for (int i = 0; i < contacts.size(); ++i)
        EXPECT_EQ(storedValues(reread(contacts.at(i))), before.at(i)) << i;
    listed = runs();
    EXPECT_EQ(listed.first().effect(), RunEffect::Undone);

    // A redo takes back both undos.
    const Result<UndoOutcome> redo = RunUndo(storeSession()).redo(0, false);
    ASSERT_TRUE(redo.ok());
    // One redo takes back the work of both undos.
    EXPECT_EQ(redo->restored, contacts.size());
    EXPECT_TRUE(redo->kept.isEmpty());
}

TEST_F(RunJournalTest, WhatARunDeletesIsJournaledWholeAndPutBackByTheUndo)
{
    const FolderPtr calendar = defaultFolder(DefaultFolder::Calendar);
    // Adds an appointment on 15 June 1980 at midnight with the given subject and returns its entry
    // id.
    const auto addEntry = [&](const FolderPtr &folder, const QString &subject) {
        auto entry =
            std::dynamic_pointer_cast<AppointmentItem>(folder->Items().value()->Add().value());
        EXPECT_TRUE(entry);
        EXPECT_TRUE(entry->setSubject(subject).ok());
        EXPECT_TRUE(entry->setStart(QDateTime(QDate(1980, 6, 15), QTime(0, 0))).ok());
        EXPECT_TRUE(entry->Save().ok());
        return entry->EntryID().value();
    };
    const QString moved = addEntry(calendar, u"Geburtstag von Muster Hans"_s);
    // One in Deleted Items already: deleting it there deletes it for good.
    const QString gone = addEntry(calendar, u"Jahrestag von Muster Hans"_s);
    // Moved to Deleted Items before the run, so the run's delete removes it for good.
    ASSERT_TRUE(session()->GetItemFromID(gone).value()->Delete().ok());
    const QString untouched = addEntry(calendar, u"Geburtstag von Eva"_s);
    const auto record = [&](const QString &entryId) {
        return storeSession().defaultStore().itemByEntryId(entryId).value();
    };
    const ItemRecord movedBefore = *record(moved);
    const ItemRecord goneBefore = *record(gone);

    StoreRunJournal journal(storeSession());
    ASSERT_TRUE(journal.begin({u"Folder"_s, {}}).ok());
    ASSERT_TRUE(session()->GetItemFromID(moved).value()->Delete().ok());
    ASSERT_TRUE(session()->GetItemFromID(gone).value()->Delete().ok());
    ASSERT_TRUE(journal.end(RunEnd::Finished).ok());
    ASSERT_NE(record(moved)->folderId, movedBefore.folderId);
    // The first item only changed folder; the second has no record left.
    ASSERT_FALSE(record(gone).has_value());
    // Deleted items are no contacts changed.
    EXPECT_EQ(runs().first().header.contacts, 0);

    reopen();
    const Result<UndoOutcome> undone = RunUndo(storeSession()).undo(0, false);
    ASSERT_TRUE(undone.ok()) << undone.error().description.toStdString();
    EXPECT_FALSE(undone->failure.has_value());
    // Both the moved item and the one deleted for good are put back.
    EXPECT_EQ(undone->itemsPutBack, 2);
    EXPECT_TRUE(undone->kept.isEmpty());
    for (const auto &[entryId, was] :
         {std::pair{moved, movedBefore}, std::pair{gone, goneBefore}}) {
        const std::optional<ItemRecord> now = record(entryId);
        ASSERT_TRUE(now.has_value()) << qPrintable(entryId);
        EXPECT_EQ(now->folderId, was.folderId);
        EXPECT_EQ(now->itemClass, was.itemClass);
        EXPECT_EQ(now->values(), was.values());
    }
    // Calendar holds the moved entry and the untouched one; the one deleted for good goes back to
    // Deleted Items.
    EXPECT_EQ(itemsOf(calendar).size(), 2);
    EXPECT_EQ(itemsOf(defaultFolder(DefaultFolder::DeletedItems)).size(), 1);
    // Found by its date again, as the clean-up finds it.
    EXPECT_EQ(storeSession()
                  .defaultStore()
                  .itemCount(record(moved)->folderId, QDateTime(QDate(1980, 6, 15), QTime(0, 0)))
                  .value(),
              2);
    EXPECT_TRUE(record(untouched).has_value());

    // The redo moves the entry the undo took out of Deleted Items back there.
    const Result<UndoOutcome> redone = RunUndo(storeSession()).redo(0, false);
    ASSERT_TRUE(redone.ok());
    // Only one item is counted, and the moved entry leaves its original folder again.
    EXPECT_EQ(redone->itemsPutBack, 1);
    EXPECT_NE(record(moved)->folderId, movedBefore.folderId);
}

TEST_F(RunJournalTest, ARunPrunesTheJournalsTheKeepingNoLongerCoversInItsOwnTransaction)
{
    const ContactItemPtr contact = savedContact(u"Muster"_s, u"Hans"_s);
    // Two runs, as the test name and the counts below bear out; the second field is a number of
    // days, as the age pruning with {20, 1} below shows.
    const JournalKeeping keepTwo{2, 90};
    const auto keptRun = [&] {
        StoreRunJournal journal(storeSession(), RunKind::Run, 0, keepTwo);
        EXPECT_TRUE(journal.begin({u"Folder"_s, {}}).ok());
        // As a run reads it: the undo before saved it since.
        swapNames(reread(contact));
        EXPECT_TRUE(journal.end(RunEnd::Finished).ok());
        return journal.runId();
    };
    const qint64 first = keptRun();
    // This undo is first + 1; it is pruned together with the run it undid.
    ASSERT_TRUE(RunUndo(storeSession()).undo(first, false).ok());
    const qint64 second = keptRun();
    QList<RunListing> listed = runs();
    ASSERT_EQ(listed.size(), 3) << "two runs and an undo are within the keeping";
    // Keeping two runs, the third run drops the first one and its undo; the undo was not counted
    // as a run.
    const qint64 third = keptRun();
    listed = runs();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.at(0).header.id, second);
    EXPECT_EQ(listed.at(1).header.id, third);
    // Counts the rows a table holds for one run id, straight from the database.
    const auto rows = [&](const QString &table, qint64 runId) {
        return storeSession()
            .defaultStore()
            .database()
            .scalar(u"SELECT count(*) FROM "_s + table + u" WHERE run_id = ?"_s, {runId})
            .value()
            .toInt();
    };
    EXPECT_EQ(rows(u"run_changes"_s, first), 0);
    EXPECT_EQ(rows(u"run_changes"_s, first + 1), 0) << "the undo goes with its run";
    EXPECT_EQ(rows(u"run_changes"_s, second), 1);
    // A pruned run can no longer be undone.
    EXPECT_FALSE(RunUndo(storeSession()).undo(first, false).ok());

    // By age: a run older than the days is dropped however few runs there are.
    const Result<PruneCount> aged =
        RunJournalTables::prune(storeSession().defaultStore().database(), JournalKeeping{20, 1},
                                QDateTime::currentDateTimeUtc().addDays(2), 0);
    ASSERT_TRUE(aged.ok());
    EXPECT_EQ(aged->runs, (QList<qint64>{second, third}));
    EXPECT_TRUE(runs().isEmpty());
}
