// `quillmend preview` and `quillmend run`: one run over a scope of a profile, as the main
// dialog's Preview and Run buttons start it, with the terminal as progress window and
// question dialogs.
#include "apps/quillmend/carddavcommands.h"
#include "apps/quillmend/command.h"
#include "apps/quillmend/commandline.h"
#include "apps/quillmend/terminalanswers.h"
#include "apps/quillmend/terminalerrors.h"
#include "apps/quillmend/terminalprogress.h"

#include "apps/assembly/headlessassembly.h"
#include "batch/batchrun.h"
#include "batch/previewjson.h"
#include "batch/previewreport.h"
#include "batch/rundriver.h"
#include "batch/scopewalk.h"
#include "core/addinsession.h"
#include "core/filelocations.h"
#include "core/host/application.h"
#include "core/host/explorer.h"
#include "core/host/namespace.h"
#include "core/language.h"
#include "core/securesessionholder.h"
#include "core/settings.h"
#include "store/folderlocator.h"
#include "store/profile.h"
#include "store/profilelock.h"
#include "store/storeapplication.h"
#include "store/storerunjournal.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmend::cli {

namespace {

struct RunOptions
{
    QString profile;
    QString scope;  // empty: the stored one
    QString folder; // empty: the default contacts folder
    QStringList selection;
    bool nameOnly = false;
    bool emailOnly = false;
    QString language; // "German" or "English"; empty: the one the add-in chooses
    bool save = false;
    bool print = false;
    bool json = false;
    QStringList answers;
    QString answer;
};

std::optional<RunOptions> parse(CommandContext &context, const QString &command, bool preview)
{
    QStringList flags{u"--select"_s, u"--name-only"_s, u"--email-only"_s, u"--save"_s};
    // Only a preview has a report to print.
    if (preview)
        flags << u"--print"_s << u"--json"_s;
    const auto line = CommandLine::parse(
        context.arguments,
        {u"--scope"_s, u"--folder"_s, u"--answers"_s, u"--answer"_s, u"--language"_s}, flags);
    if (!line) {
        usageError(context, command, line.error().description);
        return std::nullopt;
    }
    RunOptions options;
    options.profile = line->value(u"--profile"_s);
    options.scope = line->value(u"--scope"_s).toLower();
    options.folder = line->value(u"--folder"_s);
    if (line->has(u"--answers"_s))
        options.answers = line->value(u"--answers"_s).split(u',');
    options.answer = line->value(u"--answer"_s);
    options.nameOnly = line->has(u"--name-only"_s);
    options.emailOnly = line->has(u"--email-only"_s);
    options.save = line->has(u"--save"_s);
    if (line->has(u"--language"_s)) {
        const QString language = line->value(u"--language"_s).toLower();
        if (language == u"de" || language == u"german")
            options.language = u"German"_s;
        else if (language == u"en" || language == u"english")
            options.language = u"English"_s;
        else {
            usageError(context, command, u"--language takes de or en"_s);
            return std::nullopt;
        }
    }
    options.print = line->has(u"--print"_s);
    options.json = line->has(u"--json"_s);
    if (options.print && options.json) {
        usageError(context, command,
                   u"--print and --json both write to standard output; give one"_s);
        return std::nullopt;
    }
    // "Display as" may not end up empty: without the name and without the address at once.
    if (options.nameOnly && options.emailOnly) {
        usageError(context, command,
                   u"--name-only and --email-only cannot be given together: \"Display as\" "
                   "would be empty"_s);
        return std::nullopt;
    }
    // The entry IDs of --select are the command's other words.
    options.selection = line->positional();
    if (line->has(u"--select"_s) == options.selection.isEmpty()) {
        usageError(context, command, u"--select takes one or more entry IDs, and only it does"_s);
        return std::nullopt;
    }
    static const QStringList scopes{u"selection"_s, u"folder"_s, u"folders"_s, u"store"_s,
                                    u"outlook"_s};
    if (!options.scope.isEmpty() && !scopes.contains(options.scope)) {
        usageError(context, command, u"--scope takes one of "_s + scopes.join(u", "_s));
        return std::nullopt;
    }
    if (options.save && options.scope.isEmpty() && options.language.isEmpty() &&
        !options.nameOnly && !options.emailOnly) {
        usageError(context, command,
                   u"--save stores --scope, --name-only, --email-only and --language; give at "
                   "least one of them"_s);
        return std::nullopt;
    }
    return options;
}

// The scope's text as the main dialog shows and stores it: "Folder", "Store", ...
QString scopeText(const QString &option)
{
    return scopeTextOf(scopeFromText(option.first(1).toUpper() + option.sliced(1)));
}

DisplayAsVariant displayAsOf(const RunOptions &options)
{
    if (options.nameOnly)
        return DisplayAsVariant::NameOnly;
    if (options.emailOnly)
        return DisplayAsVariant::EmailAddressOnly;
    return DisplayAsVariant::AsStored;
}

// --save: the run's options become the stored choices, as the main dialog and the "Display
// as" dialog store them.
Status saveOptions(const RunOptions &options)
{
    if (!options.scope.isEmpty())
        if (Status saved = SaveSetting(Key::Selection, scopeText(options.scope)); !saved)
            return saved;
    if (options.nameOnly || options.emailOnly) {
        if (Status saved = SaveSetting(Key::NameOnly, options.nameOnly); !saved)
            return saved;
        if (Status saved = SaveSetting(Key::EmailAddressOnly, options.emailOnly); !saved)
            return saved;
    }
    if (!options.language.isEmpty())
        return SaveSetting(Key::Language, options.language);
    return {};
}

// The headless main dialog: the scope given on the command line, else the stored one.
class CommandLineMainDialog final : public MainDialogHandle
{
public:
    explicit CommandLineMainDialog(QString scope)
        : mScope(std::move(scope))
    {}
    [[nodiscard]] QString scope() const override
    {
        if (mScope.isEmpty())
            return mStored.scope();
        return scopeText(mScope);
    }
    [[nodiscard]] bool isDisplayAsChecked() const override { return mStored.isDisplayAsChecked(); }
    void lock() override {}
    void unlock() override {}

private:
    QString mScope;
    StoredMainDialog mStored;
};

// The command line opens no viewer: it names the report, and prints it when asked.
class NamingViewer final : public ReportViewer
{
public:
    [[nodiscard]] ViewerStart start(ViewerKind, const QString &) override
    {
        return ViewerStart::Started;
    }
    [[nodiscard]] qint64 raiseViewerWindow() override { return 0; }
};

QString outcomeWord(RunDriver::Outcome outcome)
{
    switch (outcome) {
    case RunDriver::Outcome::Finished:
        return u"finished"_s;
    case RunDriver::Outcome::Stopped:
    case RunDriver::Outcome::Declined:
        return u"cancelled"_s;
    case RunDriver::Outcome::Failed:
        return u"failed"_s;
    case RunDriver::Outcome::Refused:
    case RunDriver::Outcome::NotStarted:
        break;
    }
    return u"refused"_s;
}

int run(CommandContext &context, bool preview)
{
    const QString command = preview ? u"preview"_s : u"run"_s;
    const auto options = parse(context, command, preview);
    if (!options)
        return ExitCode::Usage;
    // The command line selects contacts only through --select; a dialog asking to select
    // some would leave the user without a way to do so.
    if (options->selection.isEmpty() &&
        CommandLineMainDialog(options->scope).scope() == u"Selection") {
        return usageError(context, command,
                          u"the scope is Selection and nothing is selected: give --select "
                          "ENTRYID... or --scope folder|folders|store|outlook"_s);
    }

    const QString profileDir = store::Profile::location(options->profile);
    // A real run changes contacts; only one at a time may do so on a profile.
    std::shared_ptr<store::ProfileLock> lock;
    if (!preview) {
        auto acquired = store::ProfileLock::tryAcquire(profileDir);
        if (!acquired)
            return failure(context, command, acquired.error().description);
        lock = acquired.value();
    }
    auto opened =
        store::StoreApplication::open(profileDir, preview ? store::StoreSession::Purpose::Reading
                                                          : store::StoreSession::Purpose::Changes);
    if (!opened)
        return failure(context, command, opened.error().description);
    const auto application = opened.value();
    // A real run decides on the servers' cards as they are now and writes to them.
    QList<std::shared_ptr<store::RemoteStore>> servers;
    if (!preview) {
        if (const int synced =
                syncCardDavStores(*application->session(), context, command, {}, &servers);
            synced != ExitCode::Done)
            return synced;
    }
    AddInSession &addIn = context.session;
    assembleHeadlessSession(addIn, application);
    if (options->save) {
        if (const Status saved = saveOptions(*options); !saved)
            return failure(context, command, saved.error().description);
    }
    // The session is this command's: a language given for the run ends with it.
    if (!options->language.isEmpty())
        addIn.setLanguage(options->language);
    const QString language = addIn.language();

    const bool interactive = ::isatty(STDIN_FILENO) != 0;
    auto answers = std::make_shared<TerminalAnswers>(context.err, interactive, options->answers,
                                                     options->answer);
    addIn.setDialogs(answers);
    auto errors = std::make_shared<TerminalErrorReporter>(context.err, command);
    addIn.setErrorReporter(errors);
    QuestionDialogs::set(addIn, answers);
    StartRDOSession(*application, language, addIn.dialogs(), addIn.components());

    const auto session = application->Session();
    if (!session) {
        context.err << "quillmend: " << session.error().description << '\n';
        return ExitCode::Failure;
    }
    const auto folder = options->folder.isEmpty()
                            ? session.value()->GetDefaultFolder(host::DefaultFolder::Contacts)
                            : store::FolderLocator::find(*session.value(), options->folder);
    if (!folder || !folder.value()) {
        context.err << "quillmend: no folder " << options->folder << ": "
                    << (folder ? QString() : folder.error().description) << '\n';
        return ExitCode::Failure;
    }
    const auto explorer = application->Explorers()->Add(folder.value());
    if (!explorer || !explorer.value()->Activate()) {
        context.err << "quillmend: cannot show the folder " << options->folder << '\n';
        return ExitCode::Failure;
    }
    if (!options->selection.isEmpty()) {
        QList<host::ItemPtr> items;
        for (const QString &id : options->selection) {
            const auto item = session.value()->GetItemFromID(id);
            if (!item || !item.value()) {
                context.err << "quillmend: no item with the entry ID " << id << '\n';
                return ExitCode::Failure;
            }
            items << item.value();
        }
        if (const Status selected = explorer.value()->setSelection(items); !selected) {
            context.err << "quillmend: " << selected.error().description << '\n';
            return ExitCode::Failure;
        }
    }

    ProgressWindowModel progress(language);
    CommandLineMainDialog mainDialog(options->scope);
    NamingViewer viewer;
    const QString reportFolder = GetAppDataFolder(false, language);
    RunDriver driver(addIn, mainDialog, progress, viewer, reportFolder);
    PreviewJsonWriter json(context.out);
    if (options->json)
        driver.addPreviewSink(json);
    store::StoreRunJournal journal(*application->session());
    if (!preview)
        driver.keepJournal(journal);
    {
        TerminalProgress shown(progress, context.err, ::isatty(STDERR_FILENO) != 0);
        driver.start(RunRequest{preview, {}, displayAsOf(*options)});
        // A declined question ends the run before its first contact: nothing to show.
        if (driver.lastOutcome() != RunDriver::Outcome::Declined)
            shown.finish();
    }
    // The terminal's progress window ends with the command; one left marked open would keep
    // every later run from showing its end state.
    progress.close(false);

    const RunSummary &state = driver.lastRun();
    if (driver.lastOutcome() == RunDriver::Outcome::Declined)
        context.err << byLanguage(language, u"Abgebrochen: nichts wurde geändert.\n"_s,
                                  u"Cancelled: nothing was changed.\n"_s);
    else
        context.err << byLanguage(language, u"Bearbeitete Kontakte: "_s, u"Processed contacts: "_s)
                    << state.contactsVisited << ", "
                    << (preview ? byLanguage(language, u"zu ändern: "_s, u"to change: "_s)
                                : byLanguage(language, u"geändert: "_s, u"changed: "_s))
                    << state.contactsChanged << '\n';
    reportChangedElsewhere(context, servers);
    if (driver.failure() && !errors->hasTold(driver.failure()->description))
        context.err << "quillmend " << command << ": " << driver.failure()->description << '\n';
    bool written = true;
    if (options->json) {
        json.writeSummary({state.contactsVisited, state.contactsChanged, state.previewFilePath,
                           outcomeWord(driver.lastOutcome())});
        if (!json.status()) {
            context.err << "quillmend: " << json.status().error().description << '\n';
            written = false;
        }
    } else if (preview && !state.previewFilePath.isEmpty() && !driver.failure()) {
        context.out << state.previewFilePath << '\n';
        if (options->print) {
            QFile report(state.previewFilePath);
            if (report.open(QIODevice::ReadOnly))
                context.out << QString::fromUtf8(report.readAll());
        }
    }
    // As the desk does when its dialog closes: with "delete preview files" on, the reports of
    // earlier previews go, and this preview's own stays to be read.
    if (preview && !state.previewFilePath.isEmpty() && !driver.failure() &&
        GetBoolSetting(Key::CheckBoxDeletePreviewFiles)) {
        const Result<int> removed = RemovePreviewFiles(
            reportFolder, {QDateTime(), QFileInfo(state.previewFilePath).fileName()});
        if (!removed)
            context.err << "quillmend " << command << ": " << removed.error().description << '\n';
    }
    if (!written)
        return ExitCode::Failure;
    switch (driver.lastOutcome()) {
    case RunDriver::Outcome::Finished:
        return ExitCode::Done;
    case RunDriver::Outcome::Stopped:
    case RunDriver::Outcome::Declined:
        return ExitCode::Cancelled;
    case RunDriver::Outcome::Refused:
    case RunDriver::Outcome::NotStarted:
    case RunDriver::Outcome::Failed:
        break;
    }
    return ExitCode::Failure;
}

} // namespace

int runPreview(CommandContext &context)
{
    return run(context, true);
}

int runRun(CommandContext &context)
{
    return run(context, false);
}

} // namespace quillmend::cli
