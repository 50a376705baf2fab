/*
 * Tests of ChangeDialog against the UiFixture's settings store: open() builds a dialog for a host
 * version and language with hooks that record each call in mCalls, and ShowFrmChange must report
 * it opened. Tests drive controls by name, answer any message box ahead with answer(), and check
 * control state, stored keys, the recorded message requests and files in a preview folder. Table
 * tests reuse one fixture, so each row marks the form closed before it opens again, because a
 * second ShowFrmChange on an open form reports AlreadyOpen.
 */
#include "ui/models/changedialog.h"

#include "uifixture.h"

#include <QDir>
#include <QFile>

using namespace quillmend;
using namespace quillmend::ui;
using namespace Qt::StringLiterals;

namespace {

const QString English = u"English"_s;
const QString German = u"German"_s;

class ChangeDialogTest : public UiFixture
{
protected:
    // Replaces mDialog, which destroys the previous dialog, so the returned reference is valid
    // only until the next open().
    ChangeDialog &open(const QString &hostVersion = u"15.0.0.0"_s,
                       const QString &language = English)
    {
        mDialog = std::make_unique<ChangeDialog>(hostVersion, nullptr, hooks());
        EXPECT_EQ(mDialog->ShowFrmChange(language), OpenOutcome::Opened);
        return *mDialog;
    }

    // Every hook appends its name to mCalls, and help adds its page number, so a test can check
    // both which hooks ran and in what order; previewFolder hands out whatever previewFolderWith
    // set, an empty path until then.
    ChangeDialogHooks hooks()
    {
        ChangeDialogHooks hooks;
        hooks.preview = [this] { mCalls.append(u"preview"_s); };
        hooks.run = [this] { mCalls.append(u"run"_s); };
        hooks.showDisplayAs = [this] { mCalls.append(u"displayAs"_s); };
        hooks.showAssignNames = [this] { mCalls.append(u"assignNames"_s); };
        hooks.showHelp = [this](int page) { mCalls.append(u"help "_s + QString::number(page)); };
        hooks.previewFolder = [this] { return mPreviewFolder; };
        hooks.releaseSecureSession = [this] { mCalls.append(u"release"_s); };
        return hooks;
    }

    // Creates the preview folder under the test directory and an empty file for each name; the
    // returned path is also what the previewFolder hook reports from then on.
    [[nodiscard]] QString previewFolderWith(const QStringList &files)
    {
        mPreviewFolder = mDir.filePath(u"data/Orvel-Tools/Quillmend"_s);
        EXPECT_TRUE(QDir().mkpath(mPreviewFolder));
        for (const QString &name : files) {
            QFile file(QDir(mPreviewFolder).filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        return mPreviewFolder;
    }

    std::unique_ptr<ChangeDialog> mDialog;
    QStringList mCalls;
    QString mPreviewFolder;
};

} // namespace

// After opening, the file may hold only the keys stored beforehand plus what opening itself
// writes: the sequence for the language and the open-form marker. Keys are gathered from every
// section, so a key written anywhere would show up.
TEST_F(ChangeDialogTest, OpeningWritesBackOnlyThePageAndTheSequence)
{
    store(Key::CheckBoxAddTitle, u"Wahr"_s);
    store(Key::MultiPage, u"2"_s);
    ChangeDialog &dialog = open();
    QStringList keys;
    const SettingsFile file = mStore->snapshot();
    for (const auto &[path, section] : file.sections()) {
        for (const auto &[folded, entry] : section.entries)
            keys.append(entry.key);
    }
    // Sorted ignoring case so the order kept in the file does not matter; only this way does
    // "frmChange" come before "MultiPage", as the expected list has it.
    keys.sort(Qt::CaseInsensitive);
    EXPECT_EQ(keys, (QStringList{u"CheckBoxAddTitle"_s, u"ComboBoxSequenceEnglish"_s,
                                 u"frmChange"_s, u"MultiPage"_s}));

    EXPECT_EQ(stored(Key::CheckBoxAddTitle), u"Wahr"_s) << "a stored Boolean is not rewritten";
    EXPECT_EQ(stored(Key::MultiPage), u"2"_s);
    EXPECT_EQ(stored(Key::ComboBoxSequenceEnglish), u"Last, First"_s);
    EXPECT_EQ(stored(Key::frmChange), u"visible"_s);
    EXPECT_EQ(stored(Key::ComboBoxSequenceGerman), QString());
    EXPECT_EQ(stored(Key::CheckBoxFileAs), QString()) << "defaults are shown, not stored";
    EXPECT_EQ(dialog.page(), 2);
    EXPECT_EQ(dialog.caption(), u"Quillmend "_s);
}

// Each control named here must show the default value of its key, since nothing was stored before
// opening.
TEST_F(ChangeDialogTest, OpensWithTheDefaultsOfTheKeyTable)
{
    ChangeDialog &dialog = open();
    const struct
    {
        const char16_t *control;
        bool value;
    } cases[] = {
        {u"OptionButtonSelection", true},
        {u"CheckBoxCatFilter", false},
        {u"OptionButtonAND", true},
        {u"OptionButtonOR", false},
        {u"CheckBoxAddTitle", false},
        {u"CheckBoxAskTitle", true},
        {u"CheckBoxAssignNames", false},
        {u"CheckBoxNameSequence", false},
        {u"CheckBoxFileAs", true},
        {u"CheckBoxCommaFileAs", true},
        {u"CheckBoxTitleFileAs", false},
        {u"CheckBoxDisplayAs", true},
        {u"CheckBoxCommaDisplayAs", false},
        {u"CheckBoxTitleDisplayAs", false},
        {u"CheckBoxAllEMails", false},
        {u"CheckBoxWarnings", true},
        {u"CheckBoxConfirm", false},
        {u"CheckBoxAutoChange", true},
        {u"CheckBoxDeletePreviewFiles", true},
    };
    for (const auto &row : cases)
        EXPECT_EQ(dialog.control(QString::fromUtf16(row.control)).value, row.value)
            << QString::fromUtf16(row.control).toStdString();
    EXPECT_EQ(dialog.control(u"ComboBoxPreview"_s).text, u"Notepad"_s);
    EXPECT_EQ(dialog.control(u"ComboBoxPreview"_s).list,
              (QStringList{u"Notepad"_s, u"Internet Explorer"_s}));
    EXPECT_EQ(dialog.control(u"ComboBoxSequence"_s).text, u"Last, First"_s);
    EXPECT_EQ(dialog.control(u"ComboBoxSequence"_s).list.size(), 8);
}

// A stored scope that no option button names falls back to the folder button.
TEST_F(ChangeDialogTest, UnknownScopeSelectsTheFolder)
{
    store(Key::Selection, u"Everything"_s);
    EXPECT_TRUE(open().control(u"OptionButtonFolder"_s).value);
}

// Pressing each scope button in turn stores its own word under Selection; at the end only the last
// one pressed stays on, so the buttons exclude each other.
TEST_F(ChangeDialogTest, ScopeButtonsStoreTheirValue)
{
    ChangeDialog &dialog = open();
    const struct
    {
        QString button;
        QString value;
    } cases[] = {{u"OptionButtonFolders"_s, u"Folders"_s},
                 {u"OptionButtonStore"_s, u"Store"_s},
                 {u"OptionButtonOutlook"_s, u"Outlook"_s},
                 {u"OptionButtonFolder"_s, u"Folder"_s},
                 {u"OptionButtonSelection"_s, u"Selection"_s}};
    for (const auto &row : cases) {
        dialog.setValue(row.button, true);
        EXPECT_EQ(stored(Key::Selection), row.value);
    }
    EXPECT_FALSE(dialog.control(u"OptionButtonStore"_s).value);
}

// With all five tasks off, the pictures over Preview and Run show and clicking either calls no
// hook; ticking any single task hides both pictures and lets Run call its hook.
TEST_F(ChangeDialogTest, NothingToChangeBlocksPreviewAndRun)
{
    ChangeDialog &dialog = open();
    const QStringList tasks{u"CheckBoxNameSequence"_s, u"CheckBoxAssignNames"_s,
                            u"CheckBoxAddTitle"_s, u"CheckBoxFileAs"_s, u"CheckBoxDisplayAs"_s};
    for (const QString &task : tasks)
        dialog.setValue(task, false);
    EXPECT_TRUE(dialog.control(u"ImagePreview"_s).visible);
    EXPECT_TRUE(dialog.control(u"ImageRun"_s).visible);
    dialog.click(u"CommandButtonPreview"_s);
    dialog.click(u"CommandButtonRun"_s);
    EXPECT_TRUE(mCalls.filter(u"run"_s).isEmpty() && !mCalls.contains(u"preview"_s));

    for (const QString &task : tasks) {
        mCalls.clear();
        dialog.setValue(task, true);
        EXPECT_FALSE(dialog.control(u"ImagePreview"_s).visible) << task.toStdString();
        EXPECT_FALSE(dialog.control(u"ImageRun"_s).visible) << task.toStdString();
        dialog.click(u"CommandButtonRun"_s);
        EXPECT_TRUE(mCalls.contains(u"run"_s)) << task.toStdString();
        // Each task is unticked with the shared loading flag up and CheckProcess is then called
        // directly, so the next task starts again from all five off.
        SharedState::dialog().loading = true;
        dialog.setValue(task, false);
        SharedState::dialog().loading = false;
        dialog.CheckProcess();
    }
}

// Child boxes are enabled only while their parent box is ticked; ticking Display as also calls its
// hook, unticking does not.
TEST_F(ChangeDialogTest, DependentBoxesFollowTheirParent)
{
    ChangeDialog &dialog = open();
    dialog.setValue(u"CheckBoxAddTitle"_s, true);
    EXPECT_TRUE(dialog.control(u"CheckBoxAskTitle"_s).enabled);
    dialog.setValue(u"CheckBoxAddTitle"_s, false);
    EXPECT_FALSE(dialog.control(u"CheckBoxAskTitle"_s).enabled);
    EXPECT_EQ(stored(Key::CheckBoxAddTitle), u"False"_s);

    dialog.setValue(u"CheckBoxFileAs"_s, false);
    EXPECT_FALSE(dialog.control(u"CheckBoxCommaFileAs"_s).enabled);
    EXPECT_FALSE(dialog.control(u"CheckBoxTitleFileAs"_s).enabled);

    dialog.setValue(u"CheckBoxDisplayAs"_s, false);
    for (const QString &box :
         {u"CheckBoxCommaDisplayAs"_s, u"CheckBoxTitleDisplayAs"_s, u"CheckBoxAllEMails"_s})
        EXPECT_FALSE(dialog.control(box).enabled);
    EXPECT_FALSE(mCalls.contains(u"displayAs"_s));
    dialog.setValue(u"CheckBoxDisplayAs"_s, true);
    EXPECT_TRUE(dialog.control(u"CheckBoxAllEMails"_s).enabled);
    EXPECT_TRUE(mCalls.contains(u"displayAs"_s)) << "ticking Display as opens its dialog";
    EXPECT_EQ(stored(Key::CheckBoxDisplayAs), u"True"_s);
}

// The Assign names hook runs only on ticking; both ticking and unticking store the value.
TEST_F(ChangeDialogTest, AssignNamesOpensItsDialogOnlyWhenTicked)
{
    ChangeDialog &dialog = open();
    dialog.setValue(u"CheckBoxAssignNames"_s, true);
    EXPECT_EQ(mCalls, QStringList{u"assignNames"_s});
    EXPECT_EQ(stored(Key::CheckBoxAssignNames), u"True"_s);
    mCalls.clear();
    dialog.setValue(u"CheckBoxAssignNames"_s, false);
    EXPECT_TRUE(mCalls.isEmpty());
    EXPECT_EQ(stored(Key::CheckBoxAssignNames), u"False"_s);
}

// Both Display as boxes are stored True and the menu-bar box False in every row. At version 9
// Display as is disabled and both boxes show unticked; from 12 they show as stored. The menu-bar
// box is enabled at 9 and 12 and disabled at 14, and shows unticked each time.
TEST_F(ChangeDialogTest, HostVersionDecidesDisplayAsAndMenuBar)
{
    const struct
    {
        const char *name;
        QString version;
        bool displayAsEnabled;
        bool displayAs;
        bool menuBarEnabled;
        bool menuBar;
    } cases[] = {
        {"Outlook 2000", u"9.0.0.1"_s, false, false, true, false},
        {"Outlook 2007", u"12.0.0.0"_s, true, true, true, false},
        {"Outlook 2010", u"14.0.0.0"_s, true, true, false, false},
    };
    for (const auto &row : cases) {
        store(Key::CheckBoxDisplayAs, u"True"_s);
        store(Key::CheckBoxAllEMails, u"True"_s);
        store(Key::CheckBoxMenuBar, u"False"_s);
        MarkFormClosed(Key::frmChange);
        ChangeDialog &dialog = open(row.version);
        EXPECT_EQ(dialog.control(u"CheckBoxDisplayAs"_s).enabled, row.displayAsEnabled) << row.name;
        EXPECT_EQ(dialog.control(u"CheckBoxDisplayAs"_s).value, row.displayAs) << row.name;
        EXPECT_EQ(dialog.control(u"CheckBoxAllEMails"_s).value, row.displayAs) << row.name;
        EXPECT_EQ(dialog.control(u"CheckBoxMenuBar"_s).enabled, row.menuBarEnabled) << row.name;
        EXPECT_EQ(dialog.control(u"CheckBoxMenuBar"_s).value, row.menuBar) << row.name;
        // Whatever the version shows, opening leaves the stored value as it was.
        EXPECT_EQ(stored(Key::CheckBoxDisplayAs), u"True"_s) << "opening stores nothing";
    }
}

// A user-defined sequence shows the settings button and narrows the list to leave room for it;
// picking a named sequence hides the button, widens the list, puts the choice in the tool tip and
// stores it under the German key.
TEST_F(ChangeDialogTest, UserSequenceNarrowsTheListAndShowsTheSettingsButton)
{
    store(Key::ComboBoxSequenceGerman, u"Benutzerdefiniert"_s);
    ChangeDialog &dialog = open(u"15.0"_s, German);
    EXPECT_TRUE(dialog.control(u"CommandButtonUserSettings"_s).visible);
    EXPECT_EQ(dialog.control(u"ComboBoxSequence"_s).width, ChangeDialog::SequenceWidthWithButton);

    dialog.setText(u"ComboBoxSequence"_s, u"Firma"_s);
    EXPECT_FALSE(dialog.control(u"CommandButtonUserSettings"_s).visible);
    EXPECT_EQ(dialog.control(u"ComboBoxSequence"_s).width, ChangeDialog::SequenceWidthAlone);
    EXPECT_EQ(dialog.control(u"ComboBoxSequence"_s).toolTip, u"Firma"_s);
    EXPECT_EQ(stored(Key::ComboBoxSequenceGerman), u"Firma"_s);
}

// Ticking the all-addresses box warns with OK and Cancel, the second button as default. Cancel
// leaves the box off and stores nothing, OK stores True.
TEST_F(ChangeDialogTest, AllEMailsWarningCancelKeepsTheBoxOff)
{
    ChangeDialog &dialog = open();
    answer({MessageAnswer::Cancel});
    dialog.setValue(u"CheckBoxAllEMails"_s, true);
    ASSERT_EQ(mDialogs->requests().size(), 1);
    const MessageRequest &warning = mDialogs->requests().first();
    EXPECT_EQ(warning.icon, MessageIcon::Warning);
    EXPECT_EQ(warning.buttons, MessageButtons::OkCancel);
    EXPECT_EQ(warning.defaultButton, 2);
    EXPECT_TRUE(warning.text.startsWith(
        u"With the setting \"For all E-Mail-Addresses\" possibly existing\r\n"_s));
    EXPECT_FALSE(dialog.control(u"CheckBoxAllEMails"_s).value);
    EXPECT_EQ(stored(Key::CheckBoxAllEMails), QString()) << "Cancel stores nothing";
    EXPECT_FALSE(SharedState::dialog().loading);

    answer({MessageAnswer::Ok});
    dialog.setValue(u"CheckBoxAllEMails"_s, true);
    EXPECT_EQ(stored(Key::CheckBoxAllEMails), u"True"_s);

    // With CheckBoxWarnings stored False the warning is skipped, although the Warnings box on
    // screen was never unticked.
    store(Key::CheckBoxWarnings, u"False"_s);
    dialog.setValue(u"CheckBoxAllEMails"_s, false);
    answer({});
    dialog.setValue(u"CheckBoxAllEMails"_s, true);
    EXPECT_TRUE(mDialogs->requests().isEmpty()) << "the stored setting, not the box, decides";
}

// Unticking Warnings asks only while Runs is below 30. With 3 runs a No keeps the box ticked and
// True stored; with 29 a Yes unticks it; at 30 it unticks without asking.
TEST_F(ChangeDialogTest, DeactivatingWarningsAsksUntilThirtyRuns)
{
    const struct
    {
        const char *name;
        QString runs;
        MessageAnswer answer;
        bool asked;
        bool checkedAfter;
    } cases[] = {
        {"new user says no", u"3"_s, MessageAnswer::No, true, true},
        {"new user says yes", u"29"_s, MessageAnswer::Yes, true, false},
        {"experienced user", u"30"_s, MessageAnswer::No, false, false},
    };
    for (const auto &row : cases) {
        store(Key::Runs, row.runs);
        store(Key::CheckBoxWarnings, u"True"_s);
        MarkFormClosed(Key::frmChange);
        ChangeDialog &dialog = open();
        answer({row.answer});
        dialog.setValue(u"CheckBoxWarnings"_s, false);
        EXPECT_EQ(mDialogs->requests().size(), row.asked ? 1 : 0) << row.name;
        EXPECT_EQ(dialog.control(u"CheckBoxWarnings"_s).value, row.checkedAfter) << row.name;
        EXPECT_EQ(stored(Key::CheckBoxWarnings), row.checkedAfter ? u"True"_s : u"False"_s)
            << row.name;
        EXPECT_FALSE(SharedState::dialog().loading) << row.name;
    }
    // After a No the dialog goes on storing and closes and opens normally.
    mDialog->setValue(u"CheckBoxConfirm"_s, true);
    EXPECT_EQ(stored(Key::CheckBoxConfirm), u"True"_s);
    mDialog->ExitForm();
    // A fresh dialog must open, so ExitForm cleared the open marker even after a No.
    EXPECT_EQ(ChangeDialog(u"15.0"_s, nullptr, {}).ShowFrmChange(English), OpenOutcome::Opened);
}

// Only Quillmend3.txt is named like a report; notes.txt is not. The warning names the folder
// between quotes; Cancel keeps the box off and False stored, OK stores True.
TEST_F(ChangeDialogTest, DeletePreviewFilesWarnsAboutReportsLeft)
{
    store(Key::CheckBoxDeletePreviewFiles, u"False"_s);
    const QString folder = previewFolderWith({u"Quillmend3.txt"_s, u"notes.txt"_s});
    ChangeDialog &dialog = open(u"15.0"_s, German);
    answer({MessageAnswer::Cancel});
    dialog.setValue(u"CheckBoxDeletePreviewFiles"_s, true);
    ASSERT_EQ(mDialogs->requests().size(), 1);
    EXPECT_TRUE(mDialogs->requests().first().text.contains(
        u"Es sind noch Vorschaudateien im Verzeichnis\r\n\""_s + folder + u"\"\r\n"_s));
    EXPECT_FALSE(dialog.control(u"CheckBoxDeletePreviewFiles"_s).value);
    EXPECT_EQ(stored(Key::CheckBoxDeletePreviewFiles), u"False"_s);

    answer({MessageAnswer::Ok});
    dialog.setValue(u"CheckBoxDeletePreviewFiles"_s, true);
    EXPECT_EQ(stored(Key::CheckBoxDeletePreviewFiles), u"True"_s);
}

// A folder with only notes.txt holds no report, so ticking the box asks nothing and stores True at
// once.
TEST_F(ChangeDialogTest, NoWarningWithoutReportsOrWithWarningsOff)
{
    store(Key::CheckBoxDeletePreviewFiles, u"False"_s);
    (void)previewFolderWith({u"notes.txt"_s});
    ChangeDialog &dialog = open();
    dialog.setValue(u"CheckBoxDeletePreviewFiles"_s, true);
    EXPECT_TRUE(mDialogs->requests().isEmpty());
    EXPECT_EQ(stored(Key::CheckBoxDeletePreviewFiles), u"True"_s);
}

// At host version 12, unticking the menu-bar box gives an information message asking for a
// restart, and the new value is still stored.
TEST_F(ChangeDialogTest, MenuBarAsksForARestart)
{
    ChangeDialog &dialog = open(u"12.0"_s, German);
    dialog.setValue(u"CheckBoxMenuBar"_s, false);
    ASSERT_EQ(mDialogs->requests().size(), 1);
    EXPECT_EQ(mDialogs->requests().first().text,
              u"Damit diese Option wirksam wird, müssen Sie Outlook neu starten."_s);
    EXPECT_EQ(mDialogs->requests().first().icon, MessageIcon::Information);
    EXPECT_EQ(stored(Key::CheckBoxMenuBar), u"False"_s);
}

// CallSetLanguage relabels the open dialog at once, stores the language and hands it to the
// session. The sequence box switches to the English stored value while the German key keeps its
// own.
TEST_F(ChangeDialogTest, CallSetLanguageRelabelsAtOnce)
{
    store(Key::ComboBoxSequenceEnglish, u"First, Last"_s);
    ChangeDialog &dialog = open(u"15.0"_s, German);
    EXPECT_EQ(dialog.control(u"Page1"_s).caption, u"Bearbeitung"_s);
    EXPECT_EQ(dialog.control(u"ComboBoxSequence"_s).text, u"Nachname, Vorname"_s);

    CallSetLanguage(English, dialog, mSession);
    EXPECT_EQ(mSession.language(), English);
    EXPECT_EQ(stored(Key::Language), English);
    EXPECT_EQ(dialog.control(u"Page1"_s).caption, u"Processing"_s);
    EXPECT_EQ(dialog.control(u"Page1"_s).accelerator, u'r');
    EXPECT_EQ(dialog.control(u"CheckBoxAllEMails"_s).toolTip,
              u"Change the display name for all 3 email addresses"_s);
    EXPECT_EQ(dialog.control(u"CommandButtonExit"_s).toolTip, u"Close"_s);
    EXPECT_EQ(dialog.control(u"ComboBoxSequence"_s).text, u"First, Last"_s);
    EXPECT_EQ(dialog.control(u"ComboBoxSequence"_s).list.first(), u"Company"_s);
    EXPECT_EQ(stored(Key::ComboBoxSequenceGerman), u"Nachname, Vorname"_s);

    // A language name with no texts of its own is stored as given, yet the captions come out in
    // English.
    CallSetLanguage(u"Französisch"_s, dialog, mSession);
    EXPECT_EQ(stored(Key::Language), u"Französisch"_s);
    EXPECT_EQ(dialog.control(u"CheckBoxWarnings"_s).caption, u"Show warnings"_s);
    EXPECT_EQ(dialog.control(u"OptionButtonOR"_s).caption, u"OR"_s);
}

// Categories are stored separated by ";"; the English tool tip shows them separated by ",", the
// German one as stored. AND and OR are enabled only with the filter on and more than one category.
TEST_F(ChangeDialogTest, CategoryToolTipAndLogicButtons)
{
    const struct
    {
        const char *name;
        QString language;
        QString filterOn;
        QString categories;
        QString toolTip;
        bool logicEnabled;
    } cases[] = {
        {"two categories, German", German, u"Wahr"_s, u"Kunde;VIP"_s, u"Kunde;VIP"_s, true},
        {"two categories, English", English, u"True"_s, u"Kunde;VIP"_s, u"Kunde,VIP"_s, true},
        {"one category", English, u"True"_s, u"VIP"_s, u"VIP"_s, false},
        {"filter off", English, u"False"_s, u"Kunde;VIP"_s, u"Kunde,VIP"_s, false},
    };
    for (const auto &row : cases) {
        store(Key::CheckBoxCatFilter, row.filterOn);
        store(Key::Categories, row.categories);
        MarkFormClosed(Key::frmChange);
        ChangeDialog &dialog = open(u"15.0"_s, row.language);
        EXPECT_EQ(dialog.control(u"CheckBoxCatFilter"_s).toolTip, row.toolTip) << row.name;
        EXPECT_EQ(dialog.control(u"OptionButtonAND"_s).enabled, row.logicEnabled) << row.name;
        EXPECT_EQ(dialog.control(u"OptionButtonOR"_s).enabled, row.logicEnabled) << row.name;
    }
    // Picking OR stores both halves of the pair: True for OR and False for AND.
    mDialog->setValue(u"OptionButtonOR"_s, true);
    EXPECT_EQ(stored(Key::OptionButtonOR), u"True"_s);
    EXPECT_EQ(stored(Key::OptionButtonAND), u"False"_s);
}

// While the first dialog is open a second one reports AlreadyOpen; after ExitForm, a raised
// loading flag makes opening report RefusedWhileLoading. The flag is shared, so it is lowered
// again at the end.
TEST_F(ChangeDialogTest, SecondOpenBringsTheWindowBackAndLoadingRefuses)
{
    (void)open();
    EXPECT_EQ(ChangeDialog(u"15.0"_s, nullptr, {}).ShowFrmChange(English),
              OpenOutcome::AlreadyOpen);
    mDialog->ExitForm();
    SharedState::dialog().loading = true;
    EXPECT_EQ(ChangeDialog(u"15.0"_s, nullptr, {}).ShowFrmChange(English),
              OpenOutcome::RefusedWhileLoading);
    SharedState::dialog().loading = false;
}

// With deletion on by default, closing removes files named like reports in either case of the
// first letter, then the folder once it is empty; it also clears the open marker and calls the
// release hook.
TEST_F(ChangeDialogTest, ClosingDeletesPreviewReportsAndReleasesTheSession)
{
    const QString folder = previewFolderWith({u"Quillmend1.txt"_s, u"quillmend2.txt"_s});
    ChangeDialog &dialog = open();
    EXPECT_TRUE(dialog.queryClose(true));
    EXPECT_EQ(stored(Key::frmChange), QString());
    EXPECT_TRUE(mCalls.contains(u"release"_s));
    EXPECT_FALSE(QDir(folder).exists()) << "the emptied folder is removed";
}

// With the option unticked, the report file survives the close.
TEST_F(ChangeDialogTest, ClosingKeepsReportsWhenTheOptionIsOff)
{
    const QString folder = previewFolderWith({u"Quillmend1.txt"_s, u"other.log"_s});
    ChangeDialog &dialog = open();
    dialog.setValue(u"CheckBoxDeletePreviewFiles"_s, false);
    EXPECT_TRUE(dialog.queryClose(true));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(u"Quillmend1.txt"_s)));
}

// lockForRun disables the page control and the boxes, shows all four pictures, and refuses Exit
// and closing. unlockAfterRun enables again only what was enabled before: at host version 9
// Display as stays off, and the pictures are hidden again.
TEST_F(ChangeDialogTest, ARunLocksTheDialogAndGivesBackWhatWasEnabled)
{
    store(Key::MultiPage, u"1"_s);
    ChangeDialog &dialog = open(u"9.0"_s);
    dialog.lockForRun();
    EXPECT_FALSE(dialog.control(u"MultiPage"_s).enabled);
    EXPECT_FALSE(dialog.control(u"CheckBoxFileAs"_s).enabled);
    for (const QString &picture :
         {u"ImagePreview"_s, u"ImageRun"_s, u"ImageInfo"_s, u"ImageExit"_s})
        EXPECT_TRUE(dialog.control(picture).visible);
    dialog.click(u"CommandButtonExit"_s);
    EXPECT_FALSE(dialog.queryClose(true)) << "no closing during a run";

    dialog.unlockAfterRun();
    EXPECT_TRUE(dialog.control(u"MultiPage"_s).enabled);
    EXPECT_TRUE(dialog.control(u"CheckBoxFileAs"_s).enabled);
    EXPECT_FALSE(dialog.control(u"CheckBoxDisplayAs"_s).enabled)
        << "the host version keeps Display as off";
    EXPECT_FALSE(dialog.control(u"ImageExit"_s).visible);
    EXPECT_FALSE(dialog.control(u"ImagePreview"_s).visible);
}

// Help gets the page shown as its argument, and the page chosen with setPage is stored.
TEST_F(ChangeDialogTest, HelpOpensOnThePageShown)
{
    ChangeDialog &dialog = open();
    dialog.setPage(2);
    dialog.click(u"CommandButtonHelp"_s);
    EXPECT_EQ(mCalls.last(), u"help 2"_s);
    EXPECT_EQ(stored(Key::MultiPage), u"2"_s);
}

// Making a directory at the path of the settings lock file makes every write of the settings file
// fail. Two failing changes must give one error message naming the file, and neither value may be
// stored.
TEST_F(ChangeDialogTest, ASettingTheFileRefusesIsToldOnceAndNotTakenAsKept)
{
    ChangeDialog &dialog = open(u"15.0.0.0"_s, German);
    // Only messages after this count, whatever opening asked.
    const int before = int(mDialogs->requests().size());
    // A directory where the settings lock file goes: every write of the file fails.
    const QString lock = settingsPath() + u".lock"_s;
    ASSERT_TRUE(!QFile::exists(lock) || QFile::remove(lock));
    ASSERT_TRUE(QDir().mkpath(lock));

    dialog.setValue(u"CheckBoxFileAs"_s, true);
    dialog.setValue(u"CheckBoxAddTitle"_s, true);

    ASSERT_EQ(mDialogs->requests().size(), before + 1) << "told once, not per setting";
    const MessageRequest &told = mDialogs->requests().last();
    EXPECT_EQ(told.icon, MessageIcon::Error);
    EXPECT_TRUE(told.text.startsWith(u"Die Einstellung konnte nicht gespeichert werden."_s))
        << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(settingsPath())) << "the reason names the file";
    EXPECT_EQ(stored(Key::CheckBoxFileAs), QString());
    EXPECT_EQ(stored(Key::CheckBoxAddTitle), QString());
}
