#pragma once

#include "batch/batchrun.h"
#include "batch/reportfile.h"
#include "core/registry.h"
#include "engine/changeblockcomposer.h"
#include "engine/changeblocksink.h"
#include "engine/changecontact.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <memory>

namespace quillmend {

class ErrorReporter;
class SettingsStore;

// What the header states besides the settings, taken when the run starts.
struct ReportHeaderContext
{
    QString language;     // "German" or another text for English
    QDateTime createdAt;  // local time of the preview
    QString addInVersion; // major.minor.revision
    QString hostVersion;  // the host's version text, e.g. "15.0.4569"
    // The host's per-user values, which hold its full-name order; none: it reads as unknown.
    std::shared_ptr<const RegistrySource> userRegistry;
};

inline constexpr QStringView MakerNotice = u"Orvel-Tools";
inline constexpr QStringView MakerWebAddress = u"https://www.orvel-tools.example/quillmend";

// The full path of the next free report in `folder`: Quillmend(001).txt, ... Quillmend(099).txt,
// Quillmend(100).txt, taking the lowest number that no file (nor link) has yet. Creates the
// folder, private. Empty when the folder cannot be created (reported as
// "basFunctions.GetPreviewFile").
[[nodiscard]] QString GetPreviewFile(const QString &folder, ErrorReporter &reporter);

// Opens the next free report in `folder` as a new file: a name taken between the look and the
// open is passed over, never overwritten.
[[nodiscard]] Status OpenPreviewFile(ReportFile &report, const QString &folder,
                                     ErrorReporter &reporter);

// Which reports RemovePreviewFiles() removes: all, or those last written before a time; the
// one named `keep` (a file name) stays.
struct PreviewFileAge
{
    QDateTime olderThan; // invalid: every report
    QString keep;
};
// Removes the reports of earlier previews from `folder` and answers how many; links and
// other files are left alone.
[[nodiscard]] Result<int> RemovePreviewFiles(const QString &folder, const PreviewFileAge &age);

// The report's name for a running number.
[[nodiscard]] QString previewFileName(int number);

// The text shown for a stored scope ("Selection", "Folder", ...).
[[nodiscard]] QString scopeText(const QString &scope, const QString &language);

// The host's own full-name order as the header names it, from its name-parser style value
// ("E", "H", "S").
[[nodiscard]] QString nameParserStyleText(const QString &style, const QString &language);
// The host's per-user key that holds the style for a host version text; empty for versions
// that keep none.
[[nodiscard]] QString nameParserStyleKey(const QString &hostVersion);

// The header: when and with which settings the preview was made. A line that cannot be
// written is reported as "basChange5.PrintHeader"; the reporter decides whether the rest
// follows. The first failed line is returned either way: the report is incomplete.
[[nodiscard]] Status PrintHeader(ReportFile &report, const QString &scope,
                                 const SettingsStore &settings, const RunChoice &choice,
                                 const ReportHeaderContext &context, ErrorReporter &reporter);

// The footer with the number of contacts visited and the number that would change; a line
// that cannot be written is reported as "basChange5.PrintFooter" and returned.
[[nodiscard]] Status PrintFooter(ReportFile &report, qint32 contactsVisited, qint32 contactsChanged,
                                 const QString &language, ErrorReporter &reporter);

// Writes each block into the open preview report, followed by an empty line.
class ReportChangeWriter final : public ChangeBlockSink
{
public:
    ReportChangeWriter(ReportFile &report, QString language);
    [[nodiscard]] Status add(const ChangeBlock &block) override;

private:
    ReportFile &mReport;
    QString mLanguage;
    ChangeBlockComposer mComposer;
};

// Hands the block of a previewed contact to `preview`. A block that cannot be written turns
// into a failed write, which stops the run uncounted. Any other outcome passes through.
ContactChange reportPreviewedChange(ContactChange change, const host::ContactItem &contact,
                                    const QString &storeName, ChangeBlockSink &preview);

// One contact of a run outside a walk: the settings given, the folder of the contact, a
// preview's block to the run's report; the run counts the outcome.
ContactChange changeContactOfRun(const host::ContactItemPtr &contact, const QString &storeName,
                                 BatchRun &run, const ContactSettings &settings,
                                 const PipelineContext &context);

} // namespace quillmend
