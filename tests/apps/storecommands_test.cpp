/*
 * Drives the command-line commands in process rather than through a child process: run() finds a
 * command by name in commands(), gives it a fresh AddInSession made current by SessionScope, and
 * captures its output and error streams as strings. The tests go through demo, init, import,
 * export, folders and list, check the exit codes and messages for wrong usage, use the vCard
 * importer and exporter directly with their per-card callbacks, and check the terminal card
 * counter. Each test gets its own profile path inside a temporary directory; nothing exists there
 * until demo or init creates it.
 */
#include "apps/quillmend/command.h"
#include "apps/quillmend/terminalprogress.h"
#include "core/addinsession.h"
#include "core/processwide.h"
#include "store/folderlocator.h"
#include "store/profile.h"
#include "store/storeapplication.h"
#include "store/storesession.h"
#include "store/vcardexporter.h"
#include "store/vcardimporter.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillmend::cli;
using namespace Qt::StringLiterals;

namespace {

// exitCode stays -1 when no runnable command has the given name.
struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
};

// A name that matches no command with a run function leaves both strings empty and the exit code
// at -1.
Outcome run(const QString &name, const QStringList &arguments)
{
    Outcome outcome;
    QTextStream out(&outcome.out);
    QTextStream err(&outcome.err);
    for (const Command &command : commands()) {
        if (command.name == name && command.run) {
            // A new session for each command call; its scope ends with the loop body, so no
            // session carries over into the next command.
            quillmend::AddInSession session;
            const quillmend::SessionScope current(session);
            CommandContext context{arguments, out, err, session};
            outcome.exitCode = command.run(context);
        }
    }
    // Flushed so that text buffered in the streams reaches outcome.out and outcome.err before they
    // are returned.
    out.flush();
    err.flush();
    return outcome;
}

class StoreCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        // Only the path is set here; demo or init creates the profile.
        mProfile = mDir.filePath(u"profile"_s);
    }
    QTemporaryDir mDir;
    QString mProfile;
};

} // namespace

TEST_F(StoreCommandsTest, DemoProfileShowsItsTreeAndLists)
{
    const Outcome demo = run(u"demo"_s, {u"--profile"_s, mProfile});
    ASSERT_EQ(demo.exitCode, ExitCode::Done) << demo.err.toStdString();

    const Outcome folders = run(u"folders"_s, {u"--profile"_s, mProfile});
    ASSERT_EQ(folders.exitCode, ExitCode::Done) << folders.err.toStdString();
    // Each folder line reads "\\Store\Path", a tab, then the item count.
    const QStringList lines = folders.out.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &expected :
         {u"\\\\Personal Folders\\Contacts\t17"_s,
          u"\\\\Personal Folders\\Contacts\\Backup 2009\t2"_s,
          u"\\\\Personal Folders\\Contacts\\Family\t3"_s, u"\\\\Archive\\Old Contacts\t3"_s})
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << "\n"
                                              << folders.out.toStdString();

    const Outcome list = run(u"list"_s, {u"--json"_s, u"--profile"_s, mProfile});
    ASSERT_EQ(list.exitCode, ExitCode::Done) << list.err.toStdString();
    const QStringList objects = list.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(objects.size(), 16); // the distribution list is no contact
    bool foundSwapped = false;
    for (const QString &object : objects) {
        const QJsonObject contact = QJsonDocument::fromJson(object.toUtf8()).object();
        EXPECT_EQ(contact.value(u"Class"_s).toInt(), 40);
        // Assigned rather than or-ed, so the last contact with LastName "Hans" decides.
        if (contact.value(u"LastName"_s).toString() == u"Hans")
            foundSwapped = contact.value(u"FirstName"_s).toString() == u"Müller";
    }
    EXPECT_TRUE(foundSwapped);

    // The demo host loads Quillmend at its start.
    const auto profile = quillmend::store::Profile::load(mProfile);
    ASSERT_TRUE(profile.ok());
    ASSERT_EQ(profile->addIns.size(), 1);
    EXPECT_EQ(profile->addIns.first(),
              (quillmend::store::AddInEntry{u"Quillmend.Connect"_s, u"Quillmend"_s,
                                            u"Ändert die Namensfelder"_s, 3}));

    // A second demo into the same profile changes nothing.
    EXPECT_EQ(run(u"demo"_s, {u"--profile"_s, mProfile}).exitCode, ExitCode::Failure);
}

TEST_F(StoreCommandsTest, InitMakesAnEmptyProfileWithQuillmendReadyForImport)
{
    // --store names the store that init creates, and the output repeats that name.
    const Outcome init =
        run(u"init"_s, {u"--profile"_s, mProfile, u"--store"_s, u"Meine Kontakte"_s});
    ASSERT_EQ(init.exitCode, ExitCode::Done) << init.err.toStdString();
    EXPECT_TRUE(init.out.contains(u"Meine Kontakte"_s)) << init.out.toStdString();

    const auto profile = quillmend::store::Profile::load(mProfile);
    ASSERT_TRUE(profile.ok());
    ASSERT_EQ(profile->addIns.size(), 1);
    EXPECT_EQ(profile->addIns.first().progId, u"Quillmend.Connect"_s);
    EXPECT_EQ(profile->addIns.first().loadBehavior, 3);

    const QString card = mDir.filePath(u"one.vcf"_s);
    QFile file(card);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Weber;Anna;;;\r\nFN:Anna Weber\r\nEND:VCARD\r\n");
    file.close();
    // The folder path is the store named by init followed by its Contacts folder.
    const Outcome imported = run(
        u"import"_s, {u"--profile"_s, mProfile, u"--folder"_s, u"Meine Kontakte/Contacts"_s, card});
    ASSERT_EQ(imported.exitCode, ExitCode::Done) << imported.err.toStdString();
    const Outcome listed = run(u"list"_s, {u"--profile"_s, mProfile});
    EXPECT_TRUE(listed.out.contains(u"Weber"_s)) << listed.out.toStdString();

    // An existing profile is left as it is.
    EXPECT_EQ(run(u"init"_s, {u"--profile"_s, mProfile}).exitCode, ExitCode::Failure);
    // The failed init must leave the imported contact and every other listing unchanged.
    EXPECT_EQ(run(u"list"_s, {u"--profile"_s, mProfile}).out, listed.out);
}

TEST_F(StoreCommandsTest, ImportAndExportThroughTheCommandLine)
{
    // The "--profile=PATH" form is accepted as well as "--profile PATH".
    ASSERT_EQ(run(u"demo"_s, {u"--profile="_s + mProfile}).exitCode, ExitCode::Done);
    const QString tree = mDir.filePath(u"family"_s);
    const Outcome exported = run(u"export"_s, {u"--profile"_s, mProfile, u"--folder"_s,
                                               u"Personal Folders/Contacts/Family"_s, tree});
    ASSERT_EQ(exported.exitCode, ExitCode::Done) << exported.err.toStdString();
    // Exporting to a directory writes one file per card, three for Family.
    EXPECT_EQ(QDir(tree).entryList({u"*.vcf"_s}).size(), 3);

    // Backslash paths work too, and --create makes the store and folder that do not yet exist.
    const Outcome imported =
        run(u"import"_s, {u"--profile"_s, mProfile, u"--folder"_s,
                          u"\\\\Backup Store\\Family copy"_s, u"--create"_s, tree});
    ASSERT_EQ(imported.exitCode, ExitCode::Done) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.contains(u"Imported 3 cards"_s));
    const Outcome folders = run(u"folders"_s, {u"--profile"_s, mProfile});
    EXPECT_TRUE(folders.out.contains(u"\\\\Backup Store\\Family copy\t3"_s))
        << folders.out.toStdString();

    const QString single = mDir.filePath(u"one.vcf"_s);
    // A target ending in .vcf gets all cards in one file, so it must hold three BEGIN lines.
    ASSERT_EQ(run(u"export"_s,
                  {u"--profile"_s, mProfile, u"--folder"_s, u"Backup Store/Family copy"_s, single})
                  .exitCode,
              ExitCode::Done);
    QFile file(single);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("BEGIN:VCARD"), 3);
}

TEST_F(StoreCommandsTest, WrongUsageAndMissingThingsAreTold)
{
    // Each row gives a command, its arguments, the exit code expected and a piece of the error
    // text.
    const struct
    {
        QString command;
        QStringList arguments;
        int exitCode;
        QString message;
    } cases[] = {
        {u"import"_s,
         {u"--profile"_s, mProfile, u"file.vcf"_s},
         ExitCode::Usage,
         u"give --folder PATH"_s},
        {u"export"_s,
         {u"--profile"_s, mProfile, u"--folder"_s},
         ExitCode::Usage,
         u"--folder needs a value"_s},
        {u"list"_s, {u"--bogus"_s}, ExitCode::Usage, u"unknown option --bogus"_s},
        {u"folders"_s,
         {u"--profile"_s, mProfile},
         ExitCode::Failure,
         u"There is no host profile"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.command.toStdString());
        const Outcome outcome = run(row.command, row.arguments);
        EXPECT_EQ(outcome.exitCode, row.exitCode);
        EXPECT_TRUE(outcome.err.contains(row.message)) << outcome.err.toStdString();
    }
    // A folder that is missing is only reportable once a profile exists, so demo runs first.
    ASSERT_EQ(run(u"demo"_s, {u"--profile"_s, mProfile}).exitCode, ExitCode::Done);
    const Outcome missing =
        run(u"list"_s, {u"--profile"_s, mProfile, u"--folder"_s, u"Personal Folders/Nowhere"_s});
    EXPECT_EQ(missing.exitCode, ExitCode::Failure);
    EXPECT_TRUE(missing.err.contains(u"Nowhere"_s));
}

TEST_F(StoreCommandsTest, ImportGoesOnlyIntoAnExistingContactsFolderAndKnowsItsCards)
{
    // init rather than demo: the profile has only its default folders.
    ASSERT_EQ(run(u"init"_s, {u"--profile"_s, mProfile}).exitCode, ExitCode::Done);
    const QString card = mDir.filePath(u"anna.vcf"_s);
    QFile file(card);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The UID identifies the card, which lets a second import update the contact instead of adding
    // another one.
    const QByteArray bytes =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:anna-1\r\nFN:Anna Weber\r\nEND:VCARD\r\n";
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    // Builds the import arguments with the card file always last, after any extra options.
    const auto import = [&](const QString &folder, const QStringList &more) {
        return run(u"import"_s, QStringList{u"--profile"_s, mProfile, u"--folder"_s, folder} +
                                    more + QStringList{card});
    };
    // Each folder that is refused: one that does not exist without --create, a store that does not
    // exist, and three folders that hold no contacts.
    const struct
    {
        QString folder;
        QStringList options;
        int exitCode;
        QString says;
    } cases[] = {
        {u"Personal Folders/Kontakte"_s, {}, ExitCode::Failure, u"--create"_s},
        {u"Nowhere/Contacts"_s, {}, ExitCode::Failure, u"There is no store \"Nowhere\""_s},
        {u"Personal Folders/Calendar"_s, {}, ExitCode::Failure, u"holds no contacts"_s},
        {u"Personal Folders/Deleted Items"_s, {}, ExitCode::Failure, u"holds no contacts"_s},
        {u"Personal Folders"_s, {}, ExitCode::Failure, u"holds no contacts"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.folder.toStdString());
        const Outcome outcome = import(row.folder, row.options);
        EXPECT_EQ(outcome.exitCode, row.exitCode);
        EXPECT_TRUE(outcome.err.contains(row.says)) << outcome.err.toStdString();
    }
    const Outcome folders = run(u"folders"_s, {u"--profile"_s, mProfile});
    // The refused imports must not have created Kontakte as a side effect.
    EXPECT_FALSE(folders.out.contains(u"Kontakte"_s)) << folders.out.toStdString();

    const Outcome created = import(u"Personal Folders/Kontakte"_s, {u"--create"_s});
    ASSERT_EQ(created.exitCode, ExitCode::Done) << created.err.toStdString();
    EXPECT_TRUE(created.out.contains(u"Imported 1 cards"_s)) << created.out.toStdString();
    // Importing the same UID again updates the existing contact and adds none.
    const Outcome again = import(u"Personal Folders/Kontakte"_s, {});
    ASSERT_EQ(again.exitCode, ExitCode::Done) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(u"Imported 0 cards"_s) && again.out.contains(u"updated 1"_s))
        << again.out.toStdString();
    // With --skip-existing the known card is counted as skipped, and the folder still holds one
    // contact.
    const Outcome skipped = import(u"Personal Folders/Kontakte"_s, {u"--skip-existing"_s});
    ASSERT_EQ(skipped.exitCode, ExitCode::Done) << skipped.err.toStdString();
    EXPECT_TRUE(skipped.out.contains(u"skipped 1 already there"_s)) << skipped.out.toStdString();
    const Outcome listed = run(u"folders"_s, {u"--profile"_s, mProfile});
    EXPECT_TRUE(listed.out.contains(u"\\\\Personal Folders\\Kontakte\t1"_s))
        << listed.out.toStdString();
}

TEST_F(StoreCommandsTest, ImportAndExportReportEveryCardTheyHandle)
{
    ASSERT_EQ(run(u"demo"_s, {u"--profile"_s, mProfile}).exitCode, ExitCode::Done);
    const auto host = quillmend::store::StoreApplication::open(mProfile);
    ASSERT_TRUE(host.ok());
    const auto family = quillmend::store::FolderLocator::find(
        *(*host)->session(), u"Personal Folders/Contacts/Family"_s);
    ASSERT_TRUE(family.ok());
    // Exporter and importer both use the profile's category separator, so categories read back as
    // they were written.
    const QString separator = (*host)->session()->profile().categorySeparator();

    QStringList written;
    quillmend::store::VCardExporter exporter(separator);
    exporter.setCardDone([&](const QString &path) { written << path; });
    const QString tree = mDir.filePath(u"family"_s);
    const auto exported = exporter.exportPath(*family, tree);
    ASSERT_TRUE(exported.ok());
    // The callback fires once per written file, matching the count exportPath returns, and each
    // reported path must exist.
    EXPECT_EQ(written.size(), *exported);
    for (const QString &path : std::as_const(written))
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();

    // findOrCreate makes the Backup Store folder that the demo does not have.
    const auto copy = quillmend::store::FolderLocator::findOrCreate(*(*host)->session(),
                                                                    u"Backup Store/Family"_s);
    ASSERT_TRUE(copy.ok());
    QStringList read;
    quillmend::store::VCardImporter importer(separator);
    importer.setCardDone([&](const QString &path) { read << path; });
    const auto report = importer.importPath(tree, *copy);
    EXPECT_TRUE(report.problems.isEmpty());
    EXPECT_EQ(report.imported, *exported);
    // The import must have no problems, read back as many cards as were exported, and call its
    // callback once per imported card.
    EXPECT_EQ(read.size(), report.imported);
}

TEST(TerminalCardCounterTest, DrawsOnATerminalOnlyAndClearsItsLine)
{
    QString shown;
    QTextStream terminal(&shown);
    // true means the stream is a terminal, so the counter draws its line.
    TerminalCardCounter counter(terminal, true, u"Importing"_s);
    counter.cardDone(u"a.vcf"_s);
    counter.cardDone(u"b.vcf"_s); // too soon to draw again
    terminal.flush();
    EXPECT_EQ(counter.cards(), 2);
    // "\r\x1b[K" returns the cursor and clears the line. Only the first card was drawn, though two
    // were counted.
    EXPECT_EQ(shown, u"\r\x1b[KImporting: 1 cards  a.vcf"_s);
    counter.finish();
    terminal.flush();
    // finish clears the drawn line once more, leaving the terminal empty.
    EXPECT_TRUE(shown.endsWith(u"a.vcf\r\x1b[K"_s)) << shown.toStdString();

    QString logged;
    QTextStream log(&logged);
    // Not a terminal: the counter counts cards but writes nothing, not even on finish.
    TerminalCardCounter quiet(log, false, u"Exporting"_s);
    quiet.cardDone(u"a.vcf"_s);
    quiet.finish();
    log.flush();
    EXPECT_EQ(quiet.cards(), 1);
    EXPECT_TRUE(logged.isEmpty()) << logged.toStdString();
}
