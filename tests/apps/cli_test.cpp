/*
 * Starts the command line program, and in one test its desk program, as a child process against a
 * fresh temporary folder that holds its settings, data and profile, then checks exit codes and
 * both output streams. CliFixture::run builds the child's environment, adds the per-test variables
 * from mEnvironment and can run a hook in the child before the program starts. That hook sets
 * file-size limits, switches to another user or puts a terminal on standard input. Most tests
 * first run "demo" to fill the profile, then compare listings or stored settings before and after
 * a preview or run. The derived fixtures add an imported folder of 300 cards for the disk-full
 * tests and a salutation setting for the German first-name service. The last test drives
 * TerminalProgress in this process.
 */
#include "apps/quillmend/command.h"
#include "apps/quillmend/terminalprogress.h"
#include "core/host/contactitem.h"
#include "core/host/folder.h"
#include "core/host/items.h"
#include "core/settingskeys.h"
#include "core/settingsstore.h"
#include "store/profilelock.h"
#include "store/storesession.h"

#include "../support/clienvironment.h"
#include "../support/storedamage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

#include <QDirIterator>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using Outcome = quillmend::testsupport::CliOutcome;

// Runs the command line with its own settings folder.
class CliFixture : public ::testing::Test
{
protected:
    // `inChild` runs in the started process before the program: limits, another user.
    Outcome run(const QStringList &arguments, const std::function<void()> &inChild = {},
                const QString &program = QStringLiteral(QUILLMEND_CLI))
    {
        // Each call starts a new process against the same fixture folder, so settings, profile and
        // reports written by one call are seen by the next call in the same test.
        QProcess process;
        // Qt calls the modifier in the child after fork and before exec, so resource limits, a
        // changed user or a new standard input apply only to the program under test, never to the
        // test process.
        if (inChild)
            process.setChildProcessModifier(inChild);
        // Starting from the system environment keeps PATH and the like; the lines below override
        // every variable that could lead the program to the user's own settings, data or profile.
        auto environment = QProcessEnvironment::systemEnvironment();
        // No display: what needs none must work without one.
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        environment.remove(u"QT_QPA_PLATFORM"_s);
        // The settings file is looked for under the temporary folder; the tests that plant a
        // settings file write it to the same place.
        environment.insert(u"XDG_CONFIG_HOME"_s, mDir.path());
        environment.insert(u"XDG_DATA_HOME"_s, mDir.filePath(u"data"_s));
        // This path exists only after a test runs "demo" or creates a profile there;
        // AMissingProfileNamesBothWaysToMakeOne runs with it absent.
        environment.insert(u"QUILLMEND_PROFILE"_s, mDir.filePath(u"profile"_s));
        environment.insert(u"QUILLMEND_MACHINE_CONFIG"_s,
                           QStringLiteral(QUILLMEND_BUILD_MACHINE_CONFIG));
        // A fixed UTF-8 locale makes the output independent of the machine's locale and keeps
        // names with umlauts intact; the settings test that accepts "Wahr" in an English locale
        // relies on it.
        environment.insert(u"LANG"_s, u"C.UTF-8"_s);
        // With it removed, the program looks for the German first-name list on its own unless a
        // test sets the variable through mEnvironment, as AnAbsentServiceIsReportedOncePerRun
        // does.
        environment.remove(u"QUILLMEND_GERMAN_NAMES"_s);
        // Added last, so a test's own variables win over the fixture's values above.
        for (auto it = mEnvironment.cbegin(); it != mEnvironment.cend(); ++it)
            environment.insert(it.key(), it.value());
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        // The returned Outcome carries the exit code and the captured standard output and standard
        // error as text, as the tests read them.
        return quillmend::testsupport::outcomeOf(process);
    }

    // The stored choices that a run's options could change, as `settings get` prints them
    // ("-" for a key not written): scope, name only, e-mail only, language, preview.
    QStringList storedChoices()
    {
        // Each value comes from a separate `settings get` process, so the list shows what is
        // written on disk and not any state held by a run.
        QStringList values;
        for (const auto &[section, key] :
             {std::pair{u"Processing"_s, u"Selection"_s}, std::pair{u"Settings"_s, u"NameOnly"_s},
              std::pair{u"Settings"_s, u"EmailAddressOnly"_s},
              std::pair{u"General"_s, u"Language"_s}, std::pair{u"General"_s, u"Preview"_s}}) {
            const Outcome got =
                run({u"settings"_s, u"get"_s, u"Orvel-Tools\\Quillmend"_s, section, key});
            // A failed get becomes "-", so the list always has five entries in the fixed order
            // above; tests compare whole lists or take the first four.
            values << (got.exitCode == 0 ? got.out.trimmed() : u"-"_s);
        }
        return values;
    }

    // Google Test makes a new fixture for every test, so each test gets its own folder and no
    // settings or profile carry over; QTemporaryDir removes the folder when it is destroyed.
    QTemporaryDir mDir;
    // Set for every command the test runs, besides the fixture's own.
    QHash<QString, QString> mEnvironment;
};

} // namespace

// Application, section and key are matched without regard to capitals, and the stored value is
// printed and listed under the capitals it was written with.
TEST_F(CliFixture, SettingsSetThenGetInOtherCapitals)
{
    EXPECT_EQ(run({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, u"Settings"_s,
                   u"CheckBoxFileAs"_s, u"False"_s})
                  .exitCode,
              0);
    // Every part of the name is in other capitals than in the set above, yet the value is found
    // and printed as stored, followed by a newline.
    const Outcome got = run(
        {u"settings"_s, u"get"_s, u"orvel-tools\\QUILLMEND"_s, u"settings"_s, u"checkboxfileas"_s});
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(got.out, u"False\n"_s);

    // Listing with only the leading application name also shows its subsections, with the key
    // under a section header in the canonical capitals.
    const Outcome listed = run({u"settings"_s, u"list"_s, u"Orvel-Tools"_s});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_TRUE(
        listed.out.contains(u"[Orvel-Tools\\Quillmend\\Settings]\nCheckBoxFileAs=False\n"_s))
        << qPrintable(listed.out);
}

// A key that is in the settings table but was never written yields the table's default; a name in
// no table fails.
TEST_F(CliFixture, GetOfAnUnwrittenKeyGivesTheTableDefaultOrFails)
{
    const Outcome known = run({u"settings"_s, u"get"_s, u"Orvel-Tools\\Quillmend"_s,
                               u"Processing"_s, u"ComboBoxSequenceEnglish"_s});
    EXPECT_EQ(known.exitCode, 0);
    // "Last, First" is the table default, since nothing was written in this fresh folder.
    EXPECT_EQ(known.out, u"Last, First\n"_s);

    const Outcome unknown = run({u"settings"_s, u"get"_s, u"App"_s, u"Section"_s, u"Key"_s});
    // Exit code 1 together with "is not set" means a key that is neither stored nor known; usage
    // errors use 2.
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains(u"is not set"_s));
}

// Help and version succeed with 0, and every malformed command line, including one with nothing on
// it, fails with the usage code 2.
TEST_F(CliFixture, ExitCodesForHelpVersionAndWrongUsage)
{
    const struct
    {
        const char *name;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {"help", {u"--help"_s}, 0},
        {"version", {u"--version"_s}, 0},
        {"version with a word after it", {u"--version"_s, u"extra"_s}, 2},
        {"nothing", {}, 2},
        {"unknown command", {u"frobnicate"_s}, 2},
        {"settings without verb", {u"settings"_s}, 2},
        {"get with too few words", {u"settings"_s, u"get"_s, u"A"_s}, 2},
    };
    // Each row starts its own process; the row's name is printed with a failure so the failing
    // case can be told apart.
    for (const auto &row : cases)
        EXPECT_EQ(run(row.arguments).exitCode, row.exitCode) << row.name;
    // The version text begins with the program name and a space.
    EXPECT_TRUE(run({u"--version"_s}).out.startsWith(u"quillmend "_s));
}

// A settings file that cannot be read is moved aside and the default is used, with the file's path
// named on standard error.
TEST_F(CliFixture, ADamagedSettingsFileIsNamedAndKeptAside)
{
    QDir().mkpath(mDir.filePath(u"Orvel-Tools"_s));
    QFile file(mDir.filePath(u"Orvel-Tools/settings.conf"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A few binary bytes, so the file is not a readable settings file.
    file.write("\x89PNG\r\n\x1a\n");
    file.close();

    const Outcome got = run(
        {u"settings"_s, u"get"_s, u"Orvel-Tools\\Quillmend"_s, u"Settings"_s, u"CheckBoxFileAs"_s});
    // The get still succeeds and prints the table default "True", because the unreadable file no
    // longer counts.
    EXPECT_EQ(got.exitCode, 0);
    EXPECT_EQ(got.out, u"True\n"_s);
    EXPECT_TRUE(got.err.contains(file.fileName())) << qPrintable(got.err);
    // The pattern accepts any suffix after "damaged-"; exactly one such file means the content was
    // kept once and not lost.
    EXPECT_EQ(QDir(mDir.filePath(u"Orvel-Tools"_s))
                  .entryList({u"settings.conf.damaged-*"_s}, QDir::Files)
                  .size(),
              1);
}

namespace {

// Returns an empty string when the file cannot be opened, so a missing report shows up as a
// mismatch in the comparing check rather than here.
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// With --print, the first line of standard output is the report's path and the rest is the report
// text, which must equal the file; nothing in the profile changes.
TEST_F(CliFixture, PreviewPrintsTheReportAndChangesNothing)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    // The JSON listing before and after the preview is the evidence that the preview wrote
    // nothing.
    const QString before = run({u"list"_s, u"--json"_s}).out;

    const Outcome preview = run({u"preview"_s, u"--scope"_s, u"outlook"_s, u"--print"_s});
    EXPECT_EQ(preview.exitCode, 0) << qPrintable(preview.err);
    // section(u'\n', 0, 0) takes the text up to the first newline, which is the report path.
    const QString path = preview.out.section(u'\n', 0, 0);
    EXPECT_TRUE(path.endsWith(u"Orvel-Tools/Quillmend/Quillmend(001).txt"_s)) << qPrintable(path);
    // The report uses CRLF line ends and tab-aligned labels, so the expected texts include "\r\n"
    // and the exact tabs.
    EXPECT_TRUE(preview.out.contains(u"o Selection:\t\tAll contacts in Outlook\r\n"_s));
    EXPECT_TRUE(preview.out.contains(u"Processed contacts:\t"_s));
    // section(u'\n', 1) is everything after the first newline, so the printed report must be
    // identical to the file's content.
    EXPECT_EQ(fileText(path), preview.out.section(u'\n', 1));
    EXPECT_EQ(run({u"list"_s, u"--json"_s}).out, before);
}

// A profile made with a version text of 9 and passed only through --profile must be found and
// previewed in folder scope.
TEST_F(CliFixture, AVersion9ProfileNamedByTheOptionPreviewsItsFolders)
{
    // The profile is named only by the option; the environment's profile does not exist.
    const QString profile = mDir.filePath(u"nine"_s);
    {
        // The store is created in this process with a given version text instead of through
        // "demo"; the block ends the session and its objects before the program opens the same
        // profile.
        quillmend::store::StoreSession::CreateOptions options;
        options.versionText = u"9.0.0.2711"_s;
        auto session = quillmend::store::StoreSession::create(profile, options);
        ASSERT_TRUE(session.ok()) << qPrintable(session.error().description);
        // Add on the default contacts folder yields an item that is cast to ContactItem so that
        // its name fields can be set.
        auto contacts =
            session.value()->GetDefaultFolder(quillmend::host::DefaultFolder::Contacts).value();
        auto contact = std::dynamic_pointer_cast<quillmend::host::ContactItem>(
            contacts->Items().value()->Add().value());
        ASSERT_TRUE(contact->setFirstName(u"Hans"_s).ok());
        ASSERT_TRUE(contact->setLastName(u"Müller"_s).ok());
        ASSERT_TRUE(contact->Save().ok());
    }

    // --profile takes the place of the profile from the environment, which was never created in
    // this test.
    const Outcome preview = run({u"preview"_s, u"--profile"_s, profile, u"--scope"_s, u"folder"_s});
    EXPECT_EQ(preview.exitCode, 0) << qPrintable(preview.err);
    EXPECT_FALSE(preview.err.contains(u"folderpath"_s)) << qPrintable(preview.err);
    // The summary on standard error counts the one contact saved above, which shows that the
    // default folder was found in this profile.
    EXPECT_TRUE(preview.err.contains(u"Processed contacts: 1,"_s)) << qPrintable(preview.err);
}

// A run asks before changing all contacts; without answers it is cancelled with exit 3 and the
// profile is unchanged.
TEST_F(CliFixture, RunAsksItsSafetyQuestionsAndNothingAnsweredIsNo)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const QString before = run({u"list"_s, u"--json"_s}).out;

    // Unanswered, the question about all contacts is answered no: cancelled, nothing changed.
    const Outcome declined = run({u"run"_s, u"--scope"_s, u"outlook"_s});
    // Exit code 3 is the cancelled outcome, distinct from 1 for failures and 2 for usage errors.
    EXPECT_EQ(declined.exitCode, 3) << qPrintable(declined.err);
    EXPECT_TRUE(declined.err.contains(u"Do you really want to change all contacts in Outlook?"_s));
    EXPECT_TRUE(declined.err.contains(u"Cancelled: nothing was changed."_s))
        << qPrintable(declined.err);
    // The run is not reported as finished, so no processing took place.
    EXPECT_FALSE(declined.err.contains(u"finished"_s)) << qPrintable(declined.err);
    EXPECT_EQ(run({u"list"_s, u"--json"_s}).out, before);

    // --answers gives the answers in the order the questions come: the one about all contacts,
    // then the one about starting now.
    const Outcome changed =
        run({u"run"_s, u"--scope"_s, u"outlook"_s, u"--answers"_s, u"yes,yes"_s});
    EXPECT_EQ(changed.exitCode, 0) << qPrintable(changed.err);
    const QString after = run({u"list"_s, u"--json"_s}).out;
    // The listing differs, which shows the demo contacts gave the run something to change.
    EXPECT_NE(after, before);
    // A second preview finds nothing more to change.
    const Outcome again = run({u"preview"_s, u"--scope"_s, u"outlook"_s, u"--print"_s});
    // Run twice in effect: after the real run, a preview finds zero contacts to change, so the
    // run's changes are stable.
    EXPECT_TRUE(again.out.contains(u"Contacts to change:\t0\r\n"_s)) << qPrintable(again.out);
}

// With a pseudo-terminal on standard input, each typed line answers one question and the end of
// input declines, so every row ends cancelled.
TEST_F(CliFixture, AtATerminalTheRunAsksAndReadsEachTypedAnswer)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const struct
    {
        const char *typed;
        qsizetype questions;
        QString lastQuestion;
    } cases[] = {
        {"no\n", 1, u"Do you really want to change all contacts in Outlook?"_s},
        // The end of the input (Ctrl-D) answers no.
        {"\x04", 1, u"Do you really want to change all contacts in Outlook?"_s},
        // Two lines typed ahead are two answers, one a question.
        {"YES\nno\n", 2, u"Should the process started right now?"_s},
    };
    // Each row gets a fresh pseudo-terminal, so nothing typed in one row is left over for the
    // next.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.typed);
        // The master side is where the test types; O_NOCTTY keeps it from becoming the test's
        // controlling terminal.
        const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
        // grantpt and unlockpt must succeed before the slave side named by ptsname can be opened.
        ASSERT_EQ(::grantpt(terminal), 0);
        ASSERT_EQ(::unlockpt(terminal), 0);
        const int typingEnd = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
        ASSERT_GE(typingEnd, 0);
        const auto length = ssize_t(std::strlen(row.typed));
        // Writing to the master is input typed ahead; the terminal's line handling delivers it on
        // the slave side, where a Ctrl-D at the start of a line reads as end of input.
        ASSERT_EQ(::write(terminal, row.typed, size_t(length)), length);
        // In the child, dup2 puts the slave side on standard input, so the program reads its
        // answers from a terminal; the test process keeps its own standard input.
        const Outcome got = run({u"run"_s, u"--scope"_s, u"outlook"_s},
                                [typingEnd] { ::dup2(typingEnd, STDIN_FILENO); });
        ::close(typingEnd);
        ::close(terminal);
        // Every row declines somewhere: "no" to the first question, end of input, or "no" to the
        // second question after "YES" to the first, which also shows that answers ignore capitals.
        EXPECT_EQ(got.exitCode, 3) << qPrintable(got.err);
        // Each asked question ends with the prompt "[yes/no] ", so its count is the number of
        // questions asked: 1, 1 and 2 for the three rows.
        EXPECT_EQ(got.err.count(u"[yes/no] "_s), row.questions) << qPrintable(got.err);
        EXPECT_TRUE(got.err.contains(row.lastQuestion)) << qPrintable(got.err);
        EXPECT_TRUE(got.err.contains(u"Cancelled: nothing was changed."_s)) << qPrintable(got.err);
    }
}

// Faults found in the arguments alone give the usage code 2; names that parse but match nothing in
// the profile, or a folder that does not hold contacts, give 1.
TEST_F(CliFixture, RunOptionsAreChecked)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const struct
    {
        const char *name;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {"unknown scope", {u"preview"_s, u"--scope"_s, u"everything"_s}, 2},
        {"select without ids", {u"preview"_s, u"--select"_s}, 2},
        {"words without select", {u"preview"_s, u"stray"_s}, 2},
        {"unknown folder",
         {u"preview"_s, u"--scope"_s, u"folder"_s, u"--folder"_s, u"Nowhere/Else"_s},
         1},
        {"unknown entry id",
         {u"preview"_s, u"--scope"_s, u"selection"_s, u"--select"_s, u"00"_s},
         1},
        {"mail folder",
         {u"preview"_s, u"--scope"_s, u"folder"_s, u"--folder"_s,
          u"Personal Folders/Deleted Items"_s},
         1},
        {"both display keys", {u"preview"_s, u"--name-only"_s, u"--email-only"_s}, 2},
    };
    // The profile from "demo" is shared by all rows; none of them changes it, so their order does
    // not matter.
    for (const auto &row : cases)
        EXPECT_EQ(run(row.arguments).exitCode, row.exitCode) << row.name;
}

// Options given to preview or run apply to that command only; the stored choices stay as they
// were, even after a real run.
TEST_F(CliFixture, RunOptionsHoldForTheCommandOnly)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    ASSERT_EQ(run({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, u"Settings"_s,
                   u"CheckBoxDisplayAs"_s, u"True"_s})
                  .exitCode,
              0);
    // Baseline of the five stored choices, read after the setting above so that later comparisons
    // see only changes made by the rows.
    const QStringList before = storedChoices();
    const struct
    {
        const char *name;
        QStringList options;
        QString seen; // in the printed report or on standard error
    } cases[] = {
        {"scope", {u"--scope"_s, u"store"_s}, u"All folders in actual store"_s},
        {"name only",
         {u"--scope"_s, u"folder"_s, u"--name-only"_s},
         u"  - With email address:\t\t\tNo"_s},
        {"e-mail only",
         {u"--scope"_s, u"folder"_s, u"--email-only"_s},
         u"  - With name:\t\t\t\tNo"_s},
        {"language",
         {u"--scope"_s, u"folder"_s, u"--language"_s, u"de"_s},
         u"Bearbeitete Kontakte"_s},
        {"folder",
         {u"--scope"_s, u"folder"_s, u"--folder"_s, u"Personal Folders/Contacts"_s},
         u"Processed contacts"_s},
    };
    for (const auto &row : cases) {
        // Every row adds its options to a printed preview; its expected text may come in the
        // report on standard output or in the progress on standard error.
        const Outcome preview = run(QStringList{u"preview"_s, u"--print"_s} + row.options);
        EXPECT_EQ(preview.exitCode, 0) << row.name << qPrintable(preview.err);
        EXPECT_TRUE(preview.out.contains(row.seen) || preview.err.contains(row.seen))
            << row.name << qPrintable(preview.out) << qPrintable(preview.err);
        // Five get processes per row confirm that nothing was stored by the preview.
        EXPECT_EQ(storedChoices(), before) << row.name;
    }
    // A real run with them leaves the stored choices too.
    const Outcome changed = run({u"run"_s, u"--scope"_s, u"folder"_s, u"--name-only"_s,
                                 u"--language"_s, u"en"_s, u"--answers"_s, u"yes,yes"_s});
    EXPECT_EQ(changed.exitCode, 0) << qPrintable(changed.err);
    EXPECT_EQ(storedChoices(), before);
}

// --save writes the run options given into the stored settings as the dialogs do, and later runs
// without options use them.
TEST_F(CliFixture, SaveStoresTheRunOptionsAsTheDialogsDo)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const Outcome saved = run({u"preview"_s, u"--scope"_s, u"store"_s, u"--email-only"_s,
                               u"--language"_s, u"de"_s, u"--save"_s});
    EXPECT_EQ(saved.exitCode, 0) << qPrintable(saved.err);
    // Only the first four are compared: scope, name only, e-mail only and language. The language
    // "de" is stored as "German", and --email-only stores name-only as False.
    EXPECT_EQ(storedChoices().first(4),
              (QStringList{u"Store"_s, u"False"_s, u"True"_s, u"German"_s}));
    // The next run goes by them without options.
    const Outcome next = run({u"preview"_s, u"--print"_s});
    EXPECT_TRUE(next.err.contains(u"Bearbeitete Kontakte"_s)) << qPrintable(next.err);
    EXPECT_TRUE(next.out.contains(u"Alle Ordner im aktuellen Speicher"_s)) << qPrintable(next.out);

    // --save with no run option to store is a usage error, told with a message naming --save.
    const Outcome nothingToSave = run({u"preview"_s, u"--save"_s});
    EXPECT_EQ(nothingToSave.exitCode, 2);
    EXPECT_TRUE(nothingToSave.err.contains(u"--save stores"_s)) << qPrintable(nothingToSave.err);
    // A language other than those accepted is refused with the usage code 2.
    EXPECT_EQ(run({u"preview"_s, u"--language"_s, u"fr"_s}).exitCode, 2);
}

// Answers are used in order, and each applied answer is printed with the contact it went to, so a
// mistyped salutation can be spotted.
TEST_F(CliFixture, EachAnswerAppliedIsPrintedWithItsContact)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    // Both features are turned on so that the demo contacts raise the questions the answers below
    // reply to.
    for (const QString &key : {u"CheckBoxAssignNames"_s, u"CheckBoxAddTitle"_s})
        ASSERT_EQ(run({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, u"Settings"_s, key,
                       u"True"_s})
                      .exitCode,
                  0);
    // A mistyped salutation is taken as the user's own: it must be seen at once.
    const Outcome preview =
        run({u"preview"_s, u"--scope"_s, u"outlook"_s, u"--answers"_s, u"Wman,yes,no"_s});
    EXPECT_EQ(preview.exitCode, 0) << qPrintable(preview.err);
    for (const QString &applied :
         {u"  -> Wman (Schmidt, Peter)\n"_s, u"  -> yes (Taylor, Jordan)\n"_s,
          // "no" to a salutation question skips the contact
          u"  -> skip (Taylor, Jordan)\n"_s})
        EXPECT_TRUE(preview.err.contains(applied))
            << qPrintable(applied) << qPrintable(preview.err);
}

// A run that would change the profile fails with exit 1 while another writer holds the profile
// lock; a preview still works.
TEST_F(CliFixture, OnlyOneRunAtATimeChangesAProfile)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    // The test process takes the lock itself; `held` stays alive until the end of the test, so the
    // lock is held during both commands below.
    const auto held = quillmend::store::ProfileLock::tryAcquire(mDir.filePath(u"profile"_s));
    ASSERT_TRUE(held.ok());

    const Outcome second = run({u"run"_s, u"--scope"_s, u"folder"_s, u"--answers"_s, u"yes,yes"_s});
    EXPECT_EQ(second.exitCode, 1);
    // The message starts by naming the other writer and its process, so the user can find it.
    EXPECT_TRUE(second.err.contains(u"Another writer, a run (process "_s))
        << qPrintable(second.err);
    // A preview changes nothing and may run beside it.
    EXPECT_EQ(run({u"preview"_s, u"--scope"_s, u"folder"_s}).exitCode, 0);
}

// Two identical runs each end as finished with exit 0, even when the second has nothing to change.
TEST_F(CliFixture, EveryRunEndsInItsEndState)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    // The second run finds nothing left to change; it still ends as finished.
    for (int round = 1; round <= 2; ++round) {
        const Outcome changed =
            run({u"run"_s, u"--scope"_s, u"folder"_s, u"--answers"_s, u"yes,yes"_s});
        EXPECT_EQ(changed.exitCode, 0) << "round " << round << qPrintable(changed.err);
        EXPECT_TRUE(changed.err.contains(u"Contacts will be changed - finished!"_s))
            << "round " << round << qPrintable(changed.err);
    }
}

namespace {

// The folder the disk-full tests import into and change; 300 cards are enough that a 64 KiB file
// limit is reached partway through.
const QString Folder = u"Personal Folders/Many"_s;
constexpr int Cards = 300;

// A disk that is full beyond this many bytes of any file the process writes, as `ulimit -f`
// makes it: the write that crosses the limit is cut short, the next one refused.
std::function<void()> diskFullAfter(rlim_t bytes)
{
    return [bytes] {
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limits are equal, so the program cannot raise its own limit. For 64 * 1024
        // this is 65536 bytes per file.
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
}

// Adds a file of 300 distinct cards to the fixture's demo profile, for importing into a new
// folder, plus helpers to change settings and to list that folder.
class FillingDiskFixture : public CliFixture
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
        // The card file lies in the fixture folder and outside the profile.
        QFile cards(mDir.filePath(u"cards.vcf"_s));
        ASSERT_TRUE(cards.open(QIODevice::WriteOnly));
        // Each card has a distinct surname, Muster0 to Muster299, so the imported contacts can be
        // told apart.
        for (int i = 0; i < Cards; ++i)
            cards.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Muster%1;Anna;;;\r\n"
                                       "FN:Anna Muster%1\r\nEND:VCARD\r\n")
                            .arg(i)
                            .toUtf8());
        mCards = cards.fileName();
    }

    // A failing ASSERT here leaves only this helper; the calling test goes on unless it checks for
    // fatal failures.
    void setting(const QString &section, const QString &key, const QString &value)
    {
        ASSERT_EQ(run({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, section, key, value})
                      .exitCode,
                  0);
    }

    // Every contact of the folder by entry ID, without the time of its last change.
    QMap<QString, QJsonObject> contacts()
    {
        // The JSON listing has one object per line.
        const Outcome listed = run({u"list"_s, u"--folder"_s, Folder, u"--json"_s});
        EXPECT_EQ(listed.exitCode, 0) << qPrintable(listed.err);
        QMap<QString, QJsonObject> byId;
        for (const QString &line : listed.out.split(u'\n', Qt::SkipEmptyParts)) {
            QJsonObject contact = QJsonDocument::fromJson(line.toUtf8()).object();
            // The change time is removed, so two snapshots compare equal exactly when the
            // contact's fields are the same.
            contact.remove(u"LastModificationTime"_s);
            // Keyed by entry ID; a repeated ID would replace the earlier entry in the map.
            byId.insert(contact.value(u"EntryID"_s).toString(), contact);
        }
        return byId;
    }

    QString mCards;
};

// Finds the first "changed: " on standard error and reads the rest of that line as a number. The 9
// is the length of that text, so "... changed: 42\n" gives 42. It returns -1 when the text is
// missing, and toInt gives 0 for a non-number.
int countedChanges(const QString &err)
{
    const qsizetype at = err.indexOf(u"changed: "_s);
    return at < 0 ? -1 : err.mid(at + 9).section(u'\n', 0, 0).toInt();
}

} // namespace

// A run under a full disk stops at its first failed save, reports it once and counts only what was
// written; a second run with room finishes exactly the rest.
TEST_F(FillingDiskFixture, ARunStopsAtTheFirstFailedSaveAndCountsOnlyWhatWasWritten)
{
    // --create makes the folder, and the import fills it with the 300 cards.
    ASSERT_EQ(run({u"import"_s, u"--create"_s, u"--folder"_s, Folder, mCards}).exitCode, 0);
    setting(u"Options"_s, u"ShowBackupWarning"_s, u"False"_s);
    // With this order every imported contact has something to change: the check below that each
    // contact ends unlike its start requires all 300 to be changed.
    setting(u"Processing"_s, u"ComboBoxSequenceEnglish"_s, u"First, Last"_s);
    const QMap<QString, QJsonObject> before = contacts();
    ASSERT_EQ(before.size(), Cards);

    // No answers are given; with the backup warning turned off above, this folder run reaches
    // processing instead of being cancelled, as the exit codes below require.
    const QStringList runArguments{u"run"_s, u"--folder"_s, Folder, u"--scope"_s, u"folder"_s};
    // Each file the program writes can grow to 65536 bytes only, so saves start failing partway
    // through the folder.
    const Outcome failed = run(runArguments, diskFullAfter(64 * 1024));
    EXPECT_EQ(failed.exitCode, 1) << qPrintable(failed.err);
    EXPECT_TRUE(failed.err.contains(u"quillmend run: The contact \""_s)) << qPrintable(failed.err);
    EXPECT_EQ(failed.err.count(u"in the store \"Personal Folders\" could not be saved"_s), 1)
        << "the failure is told once\n"
        << qPrintable(failed.err);
    // Either message is accepted, since the limit can surface as a full database or as an I/O
    // error.
    EXPECT_TRUE(failed.err.contains(u"database or disk is full"_s) ||
                failed.err.contains(u"disk I/O error"_s))
        << qPrintable(failed.err);
    const int counted = countedChanges(failed.err);
    // Some saves succeeded before the limit and not all of them did, so the count is strictly
    // between 0 and 300.
    EXPECT_GT(counted, 0) << qPrintable(failed.err);
    EXPECT_LT(counted, Cards);

    // With room again, the run finishes the rest.
    const QMap<QString, QJsonObject> after = contacts();
    const Outcome finished = run(runArguments);
    EXPECT_EQ(finished.exitCode, 0) << qPrintable(finished.err);
    // The second run changes exactly the rest; if the failed run counted 120, this run must count
    // 180.
    EXPECT_EQ(countedChanges(finished.err), Cards - counted);
    const QMap<QString, QJsonObject> done = contacts();

    // Every contact was whole after the failed run, as it was or as the run leaves it, and the
    // summary counted those that had changed.
    ASSERT_EQ(after.size(), Cards);
    int changed = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // Every contact differs at the end from its start, so each one was to be changed.
        ASSERT_NE(done.value(it.key()), before.value(it.key())) << qPrintable(it.key());
        if (*it == before.value(it.key()))
            continue;
        ++changed;
        EXPECT_EQ(*it, done.value(it.key())) << qPrintable(it.key());
    }
    EXPECT_EQ(changed, counted);
}

// An import under the same limit stops at the first failed save with a single message naming the
// card file, and the folder holds exactly as many contacts as it reports.
TEST_F(FillingDiskFixture, AnImportStopsAtTheFirstFailedSaveWithOneMessage)
{
    const Outcome failed =
        run({u"import"_s, u"--create"_s, u"--folder"_s, Folder, mCards}, diskFullAfter(64 * 1024));
    EXPECT_EQ(failed.exitCode, 1);
    // The message prefix appears once, so the failure is not repeated for the cards after it.
    EXPECT_EQ(failed.err.count(u"quillmend import: "_s), 1) << qPrintable(failed.err);
    EXPECT_TRUE(failed.err.contains(mCards)) << qPrintable(failed.err);
    EXPECT_TRUE(failed.out.contains(u"the import stopped"_s)) << qPrintable(failed.out);
    // The number is the first word after "Imported " on standard output, so "Imported 87 ..."
    // gives 87.
    const int imported = failed.out.section(u"Imported "_s, 1).section(u' ', 0, 0).toInt();
    EXPECT_GT(imported, 0) << qPrintable(failed.out);
    EXPECT_LT(imported, Cards);
    // The folder lists exactly the number reported as imported.
    EXPECT_EQ(contacts().size(), imported);
}

namespace {

// Permissions do not bind root: as root, the commands run as "nobody", owner of the test's
// folder but not of a profile that is made read-only.
constexpr uid_t Nobody = 65534;

// Sets the mode of every plain file, hidden ones too, directly in the profile folder, then of the
// folder itself; subfolders are not visited. A failing ASSERT leaves only this helper.
void setModes(const QString &profile, mode_t folderMode, mode_t fileMode)
{
    QDirIterator files(profile, QDir::Files | QDir::Hidden);
    while (files.hasNext())
        ASSERT_EQ(::chmod(QFile::encodeName(files.next()).constData(), fileMode), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(profile).constData(), folderMode), 0);
}

} // namespace

// With the profile folder and its files read-only, reading, listing, previewing and exporting
// work, while a run and an import fail with "is read-only" and add nothing to the folder.
TEST_F(CliFixture, AReadOnlyProfileIsReadListedPreviewedAndExportedButNotChanged)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const QString profile = mDir.filePath(u"profile"_s);
    std::function<void()> asUser;
    // As root the program runs as user 65534, which owns every file of the fixture folder, so the
    // read-only modes set below bind it.
    if (::geteuid() == 0) {
        QDirIterator all(mDir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
        while (all.hasNext())
            ASSERT_EQ(::lchown(QFile::encodeName(all.next()).constData(), Nobody, Nobody), 0);
        ASSERT_EQ(::chown(QFile::encodeName(mDir.path()).constData(), Nobody, Nobody), 0);
        // The group list and the group ID are dropped while the process still has root rights,
        // before setuid takes them away. If any step fails the child exits with 125, which matches
        // no expected code, so it never runs on as root.
        asUser = [] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                ::_exit(125);
        };
    }
    // Without root, asUser stays empty and run adds no child hook.
    const QString before = run({u"list"_s, u"--json"_s}, asUser).out;
    ASSERT_FALSE(before.isEmpty());
    setModes(profile, 0555, 0444);
    // Snapshot of the profile folder's entries, to show later that no command created a file
    // there.
    const QStringList files = QDir(profile).entryList(QDir::AllEntries | QDir::Hidden);

    // The export row writes out.vcf in the fixture folder, outside the read-only profile; the
    // import row reads that same file, so the two rows must stay in this order.
    const struct
    {
        const char *name;
        QStringList arguments;
        int exitCode;
        QString says;
    } cases[] = {
        {"folders", {u"folders"_s}, 0, u"Contacts"_s},
        {"list", {u"list"_s}, 0, u"  FirstName: "_s},
        {"preview",
         {u"preview"_s, u"--scope"_s, u"outlook"_s, u"--print"_s},
         0,
         u"Processed contacts:"_s},
        {"export",
         {u"export"_s, u"--folder"_s, u"Personal Folders/Contacts"_s, mDir.filePath(u"out.vcf"_s)},
         0,
         u"Exported "_s},
        {"run",
         {u"run"_s, u"--scope"_s, u"outlook"_s, u"--answers"_s, u"yes,yes"_s},
         1,
         u"is read-only"_s},
        {"import",
         {u"import"_s, u"--folder"_s, u"Personal Folders/Contacts"_s, mDir.filePath(u"out.vcf"_s)},
         1,
         u"is read-only"_s},
    };
    for (const auto &row : cases) {
        const Outcome got = run(row.arguments, asUser);
        EXPECT_EQ(got.exitCode, row.exitCode) << row.name << ": " << qPrintable(got.err);
        // The expected text may be on either stream, so both are searched together.
        EXPECT_TRUE(QString(got.out + got.err).contains(row.says))
            << row.name << ": " << qPrintable(got.out + got.err);
    }
    // Nothing was made in the profile's folder, and its contacts are as they were.
    EXPECT_EQ(QDir(profile).entryList(QDir::AllEntries | QDir::Hidden), files);
    EXPECT_EQ(run({u"list"_s, u"--json"_s}, asUser).out, before);
    // The write and search bits come back, so the temporary folder can be removed: deleting
    // entries needs write permission on the folder. A failed ASSERT above skips this line.
    setModes(profile, 0755, 0644);
}

// Check reports every store of the profile as ok or damaged, in a quick or full variant, and exits
// 1 when any store is damaged.
TEST_F(CliFixture, CheckNamesEachStoreAndFailsWhenOneIsDamaged)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    // "demo" makes two store files; sorted by name, the first is damaged later and the second
    // stays sound.
    const QStringList stores =
        QDir(mDir.filePath(u"profile"_s)).entryList({u"*.qmstore"_s}, QDir::Files, QDir::Name);
    ASSERT_EQ(stores.size(), 2);
    const QString damaged = mDir.filePath(u"profile/"_s + stores.first());

    const struct
    {
        const char *name;
        QStringList arguments;
        QString kind;
    } checks[] = {
        {"quick", {u"check"_s}, u"(quick check)"_s},
        {"full", {u"check"_s, u"--full"_s}, u"(full check)"_s},
    };
    for (const auto &check : checks) {
        SCOPED_TRACE(check.name);
        const Outcome sound = run(check.arguments);
        EXPECT_EQ(sound.exitCode, 0) << qPrintable(sound.err);
        // Lines name each store followed by ": ok " and the variant, so the bare file name matches
        // within the line.
        for (const QString &store : stores)
            EXPECT_TRUE(sound.out.contains(store + u": ok "_s + check.kind))
                << qPrintable(sound.out);
    }

    // The support helper damages the store's items table; if it failed with a fatal assertion, the
    // test stops here rather than checking a store that was never damaged.
    quillmend::testsupport::spoilItemsTable(damaged);
    if (HasFatalFailure())
        return;
    for (const auto &check : checks) {
        SCOPED_TRACE(check.name);
        const Outcome found = run(check.arguments);
        EXPECT_EQ(found.exitCode, 1);
        // Here the full path is searched; with the stores named by path, both the bare name and
        // the path match within the line.
        EXPECT_TRUE(found.out.contains(damaged + u": damaged "_s + check.kind))
            << qPrintable(found.out);
        EXPECT_TRUE(found.out.contains(stores.last() + u": ok "_s + check.kind))
            << qPrintable(found.out);
        // The summary on standard error counts damaged stores out of all of them.
        EXPECT_TRUE(found.err.contains(u"1 of 2 stores are damaged"_s)) << qPrintable(found.err);
    }
    // check takes no plain arguments; an extra word is a usage error.
    EXPECT_EQ(run({u"check"_s, u"extra"_s}).exitCode, 2);
}

// Every registered command answers --help with exit 0, a usage line that begins with its synopsis,
// and the exit-code list that includes 3 for cancelled.
TEST_F(CliFixture, EveryCommandHasItsHelp)
{
    for (const quillmend::cli::Command &command : quillmend::cli::commands()) {
        SCOPED_TRACE(command.name.toStdString());
        // Help wins over whatever else the command line holds, even options it does not know.
        const Outcome help = run({command.name, u"--bogus"_s, u"--help"_s});
        EXPECT_EQ(help.exitCode, 0) << qPrintable(help.err);
        // The first line is "Usage: quillmend ", then the command's name, a space and its usage
        // text from the command table.
        EXPECT_TRUE(
            help.out.startsWith(u"Usage: quillmend "_s + command.name + u' ' + command.usage))
            << qPrintable(help.out);
        EXPECT_TRUE(help.out.contains(u"3 cancelled"_s));
    }
    EXPECT_TRUE(run({u"--help"_s}).out.contains(u"3 cancelled"_s));
    // "help run" prints the same usage as "run --help".
    EXPECT_TRUE(run({u"help"_s, u"run"_s}).out.startsWith(u"Usage: quillmend run "_s));
}

// Each wrong command line fails with 2, a message about the fault and the synopsis of the command
// that was named first.
TEST_F(CliFixture, WrongUsageIsToldWithTheCommandsSynopsis)
{
    // The stored scope is Selection until a test sets another.
    const struct
    {
        const char *name;
        QStringList arguments;
        QString message;
    } cases[] = {
        {"a run prints no report",
         {u"run"_s, u"--scope"_s, u"folder"_s, u"--print"_s},
         u"unknown option --print"_s},
        {"a run writes no JSON",
         {u"run"_s, u"--scope"_s, u"folder"_s, u"--json"_s},
         u"unknown option --json"_s},
        {"both display keys",
         {u"run"_s, u"--scope"_s, u"folder"_s, u"--name-only"_s, u"--email-only"_s},
         u"--name-only and --email-only cannot be given together"_s},
        {"print and json",
         {u"preview"_s, u"--scope"_s, u"folder"_s, u"--print"_s, u"--json"_s},
         u"give one"_s},
        {"selection without entries",
         {u"preview"_s},
         u"--select ENTRYID... or --scope folder|folders|store|outlook"_s},
        {"explicit selection without entries",
         {u"run"_s, u"--scope"_s, u"selection"_s},
         u"--select ENTRYID... or --scope folder|folders|store|outlook"_s},
        {"settings verb", {u"settings"_s, u"frob"_s}, u"is not a settings command"_s},
        {"folders argument", {u"folders"_s, u"stray"_s}, u"unexpected argument stray"_s},
    };
    // The first argument is always the command's name, so the expected synopsis line is built from
    // it.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const Outcome got = run(row.arguments);
        EXPECT_EQ(got.exitCode, 2);
        EXPECT_TRUE(got.err.contains(row.message)) << qPrintable(got.err);
        EXPECT_TRUE(got.err.contains(u"Usage: quillmend "_s + row.arguments.first() + u' '))
            << qPrintable(got.err);
    }
}

// Without running "demo", the profile does not exist, and the message points to both commands that
// make one.
TEST_F(CliFixture, AMissingProfileNamesBothWaysToMakeOne)
{
    const Outcome got = run({u"folders"_s});
    EXPECT_EQ(got.exitCode, 1);
    EXPECT_TRUE(got.err.contains(u"quillmend init"_s)) << qPrintable(got.err);
    EXPECT_TRUE(got.err.contains(u"quillmend demo"_s)) << qPrintable(got.err);
}

namespace {

// The application name of this program's own settings, used by the settings tests below.
const QString Own = u"Orvel-Tools\\Quillmend"_s;

} // namespace

// Values set for this program's own keys are checked against the settings table and stored in
// canonical form, while unknown keys are refused with the closest known name. Keys of other
// applications are stored as given, and the shared application checks only the keys it knows.
TEST_F(CliFixture, SettingsOfQuillmendAreChecked)
{
    const struct
    {
        const char *name;
        QString application, section, key, value;
        int exitCode;
        QString stored; // read back through the table's key when the set succeeded
        QString message;
    } cases[] = {
        {"no", Own, u"Settings"_s, u"CheckBoxFileAs"_s, u"no"_s, 0, u"False"_s, {}},
        {"Wahr in an English locale",
         Own,
         u"Settings"_s,
         u"CheckBoxFileAs"_s,
         u"Wahr"_s,
         0,
         u"True"_s,
         {}},
        {"0", Own, u"Settings"_s, u"CheckBoxFileAs"_s, u"0"_s, 0, u"False"_s, {}},
        {"YES", Own, u"Options"_s, u"checkboxconfirm"_s, u"YES"_s, 0, u"True"_s, {}},
        {"not a Boolean",
         Own,
         u"Settings"_s,
         u"CheckBoxFileAs"_s,
         u"maybe"_s,
         2,
         {},
         u"True or False"_s},
        {"scope in small letters",
         Own,
         u"Processing"_s,
         u"Selection"_s,
         u"folders"_s,
         0,
         u"Folders"_s,
         {}},
        {"unknown scope",
         Own,
         u"Processing"_s,
         u"Selection"_s,
         u"everything"_s,
         2,
         {},
         u"\"Outlook\""_s},
        {"name order",
         Own,
         u"Processing"_s,
         u"ComboBoxSequenceEnglish"_s,
         u"first, last"_s,
         0,
         u"First, Last"_s,
         {}},
        {"German order in the English list",
         Own,
         u"Processing"_s,
         u"ComboBoxSequenceEnglish"_s,
         u"Nachname, Vorname"_s,
         2,
         {},
         u"Last, First"_s},
        {"viewer",
         Own,
         u"Options"_s,
         u"ComboBoxPreview"_s,
         u"internet explorer"_s,
         0,
         u"Internet Explorer"_s,
         {}},
        {"unknown viewer",
         Own,
         u"Options"_s,
         u"ComboBoxPreview"_s,
         u"vim"_s,
         2,
         {},
         u"\"Notepad\""_s},
        {"not a number", Own, u"General"_s, u"Runs"_s, u"many"_s, 2, {}, u"a whole number"_s},
        {"typo in a key",
         Own,
         u"Settings"_s,
         u"CheckBoxFileAss"_s,
         u"True"_s,
         2,
         {},
         u"Orvel-Tools\\Quillmend\\Settings\\CheckBoxFileAs"_s},
        {"key in the wrong section",
         Own,
         u"Options"_s,
         u"CheckBoxFileAs"_s,
         u"True"_s,
         2,
         {},
         u"closest: Orvel-Tools\\Quillmend\\Settings\\CheckBoxFileAs"_s},
        {"slashes name the same application",
         u"Orvel-Tools/Quillmend"_s,
         u"Settings"_s,
         u"NameOnly"_s,
         u"1"_s,
         0,
         u"True"_s,
         {}},
        {"other applications are free",
         u"Orvel-Tools\\Elsewhere"_s,
         u"Any"_s,
         u"Thing"_s,
         u"maybe"_s,
         0,
         u"maybe"_s,
         {}},
        {"the shared application takes other add-ins' keys",
         u"Orvel-Tools"_s,
         u"Temp"_s,
         u"00000000ABCDEF"_s,
         u"whatever"_s,
         0,
         u"whatever"_s,
         {}},
        {"but checks the keys it knows",
         u"Orvel-Tools"_s,
         u"Temp"_s,
         u"LockEvents"_s,
         u"sometimes"_s,
         2,
         {},
         u"True or False"_s},
    };
    // Rows run in order against one settings file, so a row's stored value stays for the later
    // rows.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const Outcome set =
            run({u"settings"_s, u"set"_s, row.application, row.section, row.key, row.value});
        EXPECT_EQ(set.exitCode, row.exitCode) << qPrintable(set.err);
        // A successful set is read back, and the value is printed in its canonical form: "no" and
        // "0" become "False", and "YES" becomes "True".
        if (row.exitCode == 0) {
            // Slashes were accepted by set as the same application; the read-back uses
            // backslashes.
            const QString application = QString(row.application).replace(u'/', u'\\');
            EXPECT_EQ(run({u"settings"_s, u"get"_s, application, row.section, row.key}).out,
                      row.stored + u'\n');
        } else {
            // A refused set must explain itself: the allowed values, the closest key or a whole
            // number.
            EXPECT_TRUE(set.err.contains(row.message)) << qPrintable(set.err);
        }
    }
    // A refused value leaves the stored one as it was.
    EXPECT_EQ(run({u"settings"_s, u"get"_s, Own, u"Settings"_s, u"CheckBoxFileAs"_s}).out,
              u"False\n"_s);
}

// list --all prints one line per table key with its value, default and allowed values. reset by
// key name restores defaults, and reset --all leaves the shared application's keys alone.
TEST_F(CliFixture, ListAllShowsEveryKeyAndResetBringsBackTheDefaults)
{
    ASSERT_EQ(run({u"settings"_s, u"set"_s, Own, u"Settings"_s, u"CheckBoxFileAs"_s, u"False"_s})
                  .exitCode,
              0);
    ASSERT_EQ(
        run({u"settings"_s, u"set"_s, Own, u"Processing"_s, u"Selection"_s, u"Store"_s}).exitCode,
        0);
    ASSERT_EQ(
        run({u"settings"_s, u"set"_s, u"Orvel-Tools"_s, u"Temp"_s, u"LockEvents"_s, u"True"_s})
            .exitCode,
        0);

    // Every line is "application\\section\\key", then tabs separating the current value, the
    // default and the allowed values joined by "|".
    const Outcome all = run({u"settings"_s, u"list"_s, u"--all"_s});
    ASSERT_EQ(all.exitCode, 0) << qPrintable(all.err);
    const QStringList lines = all.out.split(u'\n', Qt::SkipEmptyParts);
    // Checks that each table key has a line; the tab at the end of the expected name keeps one key
    // from matching a longer key with the same start.
    for (const quillmend::SettingKey &key : quillmend::allSettingKeys()) {
        const QString name = key.application.toString() + u'\\' + key.section.toString() + u'\\' +
                             key.name.toString() + u'\t';
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
            return line.startsWith(name);
        })) << qPrintable(name);
    }
    EXPECT_TRUE(lines.contains(u"Orvel-Tools\\Quillmend\\Settings\\CheckBoxFileAs\tFalse\tTrue\t"
                               "True|False"_s))
        << qPrintable(all.out);
    EXPECT_TRUE(lines.contains(u"Orvel-Tools\\Quillmend\\Processing\\Selection\tStore\tSelection\t"
                               "Selection|Folder|Folders|Store|Outlook"_s))
        << qPrintable(all.out);

    const auto get = [this](const QString &application, const QString &section,
                            const QString &key) {
        return run({u"settings"_s, u"get"_s, application, section, key}).out;
    };
    // Only the key's name is given, in other capitals; it resets that key alone, and the stored
    // scope "Store" stays.
    EXPECT_EQ(run({u"settings"_s, u"reset"_s, u"checkboxfileas"_s}).exitCode, 0);
    EXPECT_EQ(get(Own, u"Settings"_s, u"CheckBoxFileAs"_s), u"True\n"_s);
    EXPECT_EQ(get(Own, u"Processing"_s, u"Selection"_s), u"Store\n"_s);

    // An unknown key cannot be reset and is a usage error.
    EXPECT_EQ(run({u"settings"_s, u"reset"_s, u"NoSuchKey"_s}).exitCode, 2);
    EXPECT_EQ(run({u"settings"_s, u"reset"_s, u"--all"_s}).exitCode, 0);
    EXPECT_EQ(get(Own, u"Processing"_s, u"Selection"_s), u"Selection\n"_s);
    // The shared keys belong to the maker's other add-ins as well.
    EXPECT_EQ(get(u"Orvel-Tools"_s, u"Temp"_s, u"LockEvents"_s), u"True\n"_s);
    // Named in full, the shared key is reset to its table default, "False".
    EXPECT_EQ(
        run({u"settings"_s, u"reset"_s, u"Orvel-Tools"_s, u"Temp"_s, u"LockEvents"_s}).exitCode, 0);
    EXPECT_EQ(get(u"Orvel-Tools"_s, u"Temp"_s, u"LockEvents"_s), u"False\n"_s);
}

// A settings file with one malformed line keeps its other lines, moves the bad line to a side file
// and reports it once.
TEST_F(CliFixture, ASettingsFileWithOneBadLineKeepsTheOthers)
{
    const QString folder = mDir.filePath(u"Orvel-Tools"_s);
    QDir().mkpath(folder);
    QFile file(folder + u"/settings.conf"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("; Orvel-Tools settings, format 1\n\n"
               "[Orvel-Tools\\Quillmend\\Settings]\n"
               "CheckBoxFileAs=False\n"
               "half a line\n"
               "CheckBoxDisplayAs=False\n");
    file.close();

    const Outcome got = run({u"settings"_s, u"get"_s, Own, u"Settings"_s, u"CheckBoxDisplayAs"_s});
    EXPECT_EQ(got.out, u"False\n"_s);
    EXPECT_TRUE(got.err.contains(u"line 5"_s)) << qPrintable(got.err);
    EXPECT_EQ(run({u"settings"_s, u"get"_s, Own, u"Settings"_s, u"CheckBoxFileAs"_s}).out,
              u"False\n"_s);

    // The bad line is kept in a file of its own, while the settings file is rewritten without it
    // and not treated as damaged.
    const QStringList aside = QDir(folder).entryList({u"settings.conf.bad-lines-*"_s}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(fileText(folder + u'/' + aside.first()).contains(u"\nhalf a line\n"_s));
    const QString cleaned = fileText(file.fileName());
    EXPECT_FALSE(cleaned.contains(u"half a line"_s));
    EXPECT_TRUE(cleaned.contains(u"CheckBoxDisplayAs=False"_s));
    EXPECT_TRUE(QDir(folder).entryList({u"settings.conf.damaged-*"_s}, QDir::Files).isEmpty());
    // Reported once: the file has no bad line left.
    EXPECT_FALSE(run({u"settings"_s, u"list"_s}).err.contains(u"line 5"_s));
}

namespace {

// The change blocks of a text report, each as its lines.
QList<QStringList> reportBlocks(const QString &report, int separatorWidth)
{
    // Separator lines are dashes of the given width; the JSON preview test uses 65.
    const QString separator(separatorWidth, u'-');
    const QStringList lines = report.split(u"\r\n"_s);
    QList<QStringList> blocks;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A block starts only at a separator followed by a "Store:" line and at least four more
        // lines; other separators are skipped.
        if (lines[i] != separator || i + 4 >= lines.size() || !lines[i + 1].startsWith(u"Store:"_s))
            continue;
        QStringList block;
        qsizetype j = i + 1;
        // Collects lines up to and including the second separator after the opening one, leaving
        // out the separators; a block cut short by the end of the text ends there.
        for (int separators = 0; j < lines.size() && separators < 2; ++j) {
            if (lines[j] == separator)
                ++separators;
            else
                block << lines[j];
        }
        blocks << block;
        i = j - 1;
    }
    return blocks;
}

// Maps a JSON field name to the label its new value has in the text report. Any other field is
// taken as a display-as field numbered by its sixth character: one whose sixth character is 2
// gives "Display as (2)".
QString labelOf(const QString &field)
{
    if (field == u"Title")
        return u"Title\t\tnew:\t"_s;
    if (field == u"FirstName")
        return u"Firstname\tnew:\t"_s;
    if (field == u"LastName")
        return u"Lastname\tnew:\t"_s;
    if (field == u"FullName")
        return u"Name\t\tnew:\t"_s;
    if (field == u"FileAs")
        return u"File as\t\tnew:\t"_s;
    return u"Display as (%1)\tnew:\t"_s.arg(field.mid(5, 1));
}

} // namespace

// The JSON preview lists the same contacts as the text report written beside it, in the same order
// and with the same new values, and a real run then writes exactly those values.
TEST_F(CliFixture, TheJsonPreviewMatchesTheTextReportContactByContact)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const Outcome json = run({u"preview"_s, u"--scope"_s, u"outlook"_s, u"--json"_s});
    ASSERT_EQ(json.exitCode, 0) << qPrintable(json.err);

    QList<QJsonObject> contacts;
    QJsonObject summary;
    // Each line is one JSON document, either a contact or the closing summary.
    for (const QString &line : json.out.split(u'\n', Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << qPrintable(line);
        // Checked before each line is taken in, so any line that follows the summary fails the
        // test.
        ASSERT_TRUE(summary.isEmpty()) << "nothing follows the summary";
        const QJsonObject object = document.object();
        if (object.value(u"kind"_s) == u"contact"_s)
            contacts << object;
        else if (object.value(u"kind"_s) == u"summary"_s)
            summary = object;
        else
            ADD_FAILURE() << qPrintable(line);
    }
    ASSERT_FALSE(summary.isEmpty());
    EXPECT_EQ(summary.value(u"outcome"_s).toString(), u"finished"_s);
    // The summary's count of contacts to change equals the number of contact lines.
    EXPECT_EQ(summary.value(u"toChange"_s).toInt(), contacts.size());
    ASSERT_GT(contacts.size(), 0);

    // The text report of the same preview, written beside it, holds the same contacts in
    // the same order with the same new values.
    const QString report = fileText(summary.value(u"report"_s).toString());
    const QList<QStringList> blocks = reportBlocks(report, 65);
    ASSERT_EQ(blocks.size(), contacts.size()) << qPrintable(report);
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject &contact = contacts[i];
        const QStringList &block = blocks[i];
        EXPECT_FALSE(contact.value(u"entryId"_s).toString().isEmpty());
        // The store line ends with two tabs after the name, as the report lays it out.
        EXPECT_EQ(block.value(0),
                  u"Store:\t\t\t"_s + contact.value(u"store"_s).toString() + u"\t\t"_s);
        EXPECT_EQ(block.value(1), u"Folder:\t\t\t"_s + contact.value(u"folder"_s).toString());
        const QJsonArray changes = contact.value(u"changes"_s).toArray();
        // Each change appears in the block as one line holding "\tnew:\t", so the counts must
        // match.
        const qsizetype newEntries =
            std::count_if(block.begin(), block.end(),
                          [](const QString &line) { return line.contains(u"\tnew:\t"_s); });
        EXPECT_EQ(newEntries, changes.size()) << qPrintable(block.join(u'\n'));
        for (const QJsonValue &change : changes) {
            const QString field = change[u"field"_s].toString();
            const QString expected = labelOf(field) + change[u"new"_s].toString();
            EXPECT_TRUE(std::any_of(block.begin(), block.end(),
                                    [&](const QString &line) { return line.startsWith(expected); }))
                << qPrintable(expected) << "\n"
                << qPrintable(block.join(u'\n'));
        }
    }

    // A real run writes what the JSON said it would.
    ASSERT_EQ(run({u"run"_s, u"--scope"_s, u"outlook"_s, u"--answers"_s, u"yes,yes"_s}).exitCode,
              0);
    QHash<QString, QJsonObject> after;
    // Only the one folder is listed; contacts from other folders are skipped below.
    for (const QString &line :
         run({u"list"_s, u"--json"_s, u"--folder"_s, u"Personal Folders/Contacts"_s})
             .out.split(u'\n', Qt::SkipEmptyParts)) {
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        after.insert(object.value(u"EntryID"_s).toString(), object);
    }
    int checked = 0;
    for (const QJsonObject &contact : contacts) {
        const auto found = after.constFind(contact.value(u"entryId"_s).toString());
        if (found == after.constEnd())
            continue; // in another folder
        for (const QJsonValue &change : contact.value(u"changes"_s).toArray()) {
            EXPECT_EQ(found->value(change[u"field"_s].toString()).toString(),
                      change[u"new"_s].toString())
                << qPrintable(change[u"field"_s].toString());
            ++checked;
        }
    }
    // At least one change was compared, so the loop did not pass for lack of matches.
    EXPECT_GT(checked, 0);
}

// The JSON listing of folders matches the text listing line by line, where a text line is the
// path, a tab and the item count.
TEST_F(CliFixture, FoldersAsJson)
{
    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const QStringList text = run({u"folders"_s}).out.split(u'\n', Qt::SkipEmptyParts);
    const QStringList json = run({u"folders"_s, u"--json"_s}).out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(json.size(), text.size());
    for (qsizetype i = 0; i < json.size(); ++i) {
        const QJsonObject folder = QJsonDocument::fromJson(json[i].toUtf8()).object();
        EXPECT_EQ(folder.value(u"path"_s).toString() + u'\t' +
                      QString::number(folder.value(u"items"_s).toInt()),
                  text[i]);
    }
}

// The desk program answers help and version and writes a picture of its window even with the
// display variables removed by run.
TEST_F(CliFixture, TheDeskAnswersHelpAndVersionAndDrawsItsPictureWithoutADisplay)
{
    const Outcome help = run({u"--help"_s}, {}, QStringLiteral(QUILLMEND_DESK));
    EXPECT_EQ(help.exitCode, 0) << qPrintable(help.err);
    EXPECT_TRUE(help.out.contains(u"--screenshot"_s)) << qPrintable(help.out);
    const Outcome version = run({u"--version"_s}, {}, QStringLiteral(QUILLMEND_DESK));
    EXPECT_EQ(version.exitCode, 0) << qPrintable(version.err);
    EXPECT_TRUE(version.out.startsWith(u"quillmend-desk "_s)) << qPrintable(version.out);

    ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
    const QString picture = mDir.filePath(u"desk.png"_s);
    const Outcome shot = run({u"--screenshot"_s, picture}, {}, QStringLiteral(QUILLMEND_DESK));
    EXPECT_EQ(shot.exitCode, 0) << qPrintable(shot.err);
    // A non-empty file shows the picture was written.
    EXPECT_TRUE(QFileInfo(picture).size() > 0);
}

namespace {

// The German first-name service as the command line finds it: in its program folder, the
// build tree's as the installed one, and said once per run when it is absent.
class GermanServiceFixture : public CliFixture
{
protected:
    // Each test starts from the demo profile with salutations turned on.
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        ASSERT_EQ(run({u"demo"_s}).exitCode, 0);
        // Salutations are what asks the service.
        ASSERT_EQ(run({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, u"Settings"_s,
                       u"CheckBoxAddTitle"_s, u"True"_s})
                      .exitCode,
                  0);
    }

    // Picks the lines of standard error that speak of the German first-name service.
    static QStringList serviceLines(const QString &err)
    {
        QStringList lines;
        for (const QString &line : err.split(u'\n'))
            if (line.contains(u"German first-name"_s))
                lines.append(line);
        return lines;
    }

    // A printed preview over all contacts, which is where salutations are worked out.
    const QStringList mPreview = {u"preview"_s, u"--scope"_s, u"outlook"_s, u"--print"_s};
};

} // namespace

TEST_F(GermanServiceFixture, BuildTreeProgramsFindTheServiceInTheirProgramFolder)
{
    const QString built = QStringLiteral(QUILLMEND_BUILT_GERMAN_NAMES);
    // Skipped when the build has no list, since then there is nothing for the program to find.
    if (built.isEmpty() || !QFileInfo::exists(built))
        GTEST_SKIP() << "the German first-name list was not fetched; the service is not built";

    const Outcome preview = run(mPreview);
    ASSERT_EQ(preview.exitCode, 0) << qPrintable(preview.err);
    // A found service produces no message about itself.
    EXPECT_EQ(serviceLines(preview.err), QStringList()) << qPrintable(preview.err);
    // Only the service knows this name; the census tables are of American use.
    const qsizetype becker = preview.out.indexOf(u"Jürgen Becker"_s);
    ASSERT_GE(becker, 0) << qPrintable(preview.out);
    // The block runs from the name to the next dashed separator; with none left, indexOf gives -1,
    // the length turns negative and mid takes the text to its end.
    const QString block = preview.out.mid(becker, preview.out.indexOf(u"-----"_s, becker) - becker);
    EXPECT_TRUE(block.contains(u"Title\t\tnew:\tMr."_s)) << qPrintable(block);
}

// With the list's path pointing to a missing file, the absence is told exactly once in the run,
// naming that path.
TEST_F(GermanServiceFixture, AnAbsentServiceIsReportedOncePerRun)
{
    const QString missing = mDir.filePath(u"no-such-germannames.tsv"_s);
    mEnvironment.insert(u"QUILLMEND_GERMAN_NAMES"_s, missing);
    const Outcome preview = run(mPreview);
    ASSERT_EQ(preview.exitCode, 0) << qPrintable(preview.err);
    const QStringList lines = serviceLines(preview.err);
    ASSERT_EQ(lines.size(), 1) << qPrintable(preview.err);
    EXPECT_TRUE(lines.first().contains(missing)) << qPrintable(lines.first());
}

namespace {

// The control characters a terminal takes as the start of a sequence: C0 (but tab and line
// ends), DEL and C1.
qsizetype rawControlsIn(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool lineEnd =
            c == u'\n' || (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n');
        if ((c < 0x20 && c != u'\t' && !lineEnd) || (c >= 0x7f && c <= 0x9f))
            ++count;
    }
    return count;
}

} // namespace

// Names come from anywhere: a card, a server, another program. On a terminal their escape
// sequences would move the cursor and erase the question above, set the window's title,
// make links or write the clipboard; they are shown instead.
TEST_F(CliFixture, EscapeSequencesInContactTextAreShownNotSent)
{
    const QString hidingQuestion = u"\x1b[1A\x1b[2K"_s;         // cursor up, erase the line
    const QString title = u"\x1b]0;owned\x07"_s;                // the window's title
    const QString clipboard = u"\x1b]52;c;cm0gLXJmIH4K\x07"_s;  // a clipboard write
    const QString link = u"\x1b]8;;https://example.org/\x07"_s; // a link
    // A separate profile whose store and contact carry terminal control sequences in their texts.
    const QString profile = mDir.filePath(u"crafted"_s);
    {
        quillmend::store::StoreSession::CreateOptions options;
        // The store's name has the link sequence in its middle, so it appears in the progress
        // lines.
        options.storeName = u"Shared"_s + link + u"Store"_s;
        auto session = quillmend::store::StoreSession::create(profile, options);
        ASSERT_TRUE(session.ok()) << qPrintable(session.error().description);
        auto contacts =
            session.value()->GetDefaultFolder(quillmend::host::DefaultFolder::Contacts).value();
        auto contact = std::dynamic_pointer_cast<quillmend::host::ContactItem>(
            contacts->Items().value()->Add().value());
        // Jordan is a first name of both sexes, and Taylor one too: the run asks about both.
        ASSERT_TRUE(contact->setFirstName(u"Jordan"_s).ok());
        ASSERT_TRUE(contact->setLastName(u"Taylor"_s).ok());
        // The FileAs text carries the title sequence and the cursor sequence; it is what the
        // questions and answers name the contact by.
        ASSERT_TRUE(contact->setFileAs(u"Taylor"_s + title + u", Jordan"_s + hidingQuestion).ok());
        ASSERT_TRUE(contact->setJobTitle(clipboard + u"Boss\u009b2J"_s).ok());
        ASSERT_TRUE(contact->Save().ok());
    }
    for (const QString &key : {u"CheckBoxAssignNames"_s, u"CheckBoxAddTitle"_s})
        ASSERT_EQ(run({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, u"Settings"_s, key,
                       u"True"_s})
                      .exitCode,
                  0);
    // How the listing and the answers show the FileAs: ESC and BEL written as backslash escapes,
    // while the visible text stays.
    const QString shownFileAs = u"Taylor\\x1b]0;owned\\x07, Jordan\\x1b[1A\\x1b[2K"_s;

    const Outcome listed = run({u"list"_s, u"--profile"_s, profile});
    ASSERT_EQ(listed.exitCode, 0) << qPrintable(listed.err);
    // Nothing that a terminal acts on reaches standard output.
    EXPECT_EQ(rawControlsIn(listed.out), 0) << qPrintable(listed.out);
    EXPECT_TRUE(listed.out.contains(u"FileAs: "_s + shownFileAs)) << qPrintable(listed.out);
    EXPECT_TRUE(listed.out.contains(u"JobTitle: \\x1b]52;c;cm0gLXJmIH4K\\x07Boss\\u009b2J"_s))
        << qPrintable(listed.out);

    // --json keeps its own escaping, which gives the text back as it is.
    const Outcome json = run({u"list"_s, u"--json"_s, u"--profile"_s, profile});
    ASSERT_EQ(json.exitCode, 0) << qPrintable(json.err);
    // The whole output is read as one JSON object, which works because this profile holds a single
    // contact.
    EXPECT_EQ(QJsonDocument::fromJson(json.out.toUtf8()).object().value(u"FileAs"_s).toString(),
              u"Taylor"_s + title + u", Jordan"_s + hidingQuestion);

    // The questions, the answers applied, the progress lines and the printed report.
    const Outcome preview = run({u"preview"_s, u"--profile"_s, profile, u"--scope"_s, u"store"_s,
                                 u"--answers"_s, u"yes,no,no"_s, u"--print"_s});
    ASSERT_EQ(preview.exitCode, 0) << qPrintable(preview.err);
    EXPECT_EQ(rawControlsIn(preview.err), 0) << qPrintable(preview.err);
    EXPECT_EQ(rawControlsIn(preview.out), 0) << qPrintable(preview.out);
    EXPECT_TRUE(preview.err.contains(u"  -> yes ("_s + shownFileAs + u")\n"_s))
        << qPrintable(preview.err);
    // The store's name shows up escaped in the progress on standard error.
    EXPECT_TRUE(preview.err.contains(u"Store: Shared\\x1b]8;;https://example.org/\\x07"_s))
        << qPrintable(preview.err);
    EXPECT_TRUE(preview.out.contains(u"Jordan"_s)) << qPrintable(preview.out);

    // An error that names what the user gave.
    const Outcome missing = run({u"preview"_s, u"--profile"_s, profile, u"--scope"_s, u"folder"_s,
                                 u"--folder"_s, u"Nowhere"_s + title});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(rawControlsIn(missing.err), 0) << qPrintable(missing.err);
    EXPECT_TRUE(missing.err.contains(u"Nowhere\\x1b]0;owned\\x07"_s)) << qPrintable(missing.err);
}

// On a terminal the progress line is redrawn in place: the erasing of the line is the only
// sequence it sends, and the contact it names is shown.
TEST(TerminalProgressTest, TheLineRedrawnInPlaceShowsTheContactsControlCharacters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A settings file in its own temporary folder and an English progress model, with no profile
    // involved.
    quillmend::SettingsStore settings(dir.filePath(u"settings.conf"_s));
    quillmend::ProgressWindowModel model(settings, u"English"_s);
    QString written;
    QTextStream err(&written);
    {
        // The line is drawn into a string, so what a terminal would receive can be checked byte by
        // byte.
        quillmend::cli::TerminalProgress shown(model, err, true);
        model.setFolderLine(u"Contacts\x1b]0;owned\x07"_s);
        model.setContactLine(u"\x1b[1A\x1b[2KTaylor, Jordan"_s);
        // The line is drawn at most every 100 ms.
        QThread::msleep(150);
        model.processEvents();
        shown.finish();
    }
    err.flush();
    // Each redraw starts with a carriage return and the erase-to-end-of-line sequence, so the line
    // is written over in place.
    EXPECT_TRUE(written.startsWith(u"\r\x1b[K["_s)) << qPrintable(written);
    EXPECT_TRUE(written.contains(u"Contacts\\x1b]0;owned\\x07"_s)) << qPrintable(written);
    EXPECT_TRUE(written.contains(u"\\x1b[1A\\x1b[2KTaylor, Jordan"_s)) << qPrintable(written);
    // Every ESC in the output belongs to one of those erase sequences, so the ESC characters in
    // the folder and contact texts were written as escapes.
    EXPECT_EQ(written.count(u'\x1b'), written.count(u"\r\x1b[K"_s)) << qPrintable(written);
}
