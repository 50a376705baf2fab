/*
 * Tests the preview report path. GetPreviewFile picks the lowest free numbered name in the report
 * folder, and OpenPreviewFile opens it through ReportFile. PrintHeader and PrintFooter write the
 * run's settings and counts, and composeChangeBlock lays out one contact's changes.
 * RemovePreviewFiles clears earlier reports, and ShowPreview hands a report to a ReportViewer,
 * showing an error dialog if the viewer cannot start. ReportFixture gives each test a temporary
 * settings store and a fixed US English locale, and compares whole files with golden files whose
 * @FOLDER@ placeholder is filled with the report folder.
 */
#include "batch/previewreport.h"
#include "batch/previewviewer.h"
#include "engine/changeblock.h"

#include "core/dialogservice.h"

#include "batch/batchrun.h"
#include "core/errorreporter.h"
#include "core/registryfile.h"
#include "core/settings.h"

#include "../support/fulldisk.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

// Reads a golden file from the REPORT_GOLDEN_DIR directory the build defines. A missing file fails
// the test and gives empty bytes.
QByteArray golden(const QString &name)
{
    QFile file(QStringLiteral(REPORT_GOLDEN_DIR) + u'/' + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    return file.readAll();
}

// Raw bytes, so encoding and CR LF line ends are compared exactly.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

class ReportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        // A fixed locale makes dates and numbers in headers match the goldens on any machine.
        // Settings go to a store inside the temporary directory.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Settings::useStore(
            std::make_shared<SettingsStore>(mDir.filePath(u"config/Orvel-Tools/settings.conf"_s)));
        mReportFolder = mDir.filePath(u"data/Orvel-Tools/Quillmend"_s);
    }
    // Clearing the store keeps the next test from seeing this test's settings.
    void TearDown() override { Settings::useStore(nullptr); }

    // Where the code under test reports: the test's scripted reporter, else a logging one.
    ErrorReporter &reporter()
    {
        // Tests that check what was reported set mReporter; the others only log.
        if (mReporter)
            return *mReporter;
        return mLogging;
    }

    void set(const SettingKey &key, const QString &value)
    {
        ASSERT_TRUE(SaveSetting(key, value).ok());
    }
    void set(const SettingKey &key, bool value) { ASSERT_TRUE(SaveSetting(key, value).ok()); }

    // Writes a header alone into a fresh numbered report and returns the file's bytes. The time is
    // fixed, so the output does not depend on the clock.
    QByteArray header(const QString &scope, const QString &language, const QString &hostVersion)
    {
        const QString path = GetPreviewFile(mReportFolder, reporter());
        ReportFile report;
        EXPECT_TRUE(report.open(path).ok());
        const ReportHeaderContext context{language, QDateTime(QDate(2026, 12, 13), QTime(15, 4, 5)),
                                          u"0.1.0"_s, hostVersion, mUserRegistry};
        EXPECT_TRUE(
            PrintHeader(report, scope, Settings::store(), RunChoice{}, context, reporter()).ok());
        EXPECT_TRUE(report.close().ok());
        return contentOf(path);
    }
    QByteArray expected(const QString &goldenName)
    {
        // The report folder lies in a new temporary directory on every run, which is why the
        // goldens hold a placeholder for it.
        return golden(goldenName).replace("@FOLDER@", mReportFolder.toUtf8());
    }

    QTemporaryDir mDir;
    QString mReportFolder;
    // Null by default; GermanHeaderWithEverySection fills it from a registry export file.
    std::shared_ptr<const RegistrySource> mUserRegistry;
    std::shared_ptr<ScriptedErrorReporter> mReporter;
    LoggingErrorReporter mLogging;
};

} // namespace

TEST_F(ReportFixture, EnglishHeaderWithDefaults)
{
    EXPECT_EQ(header(u"Folder"_s, u"English"_s, u"15.0.4569"_s),
              expected(u"header_en_defaults.txt"_s));
}

TEST_F(ReportFixture, GermanHeaderWithEverySection)
{
    // A registry export holding one value under a version 14.0 key. It matches the host version
    // 14.0.7015 passed below, so the header can show a name-parser style.
    QFile hostValues(mDir.filePath(u"host.reg"_s));
    ASSERT_TRUE(hostValues.open(QIODevice::WriteOnly));
    hostValues.write("[HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\14.0\\Outlook\\Contact]\n"
                     "\"NameParserStyle\"=\"H\"\n");
    hostValues.close();
    mUserRegistry = std::make_shared<RegistryFile>(hostValues.fileName(), u"HKEY_CURRENT_USER"_s);
    set(Key::CheckBoxNameSequence, true);
    set(Key::CheckBoxCatFilter, true);
    set(Key::Categories, u"Geschäftlich;Privat"_s);
    set(Key::CheckBoxAddTitle, true);
    set(Key::CheckBoxAssignNames, true);

    EXPECT_EQ(header(u"Folders"_s, u"German"_s, u"14.0.7015"_s),
              expected(u"header_de_all_sections.txt"_s));
}

TEST_F(ReportFixture, EnglishHeaderWithOneCategoryAndFieldsOff)
{
    set(Key::CheckBoxNameSequence, true);
    set(Key::CheckBoxCatFilter, true);
    set(Key::Categories, u"Business"_s);
    set(Key::OptionButtonAND, true);
    set(Key::CheckBoxFileAs, false);
    set(Key::CheckBoxDisplayAs, false);
    set(Key::CheckBoxAllEMails, true);
    set(Key::AutoUpdate, u"on"_s);
    set(Key::ComboBoxPreview, u"Internet Explorer"_s);
    set(Key::ComboBoxSequenceEnglish, u"First Last (Company)"_s);

    // Version 13 keeps no name-parser style: the order is unknown.
    EXPECT_EQ(header(u"Outlook"_s, u"English"_s, u"13.0"_s),
              expected(u"header_en_one_category_fields_off.txt"_s));
}

TEST_F(ReportFixture, FooterCountsVisitedAndChangedContacts)
{
    const QString path = GetPreviewFile(mReportFolder, reporter());
    ReportFile report;
    ASSERT_TRUE(report.open(path).ok());
    // Two footers in one file. Each starts with a 65-character '=' line, ends its lines with CR
    // LF, and uses the labels of the language passed in.
    EXPECT_TRUE(PrintFooter(report, 12, 0, u"German"_s, reporter()).ok());
    EXPECT_TRUE(PrintFooter(report, 12, 3, u"English"_s, reporter()).ok());
    EXPECT_TRUE(report.close().ok());
    const QByteArray separator(65, '=');
    EXPECT_EQ(contentOf(path), separator +
                                   "\r\nBearbeitete Kontakte:\t12\r\n"
                                   "Zu \xc3\xa4ndernde Kontakte:\t0\r\n" +
                                   separator +
                                   "\r\nProcessed contacts:\t12\r\nContacts to change:\t3\r\n");
}

TEST_F(ReportFixture, ReportsTakeTheLowestFreeNumber)
{
    QStringList names;
    // Each name is created as an empty file before the next call, so the next search must skip it.
    for (int i = 0; i < 3; ++i) {
        const QString path = GetPreviewFile(mReportFolder, reporter());
        names << QFileInfo(path).fileName();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(names, (QStringList{u"Quillmend(001).txt"_s, u"Quillmend(002).txt"_s,
                                  u"Quillmend(003).txt"_s}));
    // Once 002 is freed it is the lowest free number again, even though 003 is taken: the search
    // fills gaps rather than counting past the highest.
    ASSERT_TRUE(QFile::remove(QDir(mReportFolder).filePath(u"Quillmend(002).txt"_s)));
    EXPECT_EQ(QFileInfo(GetPreviewFile(mReportFolder, reporter())).fileName(),
              u"Quillmend(002).txt"_s);

    const struct
    {
        int number;
        QString name;
    } numbering[] = {{1, u"Quillmend(001).txt"_s},
                     {10, u"Quillmend(010).txt"_s},
                     {99, u"Quillmend(099).txt"_s},
                     {100, u"Quillmend(100).txt"_s},
                     {1000, u"Quillmend(1000).txt"_s}};
    // Numbers are zero-padded to at least three digits; 1000 is written in full.
    for (const auto &row : numbering)
        EXPECT_EQ(previewFileName(row.number), row.name);
}

TEST_F(ReportFixture, AFolderThatCannotBeCreatedGivesNoNameAndIsReported)
{
    auto reporter = std::make_shared<ScriptedErrorReporter>();
    mReporter = reporter;
    // A plain file stands where a folder is needed, so blocker/sub cannot be created. The result
    // is an empty path and exactly one report naming GetPreviewFile's source.
    QFile blocker(mDir.filePath(u"blocker"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(GetPreviewFile(mDir.filePath(u"blocker/sub"_s), *reporter).isEmpty());
    ASSERT_EQ(reporter->reports().size(), 1);
    EXPECT_EQ(reporter->reports().first().source, u"basFunctions.GetPreviewFile"_s);
}

// A full disk (the file size limit, as `ulimit -f` sets it): a report opens, but its writes
// fail, wherever they fail, and a report that failed is removed with its close.
TEST_F(ReportFixture, AReportOnAFullDiskIsAFailureWhereverTheWriteFails)
{
    auto reporter = std::make_shared<ScriptedErrorReporter>(QList<bool>{}, false);
    mReporter = reporter;
    const QString path = mDir.filePath(u"full.txt"_s);

    // A short header waits in the report's buffer: its failure comes with the close.
    ReportFile report;
    const ReportHeaderContext context{u"English"_s, QDateTime(QDate(2026, 12, 13), QTime(15, 4, 5)),
                                      u"0.1.0"_s, u"15.0"_s, nullptr};
    {
        // The file size limit lasts only for this block, so the existence check below runs with
        // writes allowed again.
        const FullDisk disk;
        ASSERT_TRUE(disk.isFull());
        ASSERT_TRUE(report.open(path).ok());
        EXPECT_TRUE(
            PrintHeader(report, u"Folder"_s, Settings::store(), RunChoice{}, context, *reporter)
                .ok());
        // The close error names the file and carries the system's reason text, and the failed file
        // is removed.
        const Status closed = report.close();
        ASSERT_FALSE(closed.ok());
        EXPECT_TRUE(closed.error().description.contains(path));
        EXPECT_TRUE(closed.error().description.contains(u"File too large"_s));
    }
    EXPECT_FALSE(QFileInfo::exists(path));

    // A line longer than the buffer fails at once, and a header that loses one is no header.
    set(Key::Categories, QString(100'000, u'c'));
    set(Key::CheckBoxCatFilter, true);
    {
        const FullDisk disk;
        ASSERT_TRUE(report.open(path).ok());
        const Status header =
            PrintHeader(report, u"Folder"_s, Settings::store(), RunChoice{}, context, *reporter);
        ASSERT_FALSE(header.ok());
        EXPECT_EQ(header.error().kind, ErrorKind::WriteFailed);
        // Close still fails after a failed header, and the file is gone afterwards.
        EXPECT_FALSE(report.close().ok());
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_FALSE(reporter->reports().isEmpty());
    // The first report comes from PrintHeader and is identified by its source string.
    EXPECT_EQ(reporter->reports().first().source, u"basChange5.PrintHeader"_s);
}

// A report is made new and private: whatever another user put at its name beforehand (a link
// leading into their folder, a file) is passed over, never written through or over.
TEST_F(ReportFixture, AReportIsNewAndPrivateAndNeverWrittenThroughALink)
{
    ASSERT_TRUE(QDir().mkpath(mReportFolder));
    const QString theirs = mDir.filePath(u"other-user/stolen.txt"_s);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(theirs).absolutePath()));
    const QDir folder(mReportFolder);
    // Name 1 is a link into another directory and name 2 is a file with content. Neither may be
    // opened or changed.
    ASSERT_TRUE(QFile::link(theirs, folder.filePath(previewFileName(1))));
    QFile planted(folder.filePath(previewFileName(2)));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("theirs");
    planted.close();

    ReportFile direct;
    // Opening a name that already exists, even a link, is refused with FileExists instead of being
    // followed.
    const Status refused = direct.open(folder.filePath(previewFileName(1)));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ErrorKind::FileExists);

    // With umask 0 the mask clears no bits, so the permissions checked below are exactly those
    // ReportFile asks for. The old mask is restored straight away.
    const mode_t before = ::umask(0);
    ReportFile report;
    const Status opened = OpenPreviewFile(report, mReportFolder, reporter());
    ::umask(before);
    ASSERT_TRUE(opened.ok()) << opened.error().description.toStdString();
    // Both taken names are skipped and number 3 is used.
    EXPECT_EQ(QFileInfo(report.path()).fileName(), previewFileName(3));
    ASSERT_TRUE(report.writeLine(u"Anna Weber"_s).ok());
    ASSERT_TRUE(report.close().ok());
    // The link's target was never created, and the planted file keeps its bytes.
    EXPECT_FALSE(QFileInfo::exists(theirs));
    EXPECT_EQ(contentOf(folder.filePath(previewFileName(2))), QByteArray("theirs"));
    // Only owner read and write; in Qt's flags the User bits repeat them for the current user.
    EXPECT_EQ(QFileInfo(report.path()).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
}

// The reports of earlier previews go, all or those older than an age; the one to keep, links
// and other files stay.
TEST_F(ReportFixture, EarlierReportsAreRemovedByAge)
{
    ASSERT_TRUE(QDir().mkpath(mReportFolder));
    const QDir folder(mReportFolder);
    // Reports 1 and 2 are dated ten days back, and 3 and 4 keep the current time.
    for (int number = 1; number <= 4; ++number) {
        QFile file(folder.filePath(previewFileName(number)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("report");
        // Flushed before the time is set, so a later write at close does not move the modification
        // time again.
        ASSERT_TRUE(file.flush());
        if (number <= 2) {
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-10),
                                         QFileDevice::FileModificationTime));
        }
    }
    QFile other(folder.filePath(u"notes.txt"_s));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    // Cutoff seven days ago and nothing kept: reports 1 and 2 go, and the count is 2.
    const Result<int> old =
        RemovePreviewFiles(mReportFolder, {QDateTime::currentDateTime().addDays(-7), {}});
    ASSERT_TRUE(old.ok());
    EXPECT_EQ(*old, 2);
    // No cutoff and number 4 kept, so only report 3 goes. notes.txt is not a report name and
    // stays.
    const Result<int> rest = RemovePreviewFiles(mReportFolder, {{}, previewFileName(4)});
    ASSERT_TRUE(rest.ok());
    EXPECT_EQ(*rest, 1);
    QStringList left = folder.entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{previewFileName(4), u"notes.txt"_s}));
}

// The report writes what it gathered in pieces: once a piece is lost, the report has a gap,
// and neither a later line nor its close may count as written, even with room again.
TEST_F(ReportFixture, AReportThatLostAPieceFailsEveryLaterLineAndItsClose)
{
    ReportFile report;
    ASSERT_TRUE(report.open(mDir.filePath(u"report.txt"_s)).ok());
    // Each line takes 1000 bytes plus a two-byte line end, as the size check at the end confirms.
    const QString line(1000, u'x');
    Status written;
    int lines = 0;
    {
        // Only half a buffer may reach the file, so early lines are held in memory and the failure
        // appears when a buffer is written out.
        const FullDisk disk(ReportFile::BufferSize / 2);
        ASSERT_TRUE(disk.isFull());
        // Writes until a line fails, with a cap of 1000 lines.
        while (written.ok() && lines < 1000) {
            written = report.writeLine(line);
            ++lines;
        }
    }
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().kind, ErrorKind::WriteFailed);
    // The failure comes with the first piece, not with every line.
    EXPECT_GT(lines, 1);
    EXPECT_FALSE(report.writeLine(u"after"_s).ok());
    EXPECT_FALSE(report.close().ok());

    // A new report starts whole.
    ASSERT_TRUE(report.open(mDir.filePath(u"second.txt"_s)).ok());
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(report.writeLine(line).ok());
    ASSERT_TRUE(report.close().ok());
    EXPECT_EQ(QFileInfo(mDir.filePath(u"second.txt"_s)).size(), 100 * (1000 + 2));
}

TEST(ScopeTextTest, EveryScopeInBothLanguages)
{
    EXPECT_EQ(scopeText(u"Selection"_s, u"German"_s), u"Nur markierte Kontakte"_s);
    EXPECT_EQ(scopeText(u"Store"_s, u"English"_s), u"All folders in actual store"_s);
    // "Deutsch" is not a recognized language name here, so the English text is given.
    EXPECT_EQ(scopeText(u"Folder"_s, u"Deutsch"_s), u"Only actual folder"_s);
    // Version 9.0.0.2711 maps to a path with 9.0; version 16.0 gets no key at all.
    EXPECT_EQ(nameParserStyleKey(u"9.0.0.2711"_s),
              u"Software\\Microsoft\\Office\\9.0\\Outlook\\Contact"_s);
    EXPECT_TRUE(nameParserStyleKey(u"16.0"_s).isEmpty());
    EXPECT_EQ(nameParserStyleText(u"S"_s, u"German"_s), u"Vorn. Nachn.1 Nachn.2"_s);
    // An unrecognized style code gives the German word for unknown.
    EXPECT_EQ(nameParserStyleText(u"X"_s, u"German"_s), u"unbekannt"_s);
}

namespace {

// Title, names, file-as and two of the three display addresses changed, with all addresses shown.
// The file-as values contain a CR LF.
ChangeBlock germanReportBlock()
{
    ChangeBlock block;
    block.storeName = u"Persönliche Ordner"_s;
    block.folderName = u"Kontakte"_s;
    block.currentFileAs = u"Müller, Hans\r\nACME"_s;
    block.titleAdded = true;
    block.namesAssigned = true;
    block.fileAsChanged = true;
    block.displayAsChanged = {true, false, true};
    block.allEmails = true;
    block.oldFirstName = u"Müller"_s;
    block.oldLastName = u"Hans"_s;
    block.oldFileAs = u"Müller, Hans\r\nACME"_s;
    block.oldDisplayAs = {u"hans@example.org"_s, QString(), QString()};
    block.newTitle = u"Herr"_s;
    block.newFirstName = u"Hans"_s;
    block.newLastName = u"Müller"_s;
    block.newFileAs = u"Müller, Hans\r\n{{ACME}}"_s;
    block.newDisplayAs = {u"Hans Müller (hans@example.org)"_s, QString(),
                          u"Hans Müller (h.mueller@example.de)"_s};
    return block;
}

ChangeBlock englishNamesBlock()
{
    ChangeBlock block;
    block.storeName = u"Mailbox"_s;
    block.folderName = u"Contacts"_s;
    block.currentFileAs = u"Smith, John"_s;
    block.namesAssigned = true;
    block.fullNameChanged = true;
    // Without all addresses, a change of the second one is not shown.
    block.displayAsChanged = {false, true, false};
    block.oldFirstName = u"Smith"_s;
    block.oldLastName = u"John"_s;
    block.oldFullName = u"Smith John"_s;
    block.newFirstName = u"John"_s;
    block.newLastName = u"Smith"_s;
    block.newFullName = u"John Smith"_s;
    return block;
}

// Only the first display address changes here, through the element assignments on the arrays.
ChangeBlock englishTitleBlock()
{
    ChangeBlock block;
    block.storeName = u"Mailbox"_s;
    block.folderName = u"Contacts"_s;
    block.currentFileAs = u"john@example.com"_s;
    block.titleAdded = true;
    block.fileAsChanged = true;
    block.displayAsChanged = {true, false, false};
    block.oldFileAs = u"john@example.com"_s;
    block.oldDisplayAs[0] = u"john@example.com"_s;
    block.newTitle = u"Mr."_s;
    block.newFileAs = u"Smith, John"_s;
    block.newDisplayAs[0] = u"John Smith (john@example.com)"_s;
    return block;
}

ChangeBlock germanDialogBlock()
{
    ChangeBlock block;
    block.storeName = u"Postfach"_s;
    block.folderName = u"Kontakte"_s;
    block.currentFileAs = u"Schmidt, Eva"_s;
    block.fullNameChanged = true;
    block.displayAsChanged = {true, false, false};
    block.oldFullName = u"Eva  Schmidt"_s;
    block.oldDisplayAs[0] = u"eva@example.de"_s;
    block.newFullName = u"Eva Schmidt"_s;
    block.newDisplayAs[0] = u"Schmidt, Eva (eva@example.de)"_s;
    return block;
}

} // namespace

// Each golden holds the full text of one layout and language, line ends included, at the width
// given in its row.
TEST(ChangeBlockTest, LayoutsInBothLanguages)
{
    const struct
    {
        const char *name;
        ChangeBlock block;
        BlockLayout layout;
        QString language;
        int width;
        QString golden;
    } cases[] = {
        {"German report", germanReportBlock(), BlockLayout::Report, u"German"_s, 65,
         u"block_report_de.txt"_s},
        {"English dialog", englishNamesBlock(), BlockLayout::Dialog, u"English"_s, 75,
         u"block_dialog_en.txt"_s},
        {"English report", englishTitleBlock(), BlockLayout::Report, u"English"_s, 65,
         u"block_report_en.txt"_s},
        {"German dialog", germanDialogBlock(), BlockLayout::Dialog, u"German"_s, 75,
         u"block_dialog_de.txt"_s},
    };
    for (const auto &row : cases) {
        EXPECT_TRUE(row.block.hasChanges()) << row.name;
        EXPECT_EQ(composeChangeBlock(row.block, row.layout, row.language, row.width).toUtf8(),
                  golden(row.golden))
            << row.name;
    }
}

// Display-address flags on their own make no block; once allEmails is set, the block has changes.
TEST(ChangeBlockTest, OnlyCountingFlagsMakeABlock)
{
    ChangeBlock block;
    EXPECT_FALSE(block.hasChanges());
    block.displayAsChanged = {false, true, true};
    EXPECT_FALSE(block.hasChanges());
    block.allEmails = true;
    EXPECT_TRUE(block.hasChanges());
}

namespace {

// Records what it was asked to open and answers as told.
class RecordingViewer final : public ReportViewer
{
public:
    // answer is returned by every start call, and window by every raiseViewerWindow call.
    explicit RecordingViewer(ViewerStart answer, qint64 window = 0)
        : mAnswer(answer)
        , mWindow(window)
    {}
    ViewerStart start(ViewerKind kind, const QString &reportPath) override
    {
        mKinds << kind;
        mPaths << reportPath;
        return mAnswer;
    }
    qint64 raiseViewerWindow() override { return mWindow; }

    QList<ViewerKind> mKinds;
    QStringList mPaths;

private:
    ViewerStart mAnswer;
    qint64 mWindow;
};

} // namespace

TEST_F(ReportFixture, ThePreviewOpensInTheStoredViewerAndKeepsItsWindow)
{
    auto dialogs = std::make_shared<ScriptedDialogService>();
    Dialogs::set(dialogs);
    RecordingViewer viewer(ViewerStart::Started, 4711);
    const auto storedViewer = [] {
        return viewerKindFromSetting(Settings::store().text(Key::ComboBoxPreview));
    };
    // The first call finds no stored viewer choice and gets the text viewer. After the setting
    // changes, the second call gets the web browser.
    ShowPreview(u"/tmp/Quillmend(001).txt"_s, storedViewer(), u"English"_s, viewer, *dialogs);
    set(Key::ComboBoxPreview, u"Internet Explorer"_s);
    ShowPreview(u"/tmp/Quillmend(002).txt"_s, storedViewer(), u"English"_s, viewer, *dialogs);

    EXPECT_EQ(viewer.mKinds, (QList<ViewerKind>{ViewerKind::TextViewer, ViewerKind::WebBrowser}));
    EXPECT_EQ(viewer.mPaths.last(), u"/tmp/Quillmend(002).txt"_s);
    // After a successful start, keptWindow holds the value from raiseViewerWindow, and no dialog
    // is shown.
    EXPECT_EQ(viewer.keptWindow(), 4711);
    EXPECT_TRUE(dialogs->requests().isEmpty());
    Dialogs::set(nullptr);
}

TEST_F(ReportFixture, AViewerThatCannotStartIsExplainedInTheUsersLanguage)
{
    const struct
    {
        ViewerStart start;
        QString language;
        QString title;
        QString reason;
    } cases[] = {
        {ViewerStart::NotFound, u"German"_s, u"Vorschaudatei kann nicht geöffnet werden"_s,
         u"ist ein Fehler aufgetreten (Anzeigeprogramm wurde nicht gefunden)\r\n"_s},
        {ViewerStart::AccessDenied, u"English"_s, u"Previewfile could not be opened"_s,
         u"An error occured (Access denied) when opening the preview file:\r\n"_s},
        {ViewerStart::OutOfMemory, u"German"_s, u"Vorschaudatei kann nicht geöffnet werden"_s,
         u"(Nicht genügend Speicher vorhanden)"_s},
    };
    // Each failure gives exactly one error dialog, titled and worded in the chosen language and
    // quoting the report path. No window is kept (0), even though raiseViewerWindow would return
    // 99.
    for (const auto &row : cases) {
        auto dialogs = std::make_shared<ScriptedDialogService>();
        Dialogs::set(dialogs);
        RecordingViewer viewer(row.start, 99);
        ShowPreview(u"/data/Quillmend(003).txt"_s, ViewerKind::TextViewer, row.language, viewer,
                    *dialogs);
        ASSERT_EQ(dialogs->requests().size(), 1);
        const MessageRequest &request = dialogs->requests().first();
        EXPECT_EQ(request.title, row.title);
        EXPECT_EQ(request.icon, MessageIcon::Error);
        EXPECT_TRUE(request.text.contains(row.reason)) << qPrintable(request.text);
        EXPECT_TRUE(request.text.contains(u"\"/data/Quillmend(003).txt\""_s));
        EXPECT_EQ(viewer.keptWindow(), 0);
    }
    Dialogs::set(nullptr);
}

TEST(ProcessReportViewerTest, StartsTheConfiguredProgramWithThePathAsOnlyArgument)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(u"viewer.sh"_s);
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The script writes its argument count, first argument and working directory into a file named
    // after its first argument.
    file.write("#!/bin/sh\nprintf '%s|' \"$#\" \"$1\" \"$PWD\" > \"$1.seen\"\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A path with characters a shell would act on.
    const QString report = dir.filePath(u"a b;$(touch x)'.txt"_s);
    // An argument count of 1 and the exact path show that the path arrived as one argument. The
    // missing x shows that no shell ran the command in it.
    qputenv("QUILLMEND_TEXT_VIEWER", script.toLocal8Bit());
    ProcessReportViewer viewer;
    ASSERT_EQ(viewer.start(ViewerKind::TextViewer, report), ViewerStart::Started);
    QFile seen(report + u".seen"_s);
    // The viewer does not wait for the program, so this polls for up to two seconds for the
    // script's file.
    for (int i = 0; i < 200 && !seen.exists(); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    // The expected working directory is the report's folder, which here is the temporary
    // directory.
    EXPECT_EQ(QString::fromLocal8Bit(seen.readAll()), u"1|"_s + report + u'|' + dir.path() + u'|');
    EXPECT_FALSE(QFile::exists(dir.filePath(u"x"_s)));

    // A program path that does not exist gives NotFound from start itself.
    qputenv("QUILLMEND_TEXT_VIEWER", dir.filePath(u"missing-viewer"_s).toLocal8Bit());
    EXPECT_EQ(viewer.start(ViewerKind::TextViewer, report), ViewerStart::NotFound);
    qunsetenv("QUILLMEND_TEXT_VIEWER");
}
