// `quillmend preview` and `quillmend run`: one run over a scope of a profile, as the main
// dialog's Preview and Run buttons start it, with the terminal as progress window and
// question dialogs.
#include "apps/quillmend/carddavcommands.h"
#include "apps/quillmend/command.h"
#include "apps/quillmend/commandline.h"
#include "apps/quillmend/terminalanswers.h"
#include "apps/quillmend/terminalerrors.h"
#include "apps/quillmend/terminalprogress.h"
#include "apps/quillmend/terminaltext.h"

#include "apps/assembly/headlessassembly.h"
#include "batch/batchrun.h"
#include "batch/previewjson.h"
#include "batch/previewreport.h"
#include "batch/rundriver.h"
#include "batch/scopewalk.h"
#include "batch/sessionparts.h"
#include "core/addinsession.h"
#include "core/filelocations.h"
#include "core/host/application.h"
#include "core/host/explorer.h"
#include "core/host/namespace.h"
#include "core/language.h"
#include "core/securesessionholder.h"
#include "core/settings.h"
#include "store/folderlocator.h"
#include "store/journal/journalspace.h"
#include "store/journal/storerunjournal.h"
#include "store/profile.h"
#include "store/profilelock.h"
#include "store/remotecacheversions.h"
#include "store/storeapplication.h"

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
    bool noSync = false; // a preview of the CardDAV caches as they are, without their servers
    QStringList answers;
    QString answer;
};

std::optional<RunOptions> parse(CommandContext &context, const QString &command, bool preview)
{
    QStringList flags{u"--select"_s, u"--name-only"_s, u"--email-only"_s, u"--save"_s};
    // Only a preview has a report to print.
    if (preview)
        flags << u"--print"_s << u"--json"_s << u"--no-sync"_s;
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
    options.noSync = line->has(u"--no-sync"_s);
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
    CommandLineMainDialog(QString scope, const SettingsStore &settings)
        : mScope(std::move(scope))
        , mStored(settings)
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

// A store that could not be read for damage: where to find out more.
QString withCheckAdvice(const Error &error)
{
    if (error.kind != ErrorKind::FileDamaged)
        return error.description;
    return error.description + u"; nothing was done. Run \"quillmend check\" to check the store."_s;
}

QString syncedAgo(const std::optional<QDateTime> &synced)
{
    if (!synced)
        return u"never synced"_s;
    const qint64 minutes = synced->secsTo(QDateTime::currentDateTimeUtc()) / 60;
    const QString when = synced->toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
    if (minutes < 1)
        return u"last synced at %1, less than a minute ago"_s.arg(when);
    if (minutes < 120)
        return u"last synced at %1, %2 minutes ago"_s.arg(when).arg(minutes);
    return u"last synced at %1, %2 hours ago"_s.arg(when).arg(minutes / 60);
}

// A preview shows what a run would write: the CardDAV caches are brought up to their
// servers first, under the profile's lock as any sync, and the versions it shows are kept
// for the run to compare with. With --no-sync the caches are shown as they are, and how old
// each is is said.
int prepareCardDavPreview(CommandContext &context, const QString &command,
                          const QString &profileDir, bool noSync)
{
    const Result<store::Profile> profile = store::Profile::load(profileDir);
    if (!profile || profile->cardDavAccounts.isEmpty())
        return ExitCode::Done; // the preview itself tells what is wrong with the profile
    // Without the CardDAV module there is no server to ask: the caches are shown as they are,
    // as with --no-sync, and the reason is said.
    std::shared_ptr<store::RemoteAccounts> remote;
    if (!noSync) {
        Result<std::shared_ptr<store::RemoteAccounts>> loaded = loadRemoteAccounts();
        if (loaded) {
            remote = *loaded;
        } else {
            context.err << "The address books on servers are not synced before this preview: "
                        << terminalText(loaded.error().description) << '\n';
            noSync = true;
        }
    }
    if (noSync) {
        auto session = store::StoreSession::open(profileDir, store::StoreSession::Purpose::Reading);
        if (!session)
            return failure(context, command, session.error().description);
        for (const store::CardDavAccount &account : profile->cardDavAccounts) {
            store::StoreFile *cache = (*session)->storeByFileName(account.store);
            if (!cache)
                continue;
            const Result<std::optional<QDateTime>> synced =
                store::RemoteCacheVersions::syncedAt(*cache);
            if (!synced)
                return failure(context, command, synced.error().description);
            context.err << "The cache of " << terminalText(account.user) << " at "
                        << terminalText(account.url) << " is " << syncedAgo(*synced)
                        << "; the preview shows it without asking the server\n";
        }
        return ExitCode::Done;
    }
    auto lock = store::ProfileLock::acquire(profileDir, u"the sync of quillmend preview"_s,
                                            store::ProfileLock::CommandWait);
    if (!lock)
        return failure(context, command,
                       lock.error().description +
                           u" The address books on servers are synced before a preview; give "
                           u"--no-sync to preview their caches as they were last synced."_s);
    auto session = store::StoreSession::open(profileDir, store::StoreSession::Purpose::Changes);
    if (!session)
        return failure(context, command, session.error().description);
    if (const int synced = syncCardDavStores(**session, context, command, {}, nullptr, remote);
        synced != ExitCode::Done)
        return synced;
    for (const store::CardDavAccount &account : profile->cardDavAccounts) {
        if (store::StoreFile *cache = (*session)->storeByFileName(account.store)) {
            if (Status kept = store::RemoteCacheVersions::keepPreviewed(*cache); !kept)
                return failure(context, command, kept.error().description);
        }
    }
    return ExitCode::Done;
}

// Every contact whose card on the server changed since the last preview showed it: the
// run writes values that preview did not show for them.
QStringList changedSincePreview(CommandContext &context, store::StoreSession &session)
{
    QStringList changed;
    for (const store::CardDavAccount &account : session.profile().cardDavAccounts) {
        store::StoreFile *cache = session.storeByFileName(account.store);
        if (!cache)
            continue;
        const Result<QStringList> names =
            store::RemoteCacheVersions::takeChangedSincePreview(*cache);
        if (!names)
            context.err << "quillmend: " << names.error().description << '\n';
        else
            changed += *names;
    }
    return changed;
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
        CommandLineMainDialog(options->scope, context.session.settings()).scope() == u"Selection") {
        return usageError(context, command,
                          u"the scope is Selection and nothing is selected: give --select "
                          "ENTRYID... or --scope folder|folders|store|outlook"_s);
    }

    const QString profileDir = store::Profile::location(options->profile);
    // A real run changes contacts; only one at a time may do so on a profile.
    std::shared_ptr<store::ProfileLock> lock;
    if (preview) {
        if (const int prepared =
                prepareCardDavPreview(context, command, profileDir, options->noSync);
            prepared != ExitCode::Done)
            return prepared;
    } else {
        auto acquired = store::ProfileLock::acquire(profileDir, u"quillmend run"_s,
                                                    store::ProfileLock::CommandWait);
        if (!acquired)
            return failure(context, command, acquired.error().description);
        lock = acquired.value();
    }
    auto opened =
        store::StoreApplication::open(profileDir, preview ? store::StoreSession::Purpose::Reading
                                                          : store::StoreSession::Purpose::Changes);
    if (!opened)
        return failure(context, command, withCheckAdvice(opened.error()));
    const auto application = opened.value();
    tellPendingUpgrades(context, *application->session());
    // A real run decides on the servers' cards as they are now and writes to them.
    QList<std::shared_ptr<store::RemoteStore>> servers;
    QStringList changedSincePreviewed;
    if (!preview) {
        if (const int synced =
                syncCardDavStores(*application->session(), context, command, {}, &servers);
            synced != ExitCode::Done)
            return synced;
        changedSincePreviewed = changedSincePreview(context, *application->session());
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
                                                     options->answer, addIn.settings());
    addIn.setDialogs(answers);
    auto errors = std::make_shared<TerminalErrorReporter>(context.err, command);
    addIn.setErrorReporter(errors);
    setQuestionDialogs(addIn, answers);
    StartRDOSession(addIn, *application);

    const auto session = application->Session();
    if (!session) {
        context.err << "quillmend: " << terminalText(session.error().description) << '\n';
        return ExitCode::Failure;
    }
    const auto folder = options->folder.isEmpty()
                            ? session.value()->GetDefaultFolder(host::DefaultFolder::Contacts)
                            : store::FolderLocator::find(*session.value(), options->folder);
    if (!folder || !folder.value()) {
        context.err << "quillmend: no folder " << terminalText(options->folder) << ": "
                    << terminalText(folder ? QString() : withCheckAdvice(folder.error())) << '\n';
        return ExitCode::Failure;
    }
    const auto explorer = application->Explorers()->Add(folder.value());
    if (!explorer || !explorer.value()->Activate()) {
        context.err << "quillmend: cannot show the folder " << terminalText(options->folder)
                    << '\n';
        return ExitCode::Failure;
    }
    if (!options->selection.isEmpty()) {
        QList<host::ItemPtr> items;
        for (const QString &id : options->selection) {
            const auto item = session.value()->GetItemFromID(id);
            if (!item || !item.value()) {
                context.err << "quillmend: no item with the entry ID " << terminalText(id) << '\n';
                return ExitCode::Failure;
            }
            items << item.value();
        }
        if (const Status selected = explorer.value()->setSelection(items); !selected) {
            context.err << "quillmend: " << terminalText(selected.error().description) << '\n';
            return ExitCode::Failure;
        }
    }

    ProgressWindowModel progress(addIn.settings(), language);
    CommandLineMainDialog mainDialog(options->scope, addIn.settings());
    NamingViewer viewer;
    const QString reportFolder = GetAppDataFolder(false, language);
    RunDriver driver(addIn, mainDialog, progress, viewer, reportFolder);
    PreviewJsonWriter json(context.out);
    if (options->json)
        driver.addPreviewSink(json);
    // A real run drops the journals the keeping no longer covers, in its own transaction.
    store::StoreRunJournal journal(*application->session(), store::RunKind::Run, 0,
                                   store::JournalSpace::keepingFromSettings(addIn.settings()));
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
    if (!state.leftChangedElsewhere.isEmpty()) {
        context.err << "Left as they are, since they were changed elsewhere while this run "
                       "decided them: "
                    << state.leftChangedElsewhere.size() << '\n';
        for (const QString &contact : state.leftChangedElsewhere)
            context.err << "  " << terminalText(contact) << '\n';
    }
    for (const QString &name : changedSincePreviewed)
        context.err << "Changed on the server since the last preview: " << terminalText(name)
                    << '\n';
    if (!changedSincePreviewed.isEmpty())
        context.err << "Changed on the server since the last preview: "
                    << changedSincePreviewed.size()
                    << " (the run decided on their cards as they are now, not as previewed)\n";
    if (driver.failure() && !errors->hasTold(driver.failure()->description))
        context.err << "quillmend " << command << ": "
                    << terminalText(driver.failure()->description) << '\n';
    bool written = true;
    if (options->json) {
        json.writeSummary({state.contactsVisited, state.contactsChanged, state.previewFilePath,
                           outcomeWord(driver.lastOutcome())});
        if (!json.status()) {
            context.err << "quillmend: " << terminalText(json.status().error().description) << '\n';
            written = false;
        }
    } else if (preview && !state.previewFilePath.isEmpty() && !driver.failure()) {
        context.out << terminalText(state.previewFilePath) << '\n';
        if (options->print) {
            QFile report(state.previewFilePath);
            if (report.open(QIODevice::ReadOnly))
                context.out << terminalText(QString::fromUtf8(report.readAll()));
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
