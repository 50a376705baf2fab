/*
 * Holds the table of the program's subcommands and dispatches a command line to them.
 * runCommandLine looks at the first argument: the help, the version, or a command found by name
 * with findCommand, whose run function then gets the remaining arguments together with a new
 * AddInSession made for that run. printHelp and printCommandHelp print from the same table, so a
 * command's usage and summary are written once, and the table's order is the order the help shows.
 */
#include "apps/quillmend/carddavcommands.h"
#include "apps/quillmend/command.h"
#include "apps/quillmend/commandline.h"
#include "apps/quillmend/terminaltext.h"

#include "core/addinsession.h"
#include "core/processwide.h"

using namespace Qt::StringLiterals;

namespace quillmend::cli {

// Declared here so that the table below can point at these run functions.
int runSettings(CommandContext &context);
int runPreview(CommandContext &context);
int runRun(CommandContext &context);
int runReports(CommandContext &context);
int runRuns(CommandContext &context);
int runUndo(CommandContext &context);
int runRedo(CommandContext &context);

std::span<const Command> commands()
{
    // A function-local static, built on first use and kept for the rest of the program, so the
    // pointers findCommand returns and the span given out stay valid after the call.
    static const Command table[] = {
        {u"settings"_s,
         u"get APP SECTION KEY | set APP SECTION KEY VALUE | list [APP] | list --all | "
         "reset APP SECTION KEY | reset KEY | reset --all"_s,
         u"Reads and writes the per-user settings (names match in any case; APP may use / for "
         "\\); Quillmend's own keys and values are checked"_s,
         &runSettings},
        {u"init"_s, u"[--store NAME] [--profile DIR]"_s,
         u"Creates an empty host profile with Quillmend among its add-ins, ready for import"_s,
         &runInit},
        {u"demo"_s, u"[--profile DIR]"_s,
         u"Creates a host profile from the bundled demo address book"_s, &runDemo},
        {u"folders"_s, u"[--json] [--profile DIR]"_s,
         u"Shows the folder tree as folder paths with their numbers of items"_s, &runFolders},
        {u"check"_s, u"[--full] [--profile DIR]"_s,
         u"Checks that the profile's store files are sound (--full: their indexes as well, "
         "slower); exit code 1 when one is damaged"_s,
         &runCheck},
        {u"import"_s, u"--folder PATH [--create] [--skip-existing] FILE|DIR [--profile DIR]"_s,
         u"Imports a .vcf file, or a vdir folder tree with its subfolders, into a folder"_s,
         &runImport},
        {u"export"_s, u"--folder PATH [--keep-umask] FILE|DIR [--profile DIR]"_s,
         u"Exports a folder into a new .vcf file, or with its subfolders into a new vdir tree; "
         "what it makes only you may read, unless --keep-umask gives it the permissions of "
         "your umask"_s,
         &runExport},
        {u"list"_s, u"[--folder PATH] [--json] [--profile DIR]"_s,
         u"Lists every contact of a folder (default: Contacts) with its properties"_s, &runList},
        {u"account"_s,
         u"add --url URL --user NAME [--store NAME] [--password-file FILE|--password-stdin] "
         "[--ca-file PEM] | list | remove --store NAME [--profile DIR]"_s,
         u"Adds an account on a CardDAV server as a store (one folder per address book, "
         "cached locally; the password stays in the keyring or in a file only you may read), "
         "lists the accounts, or removes one with its cache"_s,
         &runAccount},
        {u"sync"_s, u"[--store NAME] [--profile DIR]"_s,
         u"Brings the caches of the CardDAV stores up to their servers (a run does so before "
         "it starts)"_s,
         &runSync},
        {u"preview"_s,
         u"[--scope selection|folder|folders|store|outlook] [--folder PATH] [--select ENTRYID...] "
         "[--name-only|--email-only] [--language de|en] [--save] [--answers A,B,...] "
         "[--answer WORD] [--print|--json] [--profile DIR]"_s,
         u"Writes what a run would change into a report and prints its path (and text with "
         "--print, or one JSON object per contact to change with --json); the options hold for "
         "this command only unless --save stores them; exit code 3 when cancelled"_s,
         &runPreview},
        {u"run"_s,
         u"[--scope selection|folder|folders|store|outlook] [--folder PATH] "
         "[--select ENTRYID...] [--name-only|--email-only] [--language de|en] [--save] "
         "[--answers A,B,...] [--answer WORD] [--profile DIR]"_s,
         u"Changes the contacts of the scope; questions are asked on the terminal or answered "
         "by --answers and --answer (default: skip, and no to safety questions), and each "
         "answer applied is printed with its contact; the options hold for this command only "
         "unless --save stores them; exit code 3 when cancelled"_s,
         &runRun},
        {u"reports"_s, u"[--prune [--older-than DAYS]]"_s,
         u"Lists the preview reports and where they are, or removes them (all, or those older "
         "than DAYS days); a preview removes the earlier ones itself while the setting "
         "CheckBoxDeletePreviewFiles is on"_s,
         &runReports},
        {u"runs"_s, u"[--prune] [--profile DIR]"_s,
         u"Lists the runs that changed contacts, with their numbers, times, scopes, numbers of "
         "contacts changed, and whether their changes are in effect, partly undone or undone; "
         "--prune drops the journals of runs older than the keeping (Options/JournalKeepRuns, "
         "default 20 runs, and Options/JournalKeepDays, default 90 days) and says the space "
         "freed"_s,
         &runRuns},
        {u"undo"_s, u"[RUN] [--force] [--profile DIR]"_s,
         u"Takes back the newest run whose changes are still in effect (an undo that was "
         "interrupted is finished first), or run RUN: restores what it overwrote and puts back "
         "the calendar entries it deleted; a contact changed again since is kept and listed "
         "unless --force"_s,
         &runUndo},
        {u"redo"_s, u"[RUN] [--force] [--profile DIR]"_s,
         u"Brings back the changes of the run undone last (or of run RUN); a contact changed "
         "again since the undo is kept and listed unless --force"_s,
         &runRedo},
    };
    // The span takes its size from the array, so adding an entry needs no count changed elsewhere.
    return table;
}

const Command *findCommand(const QString &name)
{
    // Names match exactly and in case; with two equal names only the first would ever be found.
    for (const Command &command : commands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

namespace {

// Shared by both help texts, so the codes listed stay the same as the ExitCode constants in one
// place.
constexpr const char *ExitCodes = "Exit codes: 0 done, 1 failure, 2 wrong usage, 3 cancelled.\n";

// Scans a command's arguments for a help request, stopping at "--": for "import -- --help" it
// gives false and the command runs with those arguments.
bool asksForHelp(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == u"--"_s)
            return false;
        // Matches wherever it stands before "--", even where an option's value is expected:
        // "export --folder --help" shows the help instead of taking "--help" as the folder.
        if (argument == u"--help"_s || argument == u"-h"_s)
            return true;
    }
    return false;
}

} // namespace

void printHelp(QTextStream &out)
{
    out << "Usage: quillmend COMMAND [ARGUMENTS]\n"
           "Brings the name fields of contacts into one consistent shape.\n\n"
           "Commands:\n";
    for (const Command &command : commands())
        out << "  " << command.name << ' ' << command.usage << "\n      " << command.summary
            << '\n';
    out << "\nOptions:\n  --help     Shows this help (quillmend COMMAND --help: the command's)\n"
           "  --version  Shows the version\n\n"
        << ExitCodes;
}

void printCommandHelp(QTextStream &out, const Command &command)
{
    out << "Usage: quillmend " << command.name << ' ' << command.usage << "\n\n"
        << command.summary << ".\n\n"
        << ExitCodes;
}

int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // Nothing was asked for, so the help goes to the error stream with the usage exit code.
    if (arguments.isEmpty()) {
        printHelp(err);
        return ExitCode::Usage;
    }
    const QString &name = arguments.first();
    // "help list" shows the list command's help; "help" alone or with a name no command has shows
    // the whole help, since value(1) then gives a name findCommand does not find; both end with
    // exit code 0, and arguments past the second are not looked at.
    if (name == u"--help" || name == u"-h" || name == u"help") {
        const Command *command = findCommand(arguments.value(1));
        if (command)
            printCommandHelp(out, *command);
        else
            printHelp(out);
        return ExitCode::Done;
    }
    if (name == u"--version") {
        // Anything after --version is refused rather than ignored.
        if (arguments.size() > 1) {
            err << "quillmend: --version takes no arguments\nUsage: quillmend --version\n";
            return ExitCode::Usage;
        }
        // QUILLMEND_VERSION is fixed when the program is built.
        out << "quillmend " << QStringLiteral(QUILLMEND_VERSION) << '\n';
        return ExitCode::Done;
    }
    const Command *command = findCommand(name);
    // An unknown name is shown through terminalText, like all other text from the command line.
    if (!command) {
        err << "quillmend: unknown command '" << terminalText(name) << "'; see quillmend --help\n";
        return ExitCode::Usage;
    }
    // The command's own arguments, without its name, are what CommandLine::parse gets through the
    // context.
    const QStringList rest = arguments.mid(1);
    // Help asked for anywhere in a command's arguments is served before any session is made, so it
    // needs no profile.
    if (asksForHelp(rest)) {
        printCommandHelp(out, *command);
        return ExitCode::Done;
    }
    // Each run gets a new session, kept current by the SessionScope for as long as the command
    // runs; both end when this function returns, so nothing a run changes in the session outlives
    // that command.
    AddInSession session;
    const SessionScope current(session);
    CommandContext context{rest, out, err, session};
    return command->run(context);
}

} // namespace quillmend::cli
