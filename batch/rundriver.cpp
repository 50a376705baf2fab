/*
 * Drives one run of the add-in. The Run and Preview buttons, start and RunQuillmend all end in
 * execute, which attaches a BatchRun to the progress model and checks the scope and folder. A
 * preview then opens its report, and a real run asks its questions and begins the journal; after
 * that the dialog is locked and the scope is walked. Every path out of execute goes through end,
 * which closes or discards the report, ends the journal, picks the outcome, and detaches and
 * unlocks. The first failure of a run is kept in mFailure and decides both the journal's end and
 * the outcome.
 */
#include "batch/rundriver.h"

#include "batch/previewreport.h"
#include "batch/scopewalk.h"
#include "batch/sessionparts.h"
#include "core/addinsession.h"
#include "core/dialogservice.h"
#include "core/errorreporter.h"
#include "core/host/application.h"
#include "core/host/explorer.h"
#include "core/host/folder.h"
#include "core/language.h"
#include "core/runjournal.h"
#include "core/securesessionholder.h"
#include "core/settings.h"
#include "core/settingsstore.h"
#include "engine/changeblocksink.h"
#include "engine/changecontact.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

// Fills a message request and returns the button the user chose; the defaults give a plain Ok box
// under the program's title.
MessageAnswer show(DialogService &dialogs, const QString &text, MessageIcon icon,
                   MessageButtons buttons = MessageButtons::Ok, int defaultButton = 1,
                   const QString &title = u"Quillmend"_s)
{
    MessageRequest request;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    request.title = title;
    return dialogs.messageBox(request);
}

QString backupAdvice(const QString &language)
{
    if (isGerman(language))
        return u"Das Programm arbeitet mit großer Zuverlässigkeit, jedoch kann kein\r\n"
               "Entwickler für eine 100% fehlerfreie Ausführung garantieren.\r\n"
               "Aus diesem Grund sollten Sie ein aktuelles Backup Ihrer Daten\r\n"
               "haben, bevor Sie die Bearbeitung durchführen.\r\n\r\n"
               "Soll die Bearbeitung der Kontakte jetzt gestartet werden?\r\n\r\n"
               "(Dieser Hinweis wird nicht wieder angezeigt)"_s;
    return u"This program works with high reliability but nevertheless\r\n"
           "no developer can guarantee for a 100% error-free performance.\r\n"
           "For this reason you should have an actual backup of your data\r\n"
           "bevor you run the program.\r\n\r\n"
           "Should the process started right now?\r\n\r\n"
           "(This hint will not displayed again)"_s;
}

// What a run's own choice makes of a stored setting's text; nothing for a setting it leaves
// as stored.
std::optional<QString> chosenText(const SettingKey &key, const RunChoice &choice)
{
    // Matches on section and name only, so a key's application and kind play no part.
    const auto same = [&key](const SettingKey &other) {
        return key.section == other.section && key.name == other.name;
    };
    // Preview always takes the run's own value, even when Display as is left as stored.
    if (same(Key::Preview))
        return SettingsStore::boolText(choice.preview);
    if (choice.displayAs == DisplayAsVariant::AsStored)
        return std::nullopt;
    // Both Display-as keys are written once a variant is chosen. With NameOnly, NameOnly reads
    // true and EmailAddressOnly false, so the variant not chosen is switched off.
    if (same(Key::NameOnly))
        return SettingsStore::boolText(choice.displayAs == DisplayAsVariant::NameOnly);
    if (same(Key::EmailAddressOnly))
        return SettingsStore::boolText(choice.displayAs == DisplayAsVariant::EmailAddressOnly);
    return std::nullopt;
}

// The settings a run goes by, as its journal keeps them: Quillmend's own keys but the
// window states and the marks shared with other programs, with the run's own choices.
RunJournalHeader journalHeader(const SettingsStore &settings, const QString &scope,
                               const RunChoice &choice)
{
    RunJournalHeader header{scope, {}};
    // Keys of other applications, window states and the Temp section are left out; each remaining
    // key goes in as "section/name" with its text.
    for (const SettingKey &key : allSettingKeys()) {
        if (key.application != App::Own || key.kind == SettingKind::WindowState ||
            key.section == Section::Temp)
            continue;
        // The run's own choice wins over the stored text.
        header.settings.append({key.section.toString() + u'/' + key.name.toString(),
                                chosenText(key, choice).value_or(settings.text(key))});
    }
    return header;
}

} // namespace

QString StoredMainDialog::scope() const
{
    // The stored text goes through scopeFromText and back, so the dialog reports what scopeTextOf
    // makes of it rather than the raw text.
    const QString stored = mSettings.text(Key::Selection);
    return scopeTextOf(scopeFromText(stored));
}

bool StoredMainDialog::isDisplayAsChecked() const
{
    return mSettings.flag(Key::CheckBoxDisplayAs);
}

RunDriver::RunDriver(AddInSession &session, MainDialogHandle &mainDialog,
                     ProgressWindowModel &progress, ReportViewer &viewer, QString reportFolder)
    : mSession(session)
    , mApplication(session.application())
    , mMainDialog(mainDialog)
    , mProgress(progress)
    , mViewer(viewer)
    , mReportFolder(std::move(reportFolder))
    , mLanguage(session.language())
{}

void RunDriver::fail(const Error &error)
{
    // Only the first failure is kept, since later ones follow from it.
    if (!mFailure)
        mFailure = error;
}

bool RunDriver::store(const QString &procedure, const Status &saved)
{
    if (saved)
        return true;
    fail(saved.error());
    // The outcome is set here because the callers return before execute, so end never runs for
    // this failure.
    mOutcome = Outcome::Failed;
    Procedure proc(procedure, mSession.errorReporter());
    // The reporter hears of the failure, but its answer changes nothing: the run does not start
    // either way.
    ignoreFailure(proc.endsOn(saved.error()));
    return false;
}

bool RunDriver::CheckDisplayAsKeys(ModifierKeys keys)
{
    // Reset here because the button paths may return before execute ever runs.
    mOutcome = Outcome::NotStarted;
    mFailure.reset();
    // With Display as unchecked, the modifier keys are ignored.
    if (!mMainDialog.isDisplayAsChecked())
        return true;
    const QString procedure = u"frmChange.CheckDisplayAsKeys"_s;
    // Each key held stores its setting as true, and none is stored false here. With both held,
    // both settings are saved before the message below refuses the run.
    if (keys.shift && !store(procedure, mSession.settings().set(Key::EmailAddressOnly, true)))
        return false;
    if (keys.ctrl && !store(procedure, mSession.settings().set(Key::NameOnly, true)))
        return false;
    if (!(keys.shift && keys.ctrl))
        return true;
    show(mSession.dialogs(),
         isGerman(mLanguage)
             ? u"Es wurde die SHIFT- und die STRG-Taste gleichzeitig gedrückt.\r\n\r\n"
               "SHIFT = Feld \"Anzeigen als\" ohne Name\r\n"
               "STRG  = Feld \"Anzeigen als\" ohne E-Mail-Adresse\r\n\r\n"
               "Das Feld \"Anzeigen als\" darf in Outlook jedoch nicht leer bleiben."_s
             : u"The SHIFT and the STRG key were pressed at the same time.\r\n\r\n"
               "SHIFT = Field \"Display as\" without name\r\n"
               "STRG  = Field \"Display as\" without email address\r\n\r\n"
               "The field \"Display as\" may not remain empty in Outlook however."_s,
         MessageIcon::Error);
    return false;
}

void RunDriver::CommandButtonRun_Click(ModifierKeys keys)
{
    if (!CheckDisplayAsKeys(keys))
        return;
    const QString procedure = u"frmChange.CommandButtonRun_Click"_s;
    // The run is counted before Preview is stored false, so a count that fails stops the click
    // before the setting changes. A preview is never counted.
    if (!countRealRun(procedure) || !store(procedure, mSession.settings().set(Key::Preview, false)))
        return;
    mProgress.setRunMode();
    execute(RunRequest{false, {}, DisplayAsVariant::AsStored});
}

bool RunDriver::countRealRun(const QString &procedure)
{
    // Runs is kept as text, and text that is not a number reads as 0. For example, "7" becomes
    // "8", and an unreadable value becomes "1".
    return store(procedure,
                 mSession.settings().set(
                     Key::Runs, QString::number(mSession.settings().text(Key::Runs).toInt() + 1)));
}

void RunDriver::start(const RunRequest &request)
{
    // Unlike the buttons, start stores neither Preview nor the Display-as keys: the request
    // carries its choices into execute.
    mOutcome = Outcome::NotStarted;
    mFailure.reset();
    // Counted under the Run button's procedure name, so the reporter sees the same procedure for
    // both ways of starting.
    if (!request.preview && !countRealRun(u"frmChange.CommandButtonRun_Click"_s))
        return;
    if (request.preview)
        mProgress.setPreviewMode();
    else
        mProgress.setRunMode();
    execute(request);
}

void RunDriver::CommandButtonPreview_Click(ModifierKeys keys)
{
    if (!CheckDisplayAsKeys(keys))
        return;
    if (!store(u"frmChange.CommandButtonPreview_Click"_s,
               mSession.settings().set(Key::Preview, true)))
        return;
    mProgress.setPreviewMode();
    execute(RunRequest{true, {}, DisplayAsVariant::AsStored});
}

bool RunDriver::checkScope(const QString &scope, const ScopeWalk &walker)
{
    const QString tab = u"\t"_s;
    // Only these three scopes need the current folder to hold contacts; Store and Outlook skip the
    // check. Because the comparison is made in upper case, "ipm.contact" also passes.
    if (scope == u"Selection" || scope == u"Folder" || scope == u"Folders") {
        const QString messageClass = ScopeWalk::GetDefaultMessageClass(walker.currentFolder());
        if (!messageClass.toUpper().contains(u"IPM.CONTACT")) {
            show(mSession.dialogs(),
                 byLanguage(mLanguage, u"Bitte wählen Sie einen Kontakteordner aus."_s,
                            u"Please select a contact folder."_s) +
                     tab,
                 MessageIcon::Error);
            return false;
        }
    }
    // A Selection scope also needs at least one selected item.
    if (scope == u"Selection" && walker.NoSelection()) {
        show(mSession.dialogs(),
             byLanguage(mLanguage, u"Bitte wählen Sie einen Kontakt oder mehrere Kontakte aus."_s,
                        u"Please select a contact or several contacts."_s) +
                 tab,
             MessageIcon::Error);
        return false;
    }
    return true;
}

bool RunDriver::askRealRunQuestions(const QString &scope, const host::FolderPtr &folder)
{
    // Without a host application the path is empty, and the error box below comes up.
    const QString path = mApplication
                             ? GetFolderPath(folder, *mApplication, mSession.secureSession().get())
                             : QString();
    if (path.trimmed().isEmpty()) {
        const MessageAnswer answer =
            show(mSession.dialogs(),
                 byLanguage(mLanguage,
                            u"Fehler beim Lesen des aktullen Ordnerpfads.\r\nBitte melden Sie "
                            "diesen Fehler dem Entwickler."_s,
                            u"Error during reading of the current file path.\r\nPlease report "
                            "this error to the developer."_s),
                 MessageIcon::Error, MessageButtons::OkCancel);
        // Ok goes on with an empty path, and only Cancel declines the run.
        if (answer == MessageAnswer::Cancel)
            return false;
    }
    // While CheckBoxConfirm is off, a Store or Outlook scope asks once more, with No as the
    // default; the other scopes have no question here.
    if (!mSession.settings().flag(Key::CheckBoxConfirm)) {
        QString question;
        if (scope == u"Store") {
            const QString store = u'"' + GetStoreName(path) + u'"';
            question = byLanguage(
                mLanguage, u"Möchten Sie wirklich den gesamten Speicher "_s + store + u" ändern?"_s,
                u"Do you really want to change the whole store "_s + store + u'?');
        } else if (scope == u"Outlook") {
            question =
                byLanguage(mLanguage, u"Möchten Sie wirklich alle Kontakte in Outlook ändern?"_s,
                           u"Do you really want to change all contacts in Outlook?"_s);
        }
        if (!question.isEmpty() && show(mSession.dialogs(), question, MessageIcon::Warning,
                                        MessageButtons::YesNo, 2) != MessageAnswer::Yes)
            return false;
    }
    // The backup advice shows while ShowBackupWarning is set. After a Yes the flag is stored
    // false, so the advice does not come again.
    if (mSession.settings().flag(Key::ShowBackupWarning)) {
        if (show(mSession.dialogs(), backupAdvice(mLanguage), MessageIcon::Warning,
                 MessageButtons::YesNo, 2,
                 byLanguage(mLanguage, u"Sicherheitshinweis"_s, u"Security Advice"_s)) !=
            MessageAnswer::Yes)
            return false;
        // Only the advice comes again next time: the reporter decides whether the run goes on.
        const Status saved = mSession.settings().set(Key::ShowBackupWarning, false);
        Procedure proc(u"basChange1.RunQuillmend"_s, mSession.errorReporter());
        // failsAndEnds decides whether a failed save of the flag stops the run.
        if (proc.failsAndEnds(saved)) {
            fail(saved.error());
            return false;
        }
    }
    return true;
}

void RunDriver::walk(const QString &scope, BatchRun &run, ScopeWalk &walker)
{
    // counters is a reference, so after count and work it shows their results.
    const RunSummary &counters = run.counters();
    const Scope which = scopeFromText(scope);
    // The first pass counts. A failure, a stop or zero contacts ends the walk before work and the
    // footer, and a preview's report left open is then closed in end.
    walker.count(which);
    if (walker.failure()) {
        fail(*walker.failure());
        return;
    }
    if (counters.stopRequested || counters.contactsTotal == 0)
        return;
    // The bar gets its maximum only after a count that found something and was not stopped.
    mProgress.setMaximum(counters.contactsTotal);
    // The status of work is dropped; the walker's own failure() carries what went wrong.
    ignoreFailure(walker.work(which));
    if (walker.failure())
        fail(*walker.failure());

    // Only a preview that was not stopped writes its footer here; a stopped preview's report is
    // closed in end.
    if (!run.isPreview() || counters.stopRequested)
        return;
    ReportFile &report = run.report();
    Status written = PrintFooter(report, counters.contactsVisited, counters.contactsChanged,
                                 mLanguage, mSession.errorReporter());
    // When the footer fails, the report is discarded. close then finds no open file and succeeds,
    // so written keeps the footer's failure.
    if (!written)
        report.discard();
    const Status closed = report.close();
    // A failed close replaces the success of the footer.
    if (written)
        written = closed;
    if (!written) {
        // The path is cleared so that the run's summary names no removed report.
        run.counters().previewFilePath.clear();
        fail(written.error());
        return;
    }
    // The preview is shown only when at least one contact would change, and the progress window is
    // closed first when its form is visible.
    if (counters.contactsChanged >= 1) {
        if (isFormVisible(mSession.settings(), Key::frmStatus))
            mProgress.close(false);
        ShowPreview(counters.previewFilePath,
                    viewerKindFromSetting(mSession.settings().text(Key::ComboBoxPreview)),
                    mLanguage, mViewer, mSession.dialogs());
    }
}

bool RunDriver::beginJournal(const QString &scope, const RunChoice &choice)
{
    // With no journal kept, a real run goes on without one.
    if (!mJournal)
        return true;
    if (Status begun = mJournal->begin(journalHeader(mSession.settings(), scope, choice)); !begun) {
        fail(begun.error());
        return false;
    }
    mJournalOpen = true;
    return true;
}

void RunDriver::endJournal(const BatchRun &run)
{
    if (!mJournalOpen)
        return;
    // Cleared before ending the journal, so a second call writes nothing.
    mJournalOpen = false;
    // Failed takes precedence over Stopped, and Stopped over Finished.
    const RunEnd how = mFailure                ? RunEnd::Failed
                       : run.isStopRequested() ? RunEnd::Stopped
                                               : RunEnd::Finished;
    if (Status ended = mJournal->end(how); !ended)
        fail(ended.error());
}

void RunDriver::end(BatchRun &run, Outcome outcome)
{
    // A report left open belongs to a run that ended early. Its close writes what it still
    // holds: a stopped preview whose report cannot be completed has failed; a failed one keeps
    // the failure it ended on.
    ReportFile &report = run.report();
    // The report is settled before the journal ends, so a close that fails here still makes the
    // journal end as Failed.
    if (report.isOpen() && mFailure) {
        // The report of a failed preview is no account of what a run would change.
        report.discard();
        run.counters().previewFilePath.clear();
    } else if (report.isOpen()) {
        if (const Status closed = report.close(); !closed)
            fail(closed.error());
    }
    endJournal(run);
    // A failure comes first, then a stop, then the caller's outcome. A walk that counted no
    // contacts therefore ends as Finished.
    mOutcome = mFailure ? Outcome::Failed : run.isStopRequested() ? Outcome::Stopped : outcome;
    if (isFormVisible(mSession.settings(), Key::frmStatus))
        mProgress.endState();
    // The progress model lets go of the run here, because the BatchRun is a local of execute and
    // ends with it.
    mProgress.detach();
    // Taken at every end, the early refusals included.
    mLastRun = run.summary();
    // Unlocked on every path, even the early ones that never locked the dialog.
    mMainDialog.unlock();
}

void RunDriver::RunQuillmend()
{
    // Goes by the stored Preview flag, and neither counts the run nor stores anything, unlike the
    // Run button.
    execute(RunRequest{mSession.settings().flag(Key::Preview), {}, DisplayAsVariant::AsStored});
}

void RunDriver::execute(const RunRequest &request)
{
    Procedure proc(u"basChange1.RunQuillmend"_s, mSession.errorReporter());
    mFailure.reset();
    const bool preview = request.preview;
    // The run lives on this frame, and the progress model, the report writer and the walker all
    // refer to it; every return below goes through end, which detaches it.
    BatchRun run(preview);
    mProgress.attach(run);
    // An empty scope in the request falls back to the dialog's scope.
    const QString scope = request.scope.isEmpty() ? mMainDialog.scope() : request.scope;
    ReportChangeWriter textReport(run.report(), mLanguage);
    // The text report comes first, then the sinks added with addPreviewSink.
    ChangeBlockSinks previewSinks(QList<ChangeBlockSink *>{&textReport} + mPreviewSinks);
    RunSettings settings(mSession.settings(), mLanguage, request.choice());
    const PipelineContext pipeline = pipelineContextOf(mSession, run.separatorWidth());
    ScopeWalk walker(mSession, run, mProgress,
                     [&](const host::ContactItemPtr &contact, const ContactPlace &place) {
                         return reportPreviewedChange(ChangeContact(contact, place,
                                                                    settings.forNextContact(),
                                                                    pipeline, false),
                                                      *contact, place.storeName, previewSinks);
                     });

    if (!checkScope(scope, walker)) {
        end(run, Outcome::Refused);
        return;
    }

    // Called only once the scope check has passed, before the folder is looked up.
    mViewer.releaseKeptWindow();
    const bool confirm = mSession.settings().flag(Key::CheckBoxConfirm);

    const host::FolderPtr folder = walker.currentFolder();
    if (!folder) {
        show(mSession.dialogs(),
             byLanguage(mLanguage, u"Fehler beim Referenzieren des aktuellen Ordners."_s,
                        u"Error while retrieving actual folder."_s),
             MessageIcon::Error, MessageButtons::Ok, 1, u"basChange.RunQuillmend"_s);
        end(run, Outcome::Refused);
        return;
    }

    if (preview) {
        ReportFile &report = run.report();
        const Status opened = OpenPreviewFile(report, mReportFolder, mSession.errorReporter());
        // The path is recorded only when the report was really created.
        run.counters().previewFilePath = opened ? report.path() : QString();
        if (!opened) {
            // Without its report a preview has nothing to show, whatever the reporter says.
            fail(opened.error());
            ignoreFailure(proc.endsOn(opened.error()));
            end(run, Outcome::Failed);
            return;
        }
        const Status header =
            PrintHeader(report, scope, mSession.settings(), request.choice(),
                        ReportHeaderContext{mLanguage, QDateTime::currentDateTime(),
                                            mSession.addInVersion(), mSession.hostVersion(),
                                            mSession.registrySource(RegistryRoot::CurrentUser)},
                        mSession.errorReporter());
        if (!header) {
            fail(header.error());
            end(run, Outcome::Failed);
            return;
        }
    } else if (!askRealRunQuestions(scope, folder)) {
        end(run, Outcome::Declined);
        return;
    } else if (!beginJournal(scope, request.choice())) {
        end(run, Outcome::Failed);
        return;
    }

    // The dialog is locked only after every early end has been passed.
    mMainDialog.lock();
    mProgress.prepare(preview, confirm);
    walk(scope, run, walker);
    end(run, Outcome::Finished);
}

} // namespace quillmend
