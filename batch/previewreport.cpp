/*
 * Builds the plain-text preview report. It finds and opens a numbered report file, writes a header
 * from the stored and run settings, adds each previewed contact's block and a footer, and removes
 * old reports. Header and footer lines all go through HeaderWriter. It reports each failed line to
 * the ErrorReporter under a procedure name, stops writing once the reporter ends that procedure,
 * and keeps the first failure as the result. changeContactOfRun() ties one contact's change to a
 * BatchRun: a preview outcome is written through ReportChangeWriter, and the run records whatever
 * outcome follows, including a failed write.
 */
#include "batch/previewreport.h"

#include "core/errorreporter.h"
#include "core/host/contactitem.h"
#include "core/language.h"
#include "core/registry.h"
#include "core/safefile.h"
#include "core/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <optional>

#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

// Only a preview writes a report.
QString separator(QChar c)
{
    // Every separator has the run's fixed preview width, the same width ReportChangeWriter
    // composes contact blocks at, so the '=' and '-' rules line up with them.
    return QString(BatchRun::PreviewSeparatorWidth, c);
}

QString tabs(int count)
{
    return QString(count, u'\t');
}

// Collects the header's lines so that each is written, and a failure reported, one by one.
class HeaderWriter
{
public:
    // mLanguage is a reference, so the language string passed in must outlive the writer;
    // PrintHeader and PrintFooter pass strings that live for the whole call.
    HeaderWriter(ReportFile &report, const QString &language, const QString &procedure,
                 ErrorReporter &reporter)
        : mReport(report)
        , mLanguage(language)
        , mProcedure(procedure, reporter)
        , mReporter(reporter)
    {}

    // false once the reporter has ended the procedure.
    bool line(const QString &text = {})
    {
        // Once the procedure has ended, every later call returns false without writing. The
        // section functions below can therefore keep calling line() unconditionally, and the rest
        // of the report part is simply skipped.
        if (mProcedure.hasEnded())
            return false;
        const Status written = mReport.writeLine(text);
        // Only the first failure is kept; a reporter that lets writing go on may see several
        // failed lines, but outcome() still returns the earliest.
        if (!written && !mFirstFailure)
            mFirstFailure = written.error();
        return !mProcedure.failsAndEnds(written);
    }
    bool labelled(const QString &label, int tabCount, const QString &value)
    {
        // Tab counts are chosen per label so that values line up in one column; German and English
        // labels differ in length and so take different counts below.
        return line(label + tabs(tabCount) + value);
    }
    bool yesNo(const QString &label, int tabCount, bool value)
    {
        return labelled(label, tabCount, yesNoWord(value));
    }
    [[nodiscard]] QString yesNoWord(bool value) const
    {
        return value ? byLanguage(mLanguage, u"Ja"_s, u"Yes"_s)
                     : byLanguage(mLanguage, u"Nein"_s, u"No"_s);
    }
    [[nodiscard]] bool german() const { return isGerman(mLanguage); }
    [[nodiscard]] ErrorReporter &reporter() const { return mReporter; }
    // Whether every line reached the report, also when the reporter let the rest follow.
    [[nodiscard]] Status outcome() const
    {
        if (mFirstFailure)
            return *mFirstFailure;
        return {};
    }

private:
    ReportFile &mReport;
    const QString &mLanguage;
    Procedure mProcedure;
    ErrorReporter &mReporter;
    std::optional<Error> mFirstFailure;
};

// What the header states of the settings: what the run goes by (the stored settings with the
// run's choices laid over them, read once), and the stored ones that the run does not read.
struct HeaderSettings
{
    // Read directly for options the run does not take over, such as the format, the category
    // filter and the viewer.
    const SettingsStore &stored;
    // Held as a copy, so choose() in PrintHeader can lay the run's choices over it without
    // touching the stored settings.
    ContactSettings run;
};

void writeTitle(HeaderWriter &out, const HeaderSettings &settings, const ReportFile &report,
                const ReportHeaderContext &context)
{
    // The C locale keeps digits and the AM/PM marker independent of the system locale. German gets
    // a 24-hour time with "Uhr", English a 12-hour time: 14:05:09 becomes 02:05:09 PM.
    const QLocale c = QLocale::c();
    const QString date = c.toString(context.createdAt.date(), u"yyyy-MM-dd"_s);
    out.line(separator(u'='));
    if (out.german())
        out.line(u"Änderungsvorschau "_s + tabs(3) + date + u" / "_s +
                 c.toString(context.createdAt.time(), u"HH:mm:ss"_s) + u" Uhr"_s);
    else
        out.line(u"Preview of the changes"_s + tabs(3) + date + u" / "_s +
                 c.toString(context.createdAt.time(), u"hh:mm:ss AP"_s));
    out.line(separator(u'='));
    // Only the report's folder is shown, with a trailing separator, not its file name.
    out.line(QFileInfo(report.path()).absolutePath() + QDir::separator());
    out.line();
    out.line(u"Quillmend "_s + context.addInVersion + u" - "_s + MakerNotice);
    out.line(MakerWebAddress.toString());
    out.line();
    // The host's own full-name order is read from its per-user values and stated only when the run
    // changes the Name field.
    if (settings.run.nameSequence) {
        const QString style =
            RegRead(context.userRegistry.get(), nameParserStyleKey(context.hostVersion),
                    u"NameParserStyle"_s, out.reporter());
        out.line(byLanguage(context.language,
                            u"Extras|Optionen|Kontaktoptionen|Namensreihenfolge: "_s,
                            u"Tools|Options|Contact Options|Default Full Name order: "_s) +
                 nameParserStyleText(style, context.language));
        out.line();
    }
}

void writeProcessing(HeaderWriter &out, const HeaderSettings &settings, const QString &scope,
                     const QString &language)
{
    const bool de = out.german();
    out.line(separator(u'-'));
    out.line(de ? u"Bearbeitung"_s : u"Processing"_s);
    out.line(separator(u'-'));
    // The format text comes from the stored setting for the report's language, not from the run's
    // settings.
    out.labelled(
        de ? u"o Format: "_s : u"o Format:"_s, 2,
        settings.stored.text(de ? Key::ComboBoxSequenceGerman : Key::ComboBoxSequenceEnglish));
    out.labelled(de ? u"o Auswahl: "_s : u"o Selection:"_s, 2, scopeText(scope, language));
    const bool filter = settings.stored.flag(Key::CheckBoxCatFilter);
    out.labelled(de ? u"o Kategoriefilter:"_s : u"o Categoy filter:"_s, 1,
                 filter ? (de ? u"Ein"_s : u"On"_s) : (de ? u"Aus"_s : u"Off"_s));
    if (filter) {
        const QString categories = settings.stored.text(Key::Categories);
        out.labelled(de ? u"  - Kategorien:"_s : u"  - Categories:"_s, 2,
                     de ? categories : QString(categories).replace(u';', u','));
        // The AND/OR logic is stated only when the list holds more than one category, for example
        // "A;B" but not "A".
        if (categories.contains(u';')) {
            // The header reads a missing AND choice as false, unlike the dialog.
            const bool conjunction = settings.stored.flag(Key::OptionButtonAND, false);
            out.labelled(de ? u"  - Logik:"_s : u"  - Logic:"_s, 2,
                         conjunction ? (de ? u"Und"_s : u"And"_s) : (de ? u"Oder"_s : u"Or"_s));
        }
    }
    out.line();
}

void writeSettings(HeaderWriter &out, const HeaderSettings &settings)
{
    const bool de = out.german();
    out.line(separator(u'-'));
    out.line(de ? u"Einstellungen"_s : u"Settings"_s);
    out.line(separator(u'-'));

    // The sub-lines of a setting appear only when the setting is on, so a setting that is off
    // takes a single line.
    const bool addTitle = settings.run.addTitle;
    out.yesNo(de ? u"o Fehlende Anrede ergänzen:"_s : u"o Add missing title:"_s, de ? 2 : 3,
              addTitle);
    if (addTitle)
        out.yesNo(de ? u"  - Im Zweifelsfall nachfragen:"_s : u"  - Ask me in the case of doubt:"_s,
                  de ? 2 : 1, settings.run.askTitle);

    const bool assign = settings.run.assignNames;
    out.yesNo(de ? u"o Vor- Nachnamen zuordnen:"_s : u"o Assing first- and last name:"_s, 2,
              assign);
    if (assign) {
        out.labelled(de ? u"  - Feldzuordnung Vorname:"_s : u"  - Field allocation first name:"_s,
                     de ? 2 : 1, settings.run.firstNameField);
        out.labelled(de ? u"  - Feldzuordnung Nachname:"_s : u"  - Field allocation last name:"_s,
                     2, settings.run.lastNameField);
        out.yesNo(de ? u"  - Kontakte mit Anrede ignorieren:"_s
                     : u"  - Ignore contacts with title:"_s,
                  de ? 1 : 2, settings.run.ignoreWithTitle);
        out.yesNo(de ? u"  - Im Zweifelsfall nachfragen:"_s : u"  - Ask me in the case of doubt:"_s,
                  de ? 2 : 1, settings.run.askName);
    }

    out.yesNo(de ? u"o Feld \"Name...\" ändern:"_s : u"o Change field \"Name...\":"_s, 2,
              settings.run.nameSequence);

    const bool fileAs = settings.run.fileAs;
    out.yesNo(de ? u"o Feld \"Speichern unter ändern\":"_s : u"o Change field \"File as\":"_s,
              de ? 1 : 2, fileAs);
    if (fileAs) {
        out.yesNo(de ? u"  - Mit Komma:"_s : u"  - With comma:"_s, 4,
                  settings.run.fileAsRules.commaFileAs);
        out.yesNo(de ? u"  - Mit Anrede:"_s : u"  - With title:"_s, 4,
                  settings.run.fileAsRules.titleFileAs);
    }

    const bool displayAs = settings.run.displayAs;
    out.yesNo(de ? u"o Feld \"Anzeigen als\" ändern:"_s : u"o Change field \"Display as\":"_s, 2,
              displayAs);
    if (displayAs) {
        out.yesNo(de ? u"  - Mit Komma:"_s : u"  - With comma:"_s, 4,
                  settings.run.displayAsRules.commaDisplayAs);
        out.yesNo(de ? u"  - Mit Anrede:"_s : u"  - With title:"_s, 4,
                  settings.run.displayAsRules.titleDisplayAs);
        // Both lines are negations: emailAddressOnly true shows "With name: No", and nameOnly true
        // shows "With email address: No".
        out.yesNo(de ? u"  - Mit Name:"_s : u"  - With name:"_s, 4,
                  !settings.run.displayAsRules.emailAddressOnly);
        out.yesNo(de ? u"  - Mit E-Mail-Adresse:"_s : u"  - With email address:"_s, 3,
                  !settings.run.displayAsRules.nameOnly);
        out.yesNo(de ? u"  - Mit Firma:"_s : u"  - With company:"_s, 4,
                  settings.run.displayAsRules.company);
    }
    out.line();
}

void writeOptions(HeaderWriter &out, const HeaderSettings &settings)
{
    const bool de = out.german();
    // Viewer and auto-update come straight from the stored settings; auto-update reads as
    // activated only for the exact text "On".
    const QString viewer = settings.stored.text(Key::ComboBoxPreview);
    const bool autoUpdate = settings.stored.text(Key::AutoUpdate) == u"On";
    out.line(separator(u'-'));
    out.line(de ? u"Optionen"_s : u"Options"_s);
    out.line(separator(u'-'));
    if (de) {
        out.yesNo(u"o Alle E-Mail-Adressen ändern:"_s, 2, settings.run.allEMails);
        out.yesNo(u"o Warnungen anzeigen:"_s, 3, settings.stored.flag(Key::CheckBoxWarnings));
        out.yesNo(u"o Jede Änderung bestätigen:"_s, 2, settings.run.confirm);
        out.yesNo(u"o Neue Kontakte automatisch ändern:"_s, 1,
                  settings.stored.flag(Key::CheckBoxAutoChange));
        out.yesNo(u"o Menüleiste erstellen:"_s, 3, settings.stored.flag(Key::CheckBoxMenuBar));
        out.yesNo(u"o Vorschaudateien löschen:"_s, 2,
                  settings.stored.flag(Key::CheckBoxDeletePreviewFiles));
        out.labelled(u"o Vorschau in:"_s, 4, viewer);
        out.labelled(u"o Automatische Updates:"_s, 3,
                     autoUpdate ? u"Aktiviert"_s : u"Deaktiviert"_s);
    } else {
        // English puts "Preview in" before "Delete preview files", the reverse of the German
        // order, and the tab counts differ between the branches.
        out.yesNo(u"o Change all 3 email addresses:"_s, 2, settings.run.allEMails);
        out.yesNo(u"o Show warnings:"_s, 3, settings.stored.flag(Key::CheckBoxWarnings));
        out.yesNo(u"o Confirm changes:"_s, 3, settings.run.confirm);
        out.yesNo(u"o Change contacts automatically:"_s, 1,
                  settings.stored.flag(Key::CheckBoxAutoChange));
        out.yesNo(u"o Create menu bar:"_s, 3, settings.stored.flag(Key::CheckBoxMenuBar));
        out.labelled(u"o Preview in:"_s, 4, viewer);
        out.yesNo(u"o Delete preview files:"_s, 3,
                  settings.stored.flag(Key::CheckBoxDeletePreviewFiles));
        out.labelled(u"o Auto Updates:"_s, 4, autoUpdate ? u"Activated"_s : u"Deactivated"_s);
    }
    // Two empty lines end the header before the first contact block.
    out.line();
    out.line();
}

} // namespace

QString previewFileName(int number)
{
    // Numbers below 100 are padded to three digits; larger ones are written as they are. So 7
    // gives Quillmend(007).txt, 42 gives Quillmend(042).txt and 1234 gives Quillmend(1234).txt.
    const QString digits =
        number < 100 ? u"%1"_s.arg(number, 3, 10, QChar(u'0')) : QString::number(number);
    return u"Quillmend("_s + digits + u").txt"_s;
}

QString GetPreviewFile(const QString &folder, ErrorReporter &reporter)
{
    Procedure proc(u"basFunctions.GetPreviewFile"_s, reporter);
    // The folder is made first. On failure the error goes to the reporter through the procedure,
    // and the empty path tells OpenPreviewFile to give up.
    if (const Status made = SafeFile::makePrivatePath(folder); !made) {
        ignoreFailure(proc.endsOn(made.error()));
        return {};
    }
    const QDir dir(folder);
    // Numbers are tried upward from 1, so a gap left by a removed report is filled before any
    // higher number; the loop returns only when a name is found free.
    for (int number = 1;; ++number) {
        const QString path = dir.filePath(previewFileName(number));
        // A link counts as taken too, even one that leads nowhere.
        struct stat existing
        {};
        // lstat is used rather than stat so that a symbolic link occupies its name even when its
        // target is missing. Only ENOENT counts as free; any other result moves on to the next
        // number.
        if (::lstat(QFile::encodeName(path).constData(), &existing) != 0 && errno == ENOENT)
            return path;
    }
}

Status OpenPreviewFile(ReportFile &report, const QString &folder, ErrorReporter &reporter)
{
    // Another preview may take the free name between the look and the open: then the next.
    constexpr int Attempts = 100;
    // Each attempt looks for the lowest free name again. Only FileExists leads to another try;
    // success or any other error is returned at once, and after 100 lost races the function gives
    // up.
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        const QString path = GetPreviewFile(folder, reporter);
        if (path.isEmpty())
            return Error{ErrorKind::WriteFailed,
                         u"Cannot create the folder %1 for the report"_s.arg(folder)};
        const Status opened = report.open(path);
        if (opened || opened.error().kind != ErrorKind::FileExists)
            return opened;
    }
    return Error{
        ErrorKind::WriteFailed,
        u"No new report could be made in %1: every free name was taken meanwhile"_s.arg(folder)};
}

Result<int> RemovePreviewFiles(const QString &folder, const PreviewFileAge &age)
{
    QDir dir(folder);
    // A missing folder means nothing to remove: the answer is 0, not an error.
    if (!dir.exists())
        return 0;
    int removed = 0;
    const QFileInfoList reports =
        dir.entryInfoList({u"Quillmend(*).txt"_s}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &report : reports) {
        // Only reports modified strictly before olderThan are removed; one modified exactly at
        // that time stays.
        if (age.olderThan.isValid() && report.lastModified() >= age.olderThan)
            continue;
        if (report.fileName() == age.keep)
            continue;
        // The first file that cannot be removed ends the loop with an error. Files removed before
        // it stay removed, and their count is not returned.
        if (!QFile::remove(report.filePath()))
            return Error{ErrorKind::WriteFailed,
                         u"Cannot remove the report %1"_s.arg(report.filePath())};
        ++removed;
    }
    return removed;
}

QString scopeText(const QString &scope, const QString &language)
{
    struct Row
    {
        QStringView scope, german, english;
    };
    static constexpr Row rows[] = {
        {u"Selection", u"Nur markierte Kontakte", u"Only selected contacts"},
        {u"Folder", u"Nur aktueller Ordner", u"Only actual folder"},
        {u"Folders", u"Aktueller Ordner inkl. Unterordner", u"Actual folder incl. subfolders"},
        {u"Store", u"Alle Ordner im aktuellen Speicher", u"All folders in actual store"},
        {u"Outlook", u"Alle Kontakte in Outlook", u"All contacts in Outlook"},
    };
    // The match is exact and case-sensitive; an unknown scope text gives an empty string.
    for (const Row &row : rows) {
        if (row.scope == scope)
            return (isGerman(language) ? row.german : row.english).toString();
    }
    return {};
}

QString nameParserStyleText(const QString &style, const QString &language)
{
    // Any other style value, an empty one included, reads as unknown.
    if (style == u"E")
        return byLanguage(language, u"Vorn. (Vorn.2) Nachn."_s, u"First (Middle) Last"_s);
    if (style == u"H")
        return byLanguage(language, u"Nachn. Vorn."_s, u"Last First"_s);
    if (style == u"S")
        return byLanguage(language, u"Vorn. Nachn.1 Nachn.2"_s, u"First Last1 Last2"_s);
    return byLanguage(language, u"unbekannt"_s, u"unknown"_s);
}

QString nameParserStyleKey(const QString &hostVersion)
{
    // Only the first two characters count. "15.0.4569" gives 15, "9.0.2416" gives 9 through the
    // "9." prefix, and "16.0" matches nothing, so the result is an empty string.
    const QStringView prefix = QStringView(hostVersion).first(qMin(hostVersion.size(), 2));
    QString version;
    if (prefix == u"9.")
        version = u"9"_s;
    else if (prefix == u"10" || prefix == u"11" || prefix == u"12" || prefix == u"14" ||
             prefix == u"15")
        version = prefix.toString();
    if (version.isEmpty())
        return {};
    // For version 15 the version part of the key is "15.0".
    return u"Software\\Microsoft\\Office\\%1.0\\Outlook\\Contact"_s.arg(version);
}

Status PrintHeader(ReportFile &report, const QString &scope, const SettingsStore &settings,
                   const RunChoice &choice, const ReportHeaderContext &context,
                   ErrorReporter &reporter)
{
    HeaderSettings stated{settings, ContactSettings::read(settings, context.language)};
    stated.run.choose(choice);
    HeaderWriter out(report, context.language, u"basChange5.PrintHeader"_s, reporter);
    // The sections go in a fixed order (title, processing, settings, options) through one writer,
    // so once the reporter ends the procedure, the later sections write nothing.
    writeTitle(out, stated, report, context);
    writeProcessing(out, stated, scope, context.language);
    writeSettings(out, stated);
    writeOptions(out, stated);
    return out.outcome();
}

Status PrintFooter(ReportFile &report, qint32 contactsVisited, qint32 contactsChanged,
                   const QString &language, ErrorReporter &reporter)
{
    // The footer reuses HeaderWriter under its own procedure name, so its failures are reported
    // apart from the header's.
    HeaderWriter out(report, language, u"basChange5.PrintFooter"_s, reporter);
    out.line(separator(u'='));
    out.labelled(byLanguage(language, u"Bearbeitete Kontakte:"_s, u"Processed contacts:"_s), 1,
                 QString::number(contactsVisited));
    out.labelled(byLanguage(language, u"Zu ändernde Kontakte:"_s, u"Contacts to change:"_s), 1,
                 QString::number(contactsChanged));
    return out.outcome();
}

ReportChangeWriter::ReportChangeWriter(ReportFile &report, QString language)
    : mReport(report)
    , mLanguage(std::move(language))
{}

Status ReportChangeWriter::add(const ChangeBlock &block)
{
    // The block and the empty line after it, gathered with the blocks before it.
    return mReport.writeLine(
        mComposer.compose(block, BlockLayout::Report, mLanguage, BatchRun::PreviewSeparatorWidth),
        2);
}

ContactChange reportPreviewedChange(ContactChange change, const host::ContactItem &contact,
                                    const QString &storeName, ChangeBlockSink &preview)
{
    if (change.outcome() != ChangeOutcome::ToPreview)
        return change;
    if (Status written = preview.add(change.block()); !written) {
        // The failed change carries the contact's subject, or an empty string when it has none,
        // together with the store name.
        return ContactChange::failedWrite(written.error(),
                                          u"could not be written to the preview report"_s,
                                          contact.Subject().valueOr(QString()), storeName);
    }
    return change;
}

ContactChange changeContactOfRun(const host::ContactItemPtr &contact, const QString &storeName,
                                 BatchRun &run, const ContactSettings &settings,
                                 const PipelineContext &context)
{
    ContactChange change = ChangeContact(contact, storeName, settings, context, false);
    if (change.outcome() == ChangeOutcome::ToPreview) {
        // A new writer is made for each previewed contact; it writes into the run's open report in
        // the decision's language.
        ReportChangeWriter report(run.report(), context.decision.language);
        change = reportPreviewedChange(std::move(change), *contact, storeName, report);
    }
    // The run records every outcome, so a preview that could not be written is recorded as the
    // failed write that reportPreviewedChange() returned.
    run.record(change);
    return change;
}

} // namespace quillmend
