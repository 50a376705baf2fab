// Real runs of the command line undone and redone: the cards exported before the run and
// after its undo are the same bytes, a contact changed in between keeps its change unless
// forced, a run killed half-way leaves a journal that undoes exactly what it changed, and an
// undo that was killed or ran out of disk is finished by the next plain undo.
#include "core/host/appointmentitem.h"
#include "core/host/contactitem.h"
#include "core/host/folder.h"
#include "core/host/item.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "store/sqlite/sqlitedatabase.h"
#include "store/storeapplication.h"
#include "store/storesession.h"

#include "../support/clienvironment.h"
#include "../support/fulldisk.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// Drives the command-line program as separate processes against a profile kept in a temporary
// directory, and checks undo, redo and journal pruning from outside. The fixture builds a book
// with `import` and `settings set`. Helpers then export the folder to a fresh directory each time,
// count the cards whose bytes differ, parse the `runs` listing, and read the journal table
// directly from the store files. Interruption tests stop a child with SIGKILL once the journal
// holds enough rows, or start it under a file-size limit, and expect the next plain undo to
// complete the job. The tests expect run numbers to start at 1 and rise with every run, undo and
// redo.
const QString Folder = u"Personal Folders/Book"_s;

using Outcome = quillmend::testsupport::CliOutcome;

// Fixture owning a temporary directory whose `profile` subdirectory is handed to every child
// process through the environment; a new fixture, and so a new directory, is made for each test.
class UndoTest : public ::testing::Test
{
protected:
    // Every helper writes under mDir, so a test cannot go on without it.
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }

    QString profile() const { return mDir.filePath(u"profile"_s); }

    // Stdin comes from the null device, so any read of input sees end of file at once. The caller
    // owns the returned process and must delete it.
    QProcess *start(const QStringList &arguments) const
    {
        auto *process = new QProcess;
        auto environment = quillmend::testsupport::cliEnvironment(mDir);
        environment.insert(u"QUILLMEND_PROFILE"_s, profile());
        process->setProcessEnvironment(environment);
        process->setStandardInputFile(QProcess::nullDevice());
        // The program path comes from a build-time definition; the check below only fails the
        // test, and a process that did not start is still returned.
        process->start(QStringLiteral(QUILLMEND_CLI), arguments);
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    // The unique_ptr deletes the process once outcomeOf has collected its exit code and output,
    // with 300000 passed as its wait bound.
    Outcome run(const QStringList &arguments) const
    {
        std::unique_ptr<QProcess> process(start(arguments));
        return quillmend::testsupport::outcomeOf(*process, 300'000);
    }

    // A failing ASSERT inside a void helper returns only from the helper, so callers carry on
    // after a failed command unless they check for fatal failures themselves.
    void succeed(const QStringList &arguments) const
    {
        const Outcome got = run(arguments);
        ASSERT_EQ(got.exitCode, 0) << qPrintable(arguments.join(u' ') + u'\n' + got.err);
    }

    // A book of untidy cards: swapped names in lower case, a company, two addresses.
    void makeBook(int cards, bool birthdays = false)
    {
        // Each card takes its index in UID, family name and both emails, and the index mod 10 in
        // the company. Odd indexes get hans and even ones maria, so card 13 has N:hans;muster13
        // and ORG:ACME 3. With birthdays, each card also gets the same BDAY line.
        QFile file(mDir.filePath(u"book.vcf"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < cards; ++i)
            file.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-%2\r\n"
                                      "N:%1;muster%2;;;\r\nFN:x\r\nEMAIL:p%2@example.org\r\n"
                                      "EMAIL:q%2@example.org\r\nORG:ACME %3\r\n%4END:VCARD\r\n")
                           .arg(i % 2 ? u"hans"_s : u"maria"_s)
                           .arg(i)
                           .arg(i % 10)
                           .arg(birthdays ? u"BDAY:1980-06-15\r\n"_s : QString())
                           .toUtf8());
        file.close();
        // `demo` runs before the import; the usage test shows that it leaves no run in the
        // journal.
        succeed({u"demo"_s});
        succeed({u"import"_s, u"--folder"_s, Folder, u"--create"_s, file.fileName()});
        // These settings are what make a run change every card; the first test expects all 60
        // cards to differ after one run.
        for (const char *key : {"CheckBoxAssignNames", "CheckBoxAddTitle", "CheckBoxNameSequence",
                                "CheckBoxFileAs", "CheckBoxDisplayAs", "CheckBoxAllEMails"})
            setting(u"Settings"_s, QString::fromLatin1(key), u"True"_s);
        setting(u"Settings"_s, u"CheckBoxAskTitle"_s, u"False"_s);
        setting(u"Settings"_s, u"ComboBoxFirstNameEnglish"_s, u"Lastname"_s);
        setting(u"Settings"_s, u"ComboBoxLastNameEnglish"_s, u"Firstname"_s);
        setting(u"Options"_s, u"ShowBackupWarning"_s, u"False"_s);
    }

    // Each call is its own process writing one value under the fixed application key, so the order
    // of calls is the order of writes.
    void setting(const QString &section, const QString &key, const QString &value) const
    {
        succeed({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, section, key, value});
    }

    QStringList runArguments() const
    {
        // Each successful call of the program with these arguments adds one journaled run, which
        // the tests count on when they name runs by number.
        return {u"run"_s, u"--folder"_s, Folder, u"--scope"_s, u"folder"_s};
    }

    // The folder's cards as `export` writes them, by file name.
    QMap<QString, QByteArray> exported()
    {
        // A new numbered directory per call (export1, export2, …), so files from an earlier export
        // never mix into a later one.
        const QString target = mDir.filePath(u"export%1"_s.arg(++mExports));
        succeed({u"export"_s, u"--folder"_s, Folder, target});
        QMap<QString, QByteArray> cards;
        for (const QFileInfo &card : QDir(target).entryInfoList(QDir::Files)) {
            QFile file(card.filePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            cards.insert(card.fileName(), file.readAll());
        }
        return cards;
    }

    // A file name present in a but missing from b compares against an empty array and counts as
    // differing; the key check only reports such a mismatch.
    static int differing(const QMap<QString, QByteArray> &a, const QMap<QString, QByteArray> &b)
    {
        EXPECT_EQ(a.keys(), b.keys());
        int count = 0;
        for (auto it = a.cbegin(); it != a.cend(); ++it)
            count += b.value(it.key()) != it.value() ? 1 : 0;
        return count;
    }

    // The number of contacts `runs` shows for a run.
    int contactsOfRun(int runId) const
    {
        // The `runs` line whose first word is the run number gives the contact count as its fifth
        // word; -1 means no such line, e.g. a pruned run or a run that never journaled.
        const Outcome listed = run({u"runs"_s});
        for (const QString &line : listed.out.split(u'\n')) {
            const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
            if (words.size() > 4 && words.first() == QString::number(runId))
                return words.at(4).toInt();
        }
        return -1;
    }

    // The journal rows the run in progress has written so far, read beside it as another
    // program would; 0 while no store can be read yet.
    int journalRowsSoFar() const
    {
        // Opens each store read-only while the child may still be writing it. A store that cannot
        // be opened is skipped, as is one with no rows yet, and the first positive count is
        // returned rather than a sum.
        for (const QFileInfo &file : QDir(profile()).entryInfoList({u"*.qmstore"_s}, QDir::Files)) {
            auto db = quillmend::store::SqliteDatabase::open(
                file.filePath(), quillmend::store::SqliteDatabase::OpenMode::ReadOnly);
            if (!db)
                continue;
            // An empty result, for instance before the table exists, is treated like zero rows.
            const auto count = (*db)->scalar(u"SELECT count(*) FROM run_changes"_s);
            if (count && count->toInt() > 0)
                return count->toInt();
        }
        return 0;
    }

    // The journal rows of one run so far, read beside it as another program would.
    int journalRowsOf(int runId) const
    {
        // Counting one run's rows lets a caller wait on an undo (run 2) while run 1's rows are
        // already present.
        for (const QFileInfo &file : QDir(profile()).entryInfoList({u"*.qmstore"_s}, QDir::Files)) {
            auto db = quillmend::store::SqliteDatabase::open(
                file.filePath(), quillmend::store::SqliteDatabase::OpenMode::ReadOnly);
            if (!db)
                continue;
            const auto count =
                (*db)->scalar(u"SELECT count(*) FROM run_changes WHERE run_id = ?"_s, {runId});
            if (count && count->toInt() > 0)
                return count->toInt();
        }
        return 0;
    }

    // The line `runs` shows for a run.
    QString runLine(int runId) const
    {
        // The number is matched with a trailing space, so run 1 does not pick up the line of run
        // 10.
        const Outcome listed = run({u"runs"_s});
        for (const QString &line : listed.out.split(u'\n')) {
            if (line.startsWith(QString::number(runId) + u' '))
                return line;
        }
        return {};
    }

    // Copies the profile aside, so that each trial starts from the same state.
    void keepAside(const QString &copy) const
    {
        // Only files at the top level of the profile are copied; subdirectories are left out.
        QDir(copy).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(copy));
        for (const QFileInfo &file : QDir(profile()).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(file.filePath(), copy + u'/' + file.fileName()));
    }

    void bringBack(const QString &copy) const
    {
        // The profile is emptied first, so files a killed process left beside the store do not
        // carry into the next trial.
        QDir(profile()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(profile()));
        for (const QFileInfo &file : QDir(copy).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(file.filePath(), profile() + u'/' + file.fileName()));
    }

    qint64 storesSize() const
    {
        qint64 size = 0;
        // The trailing star also counts files whose names continue past .qmstore, not just the
        // stores themselves.
        for (const QFileInfo &file : QDir(profile()).entryInfoList({u"*.qmstore*"_s}, QDir::Files))
            size += file.size();
        return size;
    }

    // Removed with everything in it when the fixture is destroyed after each test.
    QTemporaryDir mDir;
    // Numbers the export directories; it only grows within a test.
    int mExports = 0;
};

} // namespace

TEST_F(UndoTest, AnUndoneRunLeavesEveryCardByteForByteAsBefore)
{
    // All sixty cards are expected to change, which makes a partial undo show up as a count below
    // 60.
    constexpr int Cards = 60;
    makeBook(Cards);
    // A fresh profile has no journaled run, so the run below is run 1.
    EXPECT_TRUE(run({u"runs"_s}).out.contains(u"No run has been journaled yet."_s));
    const QMap<QString, QByteArray> before = exported();
    ASSERT_EQ(before.size(), Cards);

    succeed(runArguments());
    const QMap<QString, QByteArray> changed = exported();
    // Every card differs after the run, so the later zero count really proves the undo and not an
    // idle run.
    EXPECT_EQ(differing(before, changed), Cards);
    const Outcome listed = run({u"runs"_s});
    EXPECT_TRUE(listed.out.contains(u"Folder"_s)) << qPrintable(listed.out);
    EXPECT_EQ(contactsOfRun(1), Cards) << qPrintable(listed.out);

    // A plain undo with no number takes run 1 and is journaled itself, as run 2.
    const Outcome undone = run({u"undo"_s});
    ASSERT_EQ(undone.exitCode, 0) << qPrintable(undone.err);
    EXPECT_TRUE(undone.out.contains(
        u"Run 1: %1 contacts restored, 0 kept; undo journaled as run 2"_s.arg(Cards)))
        << qPrintable(undone.out);
    EXPECT_EQ(differing(before, exported()), 0);
    const Outcome after = run({u"runs"_s});
    EXPECT_TRUE(after.out.contains(u"finished, undone by 2"_s)) << qPrintable(after.out);
    EXPECT_TRUE(after.out.contains(u"undo 1"_s)) << qPrintable(after.out);

    // Nothing is left to undo; an undo is no run to undo either.
    const Outcome nothing = run({u"undo"_s});
    // Exit 1 marks nothing to do; the error points the user to redo instead.
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_TRUE(nothing.err.contains(u"quillmend redo"_s)) << qPrintable(nothing.err);
    // Naming the undo run itself is refused as well: an undo cannot be undone.
    EXPECT_EQ(run({u"undo"_s, u"2"_s}).exitCode, 1);
    EXPECT_EQ(differing(before, exported()), 0);

    // The redo brings the run's changes back, byte for byte too.
    const Outcome redone = run({u"redo"_s});
    // The redo is journaled as run 3, and run 1's line then reads as in effect again.
    ASSERT_EQ(redone.exitCode, 0) << qPrintable(redone.err);
    EXPECT_TRUE(redone.out.contains(
        u"Run 1: %1 contacts restored, 0 kept; redo journaled as run 3"_s.arg(Cards)))
        << qPrintable(redone.out);
    EXPECT_EQ(differing(changed, exported()), 0);
    EXPECT_TRUE(runLine(1).endsWith(u"finished, in effect, redone by 3"_s))
        << qPrintable(runLine(1));
    EXPECT_TRUE(runLine(3).contains(u"redo 1"_s)) << qPrintable(runLine(3));
    // With run 1 in effect, there is nothing left to redo.
    EXPECT_EQ(run({u"redo"_s}).exitCode, 1) << "nothing is undone";

    // And the plain undo takes the run back once more.
    succeed({u"undo"_s});
    // After the redo, a plain undo takes run 1 back again and yields the original bytes once more.
    EXPECT_EQ(differing(before, exported()), 0);
}

TEST_F(UndoTest, AKilledUndoIsFinishedByThePlainUndo)
{
    // Three hundred cards make an undo take long enough to be caught part way.
    constexpr int Cards = 300;
    makeBook(Cards);
    const QMap<QString, QByteArray> before = exported();
    succeed(runArguments());
    const QMap<QString, QByteArray> changed = exported();
    ASSERT_EQ(differing(before, changed), Cards);
    const QString afterRun = mDir.filePath(u"after-run"_s);
    // The profile right after the run is kept, so each trial undoes the same state.
    keepAside(afterRun);

    // A fixed seed makes the kill points the same on every run of the test.
    QRandomGenerator random(20261214);
    int partly = 0;
    // Up to three trials, stopping once two have landed part way.
    for (int kill = 0; kill < 3 && partly < 2; ++kill) {
        SCOPED_TRACE(kill);
        bringBack(afterRun);
        std::unique_ptr<QProcess> process(start({u"undo"_s}));
        // bounded excludes its upper end, so with 300 cards the undo is killed after 1 to 149
        // journal rows of run 2.
        const int killAfter = random.bounded(1, Cards / 2);
        // Polls every 2 ms; the loop also ends if the undo finishes by itself, in which case the
        // kill comes too late.
        while (process->state() != QProcess::NotRunning && journalRowsOf(2) < killAfter)
            QThread::msleep(2);
        ::kill(pid_t(process->processId()), SIGKILL);
        // SIGKILL gives the child no chance to finish, so the store holds only what it had
        // written.
        process->waitForFinished();
        // Cards that match their bytes from before the run count as restored.
        const int restored = Cards - differing(before, exported());
        if (restored == 0 || restored == Cards)
            continue; // killed too early or too late
        ++partly;
        // The killed undo is still listed as run 2, and run 1 is shown as partly undone by it.
        EXPECT_TRUE(runLine(1).endsWith(u"finished, partly undone by 2 (unfinished)"_s))
            << qPrintable(runLine(1));

        // The next plain undo resumes run 1 and restores only the rest, journaled as run 3; with
        // 120 already restored, it reports 180.
        const Outcome finished = run({u"undo"_s});
        ASSERT_EQ(finished.exitCode, 0) << qPrintable(finished.err);
        EXPECT_TRUE(finished.out.contains(
            u"Run 1: %1 contacts restored, 0 kept; undo journaled as run 3"_s.arg(Cards -
                                                                                  restored)))
            << qPrintable(finished.out);
        EXPECT_EQ(differing(before, exported()), 0);
        // Run 1 is then credited to the undo that finished it, not to the killed one.
        EXPECT_TRUE(runLine(1).endsWith(u"finished, undone by 3"_s)) << qPrintable(runLine(1));

        // The redo takes back both undos.
        const Outcome redone = run({u"redo"_s});
        // A single redo brings back all 300 cards, even though two undos shared the restoring.
        ASSERT_EQ(redone.exitCode, 0) << qPrintable(redone.err);
        EXPECT_TRUE(redone.out.contains(u"Run 1: %1 contacts restored, 0 kept"_s.arg(Cards)))
            << qPrintable(redone.out);
        EXPECT_EQ(differing(changed, exported()), 0);
    }
    // Fails only if every trial landed at an extreme.
    EXPECT_GT(partly, 0) << "no kill fell into the middle of an undo";
}

TEST_F(UndoTest, AnUndoStoppedByAFullDiskIsFinishedByThePlainUndo)
{
    constexpr int Cards = 300;
    makeBook(Cards);
    const QMap<QString, QByteArray> before = exported();
    succeed(runArguments());

    // The undo may not grow any file beyond a little more than the store is now: its log
    // runs out of room part of the way.
    std::unique_ptr<QProcess> process;
    {
        // The limit is the current size of the stores plus 64 KiB. The undo is started inside the
        // scope, so the child begins while the limit is held.
        FullDisk full(rlim_t(storesSize() + 64 * 1024));
        ASSERT_TRUE(full.isFull());
        process.reset(start({u"undo"_s}));
    }
    // A shorter wait bound than run() uses.
    const Outcome stopped = quillmend::testsupport::outcomeOf(*process, 120'000);
    EXPECT_EQ(stopped.exitCode, 1) << qPrintable(stopped.out + stopped.err);
    const int restored = Cards - differing(before, exported());
    // Both bounds are asserted: with no card restored, or with all of them, the resume check below
    // would prove nothing.
    ASSERT_GT(restored, 0) << qPrintable(stopped.err);
    ASSERT_LT(restored, Cards) << qPrintable(stopped.out);
    EXPECT_TRUE(runLine(1).contains(u"partly undone by 2"_s)) << qPrintable(runLine(1));

    // This undo is started after the scope has closed; it must restore exactly the 300 minus
    // restored cards that are left.
    const Outcome finished = run({u"undo"_s});
    ASSERT_EQ(finished.exitCode, 0) << qPrintable(finished.err);
    EXPECT_TRUE(
        finished.out.contains(u"Run 1: %1 contacts restored, 0 kept"_s.arg(Cards - restored)))
        << qPrintable(finished.out);
    EXPECT_EQ(differing(before, exported()), 0);
    EXPECT_TRUE(runLine(1).endsWith(u"finished, undone by 3"_s)) << qPrintable(runLine(1));
}

TEST_F(UndoTest, AContactChangedSinceTheRunIsKeptAndListedUnlessForced)
{
    // Six cards, one of which another writer changes after the run.
    makeBook(6);
    const QMap<QString, QByteArray> before = exported();
    succeed(runArguments());

    // Another program changes one contact after the run.
    const Outcome listed = run({u"list"_s, u"--folder"_s, Folder, u"--json"_s});
    ASSERT_EQ(listed.exitCode, 0);
    // The third newline-separated line of the JSON listing is parsed as one object; its EntryID
    // names the contact changed below.
    const QString changedId = QJsonDocument::fromJson(listed.out.section(u'\n', 2, 2).toUtf8())
                                  .object()
                                  .value(u"EntryID"_s)
                                  .toString();
    ASSERT_FALSE(changedId.isEmpty());
    {
        // Opened in this test process while no child is running, as another program would open it.
        auto host = quillmend::store::StoreApplication::open(profile());
        ASSERT_TRUE(host.ok());
        auto contact = std::dynamic_pointer_cast<quillmend::host::ContactItem>(
            (*host)->Session().value()->GetItemFromID(changedId).value());
        ASSERT_TRUE(contact);
        // Only the telephone number changes, so the names the run set stay in place.
        ASSERT_TRUE(contact->setProperty(u"BusinessTelephoneNumber"_s, u"+49 30 1234"_s).ok());
        ASSERT_TRUE(contact->Save().ok());
    }
    // Exported after the outside change, so the kept card can be checked against exactly this
    // state.
    const QMap<QString, QByteArray> beforeUndo = exported();

    const Outcome kept = run({u"undo"_s});
    ASSERT_EQ(kept.exitCode, 0) << qPrintable(kept.err);
    EXPECT_TRUE(kept.out.contains(u"Kept: "_s)) << qPrintable(kept.out);
    EXPECT_TRUE(kept.out.contains(changedId)) << qPrintable(kept.out);
    // Of six contacts, five are restored and the changed one is kept, with its ID printed.
    EXPECT_TRUE(kept.out.contains(u"5 contacts restored, 1 kept"_s)) << qPrintable(kept.out);
    const QMap<QString, QByteArray> afterUndo = exported();
    // Exactly one card differs from before the run: the kept one.
    EXPECT_EQ(differing(before, afterUndo), 1);
    QString keptCard;
    for (auto it = afterUndo.cbegin(); it != afterUndo.cend(); ++it) {
        if (it.value() != before.value(it.key())) {
            keptCard = it.key();
            // Kept as the later change left it.
            EXPECT_EQ(it.value(), beforeUndo.value(it.key()));
        }
    }

    // Refused without --force, since the run was undone; forced, the kept one is restored too.
    const Outcome again = run({u"undo"_s, u"1"_s});
    // Run 1 now counts as undone by run 2, so naming it again is refused without --force.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(u"undone by the run 2"_s)) << qPrintable(again.err);
    const Outcome forced = run({u"undo"_s, u"1"_s, u"--force"_s});
    ASSERT_EQ(forced.exitCode, 0) << qPrintable(forced.err);
    // Forcing touches only the one contact the first undo kept.
    EXPECT_TRUE(forced.out.contains(u"1 contacts restored, 0 kept"_s)) << qPrintable(forced.out);
    // If no card had differed, keptCard stays empty and these reads yield empty arrays.
    const QByteArray restored = exported().value(keptCard);
    // Its names as before the run, its telephone as the other program set it.
    const QByteArray nameLine = before.value(keptCard).mid(before.value(keptCard).indexOf("\nN:"));
    EXPECT_TRUE(restored.contains(nameLine.left(nameLine.indexOf('\r')))) << restored.toStdString();
    EXPECT_TRUE(restored.contains("+49 30 1234")) << restored.toStdString();
}

TEST_F(UndoTest, AKilledRunLeavesAJournalThatUndoesExactlyWhatItChanged)
{
    constexpr int Cards = 300;
    makeBook(Cards);
    const QMap<QString, QByteArray> before = exported();
    const QString pristine = mDir.filePath(u"pristine"_s);
    // The profile built by makeBook is moved aside as the pristine state, and each trial copies it
    // back.
    ASSERT_TRUE(QDir().rename(profile(), pristine));

    QRandomGenerator random(20261213);
    int partly = 0;
    for (int kill = 0; kill < 3; ++kill) {
        SCOPED_TRACE(kill);
        // Each trial starts from an empty profile directory that holds only the pristine files.
        QDir(profile()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(profile()));
        for (const QFileInfo &file : QDir(pristine).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(file.filePath(), profile() + u'/' + file.fileName()));

        // Killed once the run has journaled a random part of the book, however fast the
        // machine is; a run that ends before that is simply killed too late.
        std::unique_ptr<QProcess> process(start(runArguments()));
        // Between 1 and 149 journal rows, as in the killed-undo test.
        const int killAfter = random.bounded(1, Cards / 2);
        // Only run 1 exists here, so counting every run's rows counts its rows.
        while (process->state() != QProcess::NotRunning && journalRowsSoFar() < killAfter)
            QThread::msleep(2);
        ::kill(pid_t(process->processId()), SIGKILL);
        process->waitForFinished();

        // -1, when the killed run left no line in `runs`, is taken as zero journaled contacts
        // below.
        const int journaled = contactsOfRun(1);
        const int changed = differing(before, exported());
        // Every contact the store shows changed has its journal entry, and no entry more.
        EXPECT_EQ(std::max(journaled, 0), changed);
        // Only a kill between the first and the last card counts towards partly.
        const bool halfWay = changed > 0 && changed < Cards;
        partly += halfWay ? 1 : 0;
        if (halfWay) {
            EXPECT_TRUE(run({u"runs"_s}).out.contains(u"unfinished"_s));
        }
        // With nothing changed, an undo could find no run and exit with 1, so it is skipped.
        if (changed > 0) {
            const Outcome undone = run({u"undo"_s});
            ASSERT_EQ(undone.exitCode, 0) << qPrintable(undone.err);
            EXPECT_TRUE(undone.out.contains(u"%1 contacts restored, 0 kept"_s.arg(changed)))
                << qPrintable(undone.out);
        }
        // Every trial must end with the book exactly as it was before.
        EXPECT_EQ(differing(before, exported()), 0);
    }
    EXPECT_GT(partly, 0) << "no kill fell into the middle of a run";
}

TEST_F(UndoTest, WrongUsageOfRunsAndUndoIsToldWithTheSynopsis)
{
    // Each row gives a name for the trace, the arguments, and part of the expected error.
    const struct
    {
        const char *name;
        QStringList arguments;
        QString message;
    } cases[] = {
        {"a word for a run", {u"undo"_s, u"last"_s}, u"RUN is the number"_s},
        {"run zero", {u"undo"_s, u"0"_s}, u"RUN is the number"_s},
        {"two runs", {u"undo"_s, u"1"_s, u"2"_s}, u"unexpected argument 2"_s},
        {"unknown option", {u"undo"_s, u"--all"_s}, u"unknown option --all"_s},
        {"runs takes no run", {u"runs"_s, u"1"_s}, u"unexpected argument 1"_s},
        {"a word for a redo", {u"redo"_s, u"last"_s}, u"RUN is the number"_s},
        {"prune takes no run", {u"runs"_s, u"--prune"_s, u"1"_s}, u"unexpected argument 1"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const Outcome got = run(row.arguments);
        // Usage errors exit with 2, apart from the exit 1 of a well-formed command that finds
        // nothing to do.
        EXPECT_EQ(got.exitCode, 2);
        EXPECT_TRUE(got.err.contains(row.message)) << qPrintable(got.err);
        // The synopsis named is that of the command given first, followed by a space.
        EXPECT_TRUE(got.err.contains(u"Usage: quillmend "_s + row.arguments.first() + u' '))
            << qPrintable(got.err);
    }
    // Once demo has run, the commands below are well formed but find nothing, and so exit with 1
    // rather than 2.
    succeed({u"demo"_s});
    const Outcome nothing = run({u"undo"_s});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_TRUE(nothing.err.contains(u"There is no run to undo."_s)) << qPrintable(nothing.err);
    const Outcome noRedo = run({u"redo"_s});
    EXPECT_EQ(noRedo.exitCode, 1);
    EXPECT_TRUE(noRedo.err.contains(u"There is no undone run to redo."_s))
        << qPrintable(noRedo.err);
}

TEST_F(UndoTest, TheCalendarEntriesARunDeletesOnAHostOfVersion11ComeBackWithTheUndo)
{
    // Four cards, each with the same birthday.
    makeBook(4, true);
    // A host of version 11 keeps birthday entries under the contact's name.
    {
        // Only the version field of profile.json is replaced; every other field is written back as
        // read.
        QFile file(profile() + u"/profile.json"_s);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        object.insert(u"version"_s, u"11.0.0.6568"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray json = QJsonDocument(object).toJson();
        // The write must take the whole JSON and be flushed before another process opens the
        // profile.
        ASSERT_EQ(file.write(json), json.size());
        ASSERT_TRUE(file.flush());
        file.close();
    }
    // The first two subjects use the old names of cards 0 and 1, in two phrasings; the third
    // matches no card and must survive the run.
    const QStringList subjects{u"Geburtstag von Maria Muster0"_s, u"Muster1 Hans's Birthday"_s,
                               u"Geburtstag von Eva Other"_s};
    // Opens a fresh host on each call and maps entry ID to subject, so a comparison between two
    // calls also demands the same IDs. If the open fails, an empty map is returned.
    const auto calendar = [&](quillmend::host::DefaultFolder kind) {
        auto host = quillmend::store::StoreApplication::open(profile());
        EXPECT_TRUE(host.ok());
        QMap<QString, QString> entries; // entry ID: subject
        if (!host.ok())
            return entries;
        const auto folder = (*host)->Session().value()->GetDefaultFolder(kind).value();
        EXPECT_TRUE(quillmend::host::forEachItem(*folder->Items().value(),
                                                 [&](const quillmend::host::ItemPtr &item) {
                                                     entries.insert(item->EntryID().value(),
                                                                    item->Subject().value());
                                                     return true;
                                                 })
                        .ok());
        return entries;
    };
    {
        auto host = quillmend::store::StoreApplication::open(profile());
        ASSERT_TRUE(host.ok());
        const auto folder = (*host)
                                ->Session()
                                .value()
                                ->GetDefaultFolder(quillmend::host::DefaultFolder::Calendar)
                                .value();
        // Each entry is dated on the cards' birthday and saved before the host closes at the end
        // of the block.
        for (const QString &subject : subjects) {
            auto entry = std::dynamic_pointer_cast<quillmend::host::AppointmentItem>(
                folder->Items().value()->Add().value());
            ASSERT_TRUE(entry);
            ASSERT_TRUE(entry->setSubject(subject).ok());
            ASSERT_TRUE(entry->setStart(QDateTime(QDate(1980, 6, 15), QTime(0, 0))).ok());
            ASSERT_TRUE(entry->Save().ok());
        }
    }
    const QMap<QString, QString> before = calendar(quillmend::host::DefaultFolder::Calendar);
    ASSERT_EQ(before.size(), 3);

    succeed(runArguments());
    // The run deleted the two entries under the contacts' old names.
    EXPECT_EQ(calendar(quillmend::host::DefaultFolder::Calendar).values(),
              QStringList{u"Geburtstag von Eva Other"_s});

    const Outcome undone = run({u"undo"_s});
    ASSERT_EQ(undone.exitCode, 0) << qPrintable(undone.err);
    EXPECT_TRUE(undone.out.contains(u"2 deleted items put back"_s)) << qPrintable(undone.out);
    // An equal map means the same IDs and subjects, so the entries come back under their own IDs
    // rather than as copies.
    EXPECT_EQ(calendar(quillmend::host::DefaultFolder::Calendar), before);
    // Nothing the run deleted is left behind in Deleted Items.
    EXPECT_TRUE(calendar(quillmend::host::DefaultFolder::DeletedItems).isEmpty());

    // The redo deletes them again, as the run did.
    succeed({u"redo"_s});
    // The redo deletes the same two entries, so only the third one remains.
    EXPECT_EQ(calendar(quillmend::host::DefaultFolder::Calendar).size(), 1);
}

TEST_F(UndoTest, PruningKeepsTheStatedRunsAndGivesTheSpaceBack)
{
    makeBook(200);
    const Outcome refused = run({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, u"Options"_s,
                                 u"JournalKeepRuns"_s, u"0"_s});
    // Keeping zero runs is refused as a setting.
    EXPECT_NE(refused.exitCode, 0) << "a journal kept for no run";
    // Stores made before kept no free pages for giving them back.
    for (const QFileInfo &file : QDir(profile()).entryInfoList({u"*.qmstore"_s}, QDir::Files)) {
        auto db = quillmend::store::SqliteDatabase::open(
            file.filePath(), quillmend::store::SqliteDatabase::OpenMode::ExistingOnly);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE((*db)->execute(u"PRAGMA auto_vacuum = NONE; VACUUM"_s).ok());
    }
    // Within the default keeping, every journal stays.
    for (int cycle = 0; cycle < 2; ++cycle) {
        succeed(runArguments());
        succeed({u"undo"_s});
    }
    EXPECT_FALSE(runLine(1).isEmpty());
    const qint64 grown = storesSize();

    // Keep just one run, then prune by hand.
    setting(u"Options"_s, u"JournalKeepRuns"_s, u"1"_s);
    const Outcome pruned = run({u"runs"_s, u"--prune"_s});
    ASSERT_EQ(pruned.exitCode, 0) << qPrintable(pruned.err);
    const qint64 shrunk = storesSize();
    EXPECT_LT(shrunk, grown);
    // The newest run, 3, is kept together with its undo, 4; runs 1 and 2 are the two pruned.
    EXPECT_TRUE(pruned.out.contains(u"newest 1 runs of the last 90 days; pruned 2 runs"_s))
        << qPrintable(pruned.out);
    const qsizetype at = pruned.out.indexOf(u"freed "_s);
    ASSERT_GE(at, 0) << qPrintable(pruned.out);
    // 6 is the length of "freed ", so the first word after it is the number of bytes.
    const qint64 freed = pruned.out.mid(at + 6).section(u' ', 0, 0).toLongLong();
    EXPECT_GT(freed, 0) << qPrintable(pruned.out);
    // The freed bytes may not exceed what the store files actually shrank by.
    EXPECT_LE(freed, grown - shrunk) << qPrintable(pruned.out);
    // Run 1 and its undo went; run 3 is kept with its undo.
    EXPECT_TRUE(runLine(1).isEmpty()) << qPrintable(runLine(1));
    EXPECT_TRUE(runLine(2).isEmpty()) << qPrintable(runLine(2));
    EXPECT_FALSE(runLine(3).isEmpty());
    EXPECT_FALSE(runLine(4).isEmpty());
    // The pruned run can no longer be redone.
    EXPECT_EQ(run({u"redo"_s, u"1"_s}).exitCode, 1);

    // From then on each run drops what the keeping no longer covers in its own transaction
    // and gives back what it does not take up again: the store stops growing.
    for (int cycle = 0; cycle < 2; ++cycle) {
        succeed(runArguments());
        succeed({u"undo"_s});
    }
    EXPECT_TRUE(runLine(3).isEmpty()) << qPrintable(runLine(3));
    EXPECT_FALSE(runLine(7).isEmpty());
    // Growth must stay under a tenth of the pruned size; for example, 1,000,000 bytes after
    // pruning allows at most 1,099,999.
    EXPECT_LT(storesSize(), shrunk + shrunk / 10) << grown << " " << shrunk;
}
