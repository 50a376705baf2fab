/*
 * Main options dialog model for frmChange. ShowFrmChange refuses to open twice or while loading.
 * Otherwise it applies the language and fills every control from settings under a LoadingGuard, so
 * the change handlers stay quiet. After that, each change stores its control under its key,
 * updates the enabled states of dependent boxes, and may call a hook. lockForRun and
 * unlockAfterRun bracket a run: they disable the shown page and show cover pictures that block the
 * buttons. ExitForm runs once per opening and releases the session and preview files.
 */
#include "ui/models/changedialog.h"

#include "core/addinsession.h"
#include "core/dialogservice.h"
#include "core/dialogstate.h"
#include "core/errorreporter.h"
#include "core/host/application.h"
#include "core/host/explorer.h"
#include "core/host/folder.h"
#include "core/language.h"
#include "core/settings.h"
#include "engine/nameorder.h"
#include "ui/messages.h"

#include <QDir>

#include <array>

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {

// Pairs a control name with the setting key its value is stored under; the key is held by
// reference to a Key constant.
struct BoundCheckBox
{
    QStringView control;
    const SettingKey &key;
};

// Check boxes and option buttons that store their value under a key of the same name.
const std::array BoundCheckBoxes{
    BoundCheckBox{u"CheckBoxCatFilter", Key::CheckBoxCatFilter},
    BoundCheckBox{u"OptionButtonAND", Key::OptionButtonAND},
    BoundCheckBox{u"OptionButtonOR", Key::OptionButtonOR},
    BoundCheckBox{u"CheckBoxAddTitle", Key::CheckBoxAddTitle},
    BoundCheckBox{u"CheckBoxAskTitle", Key::CheckBoxAskTitle},
    BoundCheckBox{u"CheckBoxAssignNames", Key::CheckBoxAssignNames},
    BoundCheckBox{u"CheckBoxNameSequence", Key::CheckBoxNameSequence},
    BoundCheckBox{u"CheckBoxFileAs", Key::CheckBoxFileAs},
    BoundCheckBox{u"CheckBoxCommaFileAs", Key::CheckBoxCommaFileAs},
    BoundCheckBox{u"CheckBoxTitleFileAs", Key::CheckBoxTitleFileAs},
    BoundCheckBox{u"CheckBoxDisplayAs", Key::CheckBoxDisplayAs},
    BoundCheckBox{u"CheckBoxCommaDisplayAs", Key::CheckBoxCommaDisplayAs},
    BoundCheckBox{u"CheckBoxTitleDisplayAs", Key::CheckBoxTitleDisplayAs},
    BoundCheckBox{u"CheckBoxAllEMails", Key::CheckBoxAllEMails},
    BoundCheckBox{u"CheckBoxWarnings", Key::CheckBoxWarnings},
    BoundCheckBox{u"CheckBoxConfirm", Key::CheckBoxConfirm},
    BoundCheckBox{u"CheckBoxAutoChange", Key::CheckBoxAutoChange},
    BoundCheckBox{u"CheckBoxMenuBar", Key::CheckBoxMenuBar},
    BoundCheckBox{u"CheckBoxDeletePreviewFiles", Key::CheckBoxDeletePreviewFiles},
};

// Returns nullptr for any name not in the table. Callers that dereference the result must pass a
// bound name.
const SettingKey *keyOf(const QString &control)
{
    for (const BoundCheckBox &bound : BoundCheckBoxes) {
        if (bound.control == control)
            return &bound.key;
    }
    return nullptr;
}

// The scope option buttons and the value each stores under "Selection".
constexpr std::array<std::pair<QStringView, QStringView>, 5> ScopeButtons{{
    {u"OptionButtonSelection", u"Selection"},
    {u"OptionButtonFolder", u"Folder"},
    {u"OptionButtonFolders", u"Folders"},
    {u"OptionButtonStore", u"Store"},
    {u"OptionButtonOutlook", u"Outlook"},
}};

// Indexed by page number 0 to 2: the controls that lockForRun disables when that page is showing.
const QStringList PageControls[] = {
    {u"LabelSequence"_s, u"ComboBoxSequence"_s, u"CommandButtonUserSettings"_s, u"FrameSelection"_s,
     u"OptionButtonSelection"_s, u"OptionButtonFolder"_s, u"OptionButtonFolders"_s,
     u"OptionButtonStore"_s, u"OptionButtonOutlook"_s, u"CheckBoxCatFilter"_s, u"OptionButtonOR"_s,
     u"OptionButtonAND"_s},
    {u"CheckBoxAddTitle"_s, u"CheckBoxAskTitle"_s, u"CheckBoxAssignNames"_s,
     u"CheckBoxNameSequence"_s, u"CheckBoxFileAs"_s, u"CheckBoxCommaFileAs"_s,
     u"CheckBoxTitleFileAs"_s, u"CheckBoxDisplayAs"_s, u"CheckBoxCommaDisplayAs"_s,
     u"CheckBoxTitleDisplayAs"_s},
    {u"CheckBoxAllEMails"_s, u"CheckBoxWarnings"_s, u"CheckBoxConfirm"_s, u"CheckBoxAutoChange"_s,
     u"CheckBoxMenuBar"_s, u"CheckBoxDeletePreviewFiles"_s, u"LabelPreview"_s,
     u"ComboBoxPreview"_s},
};

// A visible picture marks its button as blocked, as checked by isBlocked; all four are hidden
// except during a run.
const QStringList CoverPictures{u"ImagePreview"_s, u"ImageRun"_s, u"ImageInfo"_s, u"ImageExit"_s};

const QString MultiPage = u"MultiPage"_s;
const QString ComboBoxSequence = u"ComboBoxSequence"_s;
const QString ComboBoxPreview = u"ComboBoxPreview"_s;
const QString CommandButtonUserSettings = u"CommandButtonUserSettings"_s;
const QString CommandButtonUndo = u"CommandButtonUndo"_s;

// Handlers check this shared flag to ignore the changes the dialog makes itself while filling.
bool isLoading()
{
    return SharedState::dialog().loading;
}

const SettingKey &sequenceKey(const QString &language)
{
    return isGerman(language) ? Key::ComboBoxSequenceGerman : Key::ComboBoxSequenceEnglish;
}

// The label of the user template in either language.
bool isUserSequence(const QString &text)
{
    return text == u"Benutzerdefiniert" || text == u"User";
}

} // namespace

// The scope buttons and the AND/OR pair form two option groups. The dialog starts on page "0" with
// the sequence box at its narrow width and the template button hidden. The Undo button is visible
// only when an undo hook is given.
ChangeDialog::ChangeDialog(QString hostVersion, std::shared_ptr<host::Application> application,
                           ChangeDialogHooks hooks)
    : FormModel(u"frmChange"_s)
    , mHostVersion(std::move(hostVersion))
    , mApplication(std::move(application))
    , mHooks(std::move(hooks))
{
    QStringList scope;
    for (const auto &[control, value] : ScopeButtons)
        scope.append(control.toString());
    addOptionGroup(scope);
    addOptionGroup({u"OptionButtonOR"_s, u"OptionButtonAND"_s});
    for (const BoundCheckBox &bound : BoundCheckBoxes)
        declare(bound.control.toString());
    for (const QString &picture : CoverPictures)
        edit(picture).visible = false;
    edit(MultiPage).text = u"0"_s;
    edit(ComboBoxSequence).width = SequenceWidthAlone;
    declare(ComboBoxPreview);
    edit(CommandButtonUserSettings).visible = false;
    for (const QStringView name :
         {u"Page1", u"Page2", u"Page3", u"LabelSequence", u"FrameSelection", u"LabelPreview",
          u"CommandButtonPreview", u"CommandButtonRun", u"CommandButtonInfo", u"CommandButtonHelp",
          u"CommandButtonExit"})
        declare(name.toString());
    edit(CommandButtonUndo).visible = bool(mHooks.undoLastRun);
}

// Example: a version "9.0" counts, but "10.0" does not, because only the first character is
// tested.
bool ChangeDialog::isOutlook2000() const
{
    return mHostVersion.startsWith(u'9');
}

int ChangeDialog::majorVersion() const
{
    return host::hostVersionNumber(mHostVersion);
}

// SetLanguage runs outside the guard, so the sequence box's change handling still stores and
// resizes. Only the filling from settings is quiet.
OpenOutcome ChangeDialog::ShowFrmChange(const QString &language)
{
    if (IsFormVisible(Key::frmChange))
        return OpenOutcome::AlreadyOpen;
    if (isLoading())
        return OpenOutcome::RefusedWhileLoading;
    // Re-arms ExitForm, so that closing this opening runs its cleanup again.
    mExited = false;
    SetLanguage(language);
    {
        LoadingGuard loading;
        fillFromSettings();
    }
    setCaption(formCaption(formName(), language));
    mSettingWrites.save(Key::frmChange, u"visible"_s, mLanguage);
    notifyChanged();
    return OpenOutcome::Opened;
}

void ChangeDialog::fillFromSettings()
{
    // The page change is stored even under the guard, because textChanged handles MultiPage before
    // it checks the flag.
    setPage(GetSetting(Key::MultiPage).toInt());
    SetOptionButtons();
    for (const QStringView name :
         {u"CheckBoxCatFilter", u"OptionButtonAND", u"OptionButtonOR", u"CheckBoxAddTitle",
          u"CheckBoxAskTitle", u"CheckBoxAssignNames", u"CheckBoxNameSequence", u"CheckBoxFileAs",
          u"CheckBoxCommaFileAs", u"CheckBoxTitleFileAs"}) {
        const QString control = name.toString();
        setValue(control, GetBoolSetting(*keyOf(control)));
    }
    const QStringList displayAs{u"CheckBoxDisplayAs"_s, u"CheckBoxCommaDisplayAs"_s,
                                u"CheckBoxTitleDisplayAs"_s, u"CheckBoxAllEMails"_s};
    // On a version-9 host the display-as group is cleared and disabled instead of being read from
    // settings.
    for (const QString &control : displayAs) {
        if (isOutlook2000()) {
            setValue(control, false);
            edit(control).enabled = false;
        } else {
            setValue(control, GetBoolSetting(*keyOf(control)));
        }
    }
    for (const QStringView name : {u"CheckBoxWarnings", u"CheckBoxConfirm", u"CheckBoxAutoChange"})
        setValue(name.toString(), GetBoolSetting(*keyOf(name.toString())));
    // Example: on major version 12 the box shows the stored value; on 14 it is cleared and
    // disabled. unlockAfterRun uses >= 13, which is the same limit for whole numbers.
    if (majorVersion() > 12) {
        setValue(u"CheckBoxMenuBar"_s, false);
        edit(u"CheckBoxMenuBar"_s).enabled = false;
    } else {
        setValue(u"CheckBoxMenuBar"_s, GetBoolSetting(Key::CheckBoxMenuBar));
    }
    setValue(u"CheckBoxDeletePreviewFiles"_s, GetBoolSetting(Key::CheckBoxDeletePreviewFiles));
    edit(ComboBoxPreview).list = {u"Notepad"_s, u"Internet Explorer"_s};
    setText(ComboBoxPreview, GetSetting(Key::ComboBoxPreview));
    // These run last because they read the control values set above.
    CheckProcess();
    SetCheckBoxes();
    SetCategories();
    refreshUndo();
}

// Without an isUndoOffered hook the button stays disabled, even when undoLastRun exists.
void ChangeDialog::refreshUndo()
{
    edit(CommandButtonUndo).enabled =
        !mLocked && mHooks.undoLastRun && mHooks.isUndoOffered && mHooks.isUndoOffered();
}

// The page captions and sequence label are set first. The loop below skips them so that their
// texts are not applied twice.
void ChangeDialog::SetLanguage(const QString &language)
{
    mLanguage = language;
    for (const QStringView name : {u"Page1", u"Page2", u"Page3", u"LabelSequence"})
        applyTexts(name.toString(), language);
    // Clearing and selecting run the list's change handling, which stores the entry under
    // the key of this language and shows or hides the template button.
    setText(ComboBoxSequence, QString());
    // The empty text set just before is not saved, because textChanged saves only non-empty text.
    // The stored entry for this language is then selected from the new list.
    edit(ComboBoxSequence).list = nameOrderLabels(language);
    setText(ComboBoxSequence, GetSetting(sequenceKey(language)));
    for (const QString &name : controlNames()) {
        if (name == u"Page1" || name == u"Page2" || name == u"Page3" || name == u"LabelSequence")
            continue;
        if (hasControlTexts(formName(), name))
            applyTexts(name, language);
    }
    setCaption(formCaption(formName(), language));
    notifyChanged();
}

// Returns the value of the first checked scope button, or "Folder" when none is checked.
QString ChangeDialog::scope() const
{
    for (const auto &[control, value] : ScopeButtons) {
        if (this->control(control.toString()).value)
            return value.toString();
    }
    return u"Folder"_s;
}

bool ChangeDialogRunHandle::isDisplayAsChecked() const
{
    return mDialog.control(u"CheckBoxDisplayAs"_s).value;
}

// When none of the five main changes is ticked, the preview and run pictures are shown, and that
// blocks both buttons. CheckBoxAskTitle is not counted.
void ChangeDialog::CheckProcess()
{
    const bool nothingToChange =
        !control(u"CheckBoxNameSequence"_s).value && !control(u"CheckBoxAssignNames"_s).value &&
        !control(u"CheckBoxAddTitle"_s).value && !control(u"CheckBoxFileAs"_s).value &&
        !control(u"CheckBoxDisplayAs"_s).value;
    edit(u"ImagePreview"_s).visible = nothingToChange;
    edit(u"ImageRun"_s).visible = nothingToChange;
}

// For a non-German language the tooltip shows the list with commas. AND/OR matter only when the
// filter is on and the raw list holds several entries: "A;B" enables them, "A" does not.
void ChangeDialog::SetCategories()
{
    QString categories = GetSetting(Key::Categories);
    if (!isGerman(mLanguage))
        categories.replace(u';', u',');
    edit(u"CheckBoxCatFilter"_s).toolTip = categories;
    const bool logicMatters =
        control(u"CheckBoxCatFilter"_s).value && GetSetting(Key::Categories).contains(u';');
    edit(u"OptionButtonAND"_s).enabled = logicMatters;
    edit(u"OptionButtonOR"_s).enabled = logicMatters;
}

// A stored value that matches no button falls back to the folder button. The choice can then be
// overridden below.
void ChangeDialog::SetOptionButtons()
{
    const QString stored = GetSetting(Key::Selection);
    QString button = u"OptionButtonFolder"_s;
    for (const auto &[control, value] : ScopeButtons) {
        if (stored == value)
            button = control.toString();
    }
    setValue(button, true);

    // Several contacts selected in the main window: the selection is what the user means.
    if (!mApplication)
        return;
    // Each host call may fail or return nothing, and either one leaves the stored choice in place.
    // Only a contact folder with at least two selected items switches the choice to the selection;
    // the message class is compared in upper case.
    const auto explorer = mApplication->ActiveExplorer();
    if (!explorer || !explorer.value())
        return;
    const auto selection = explorer.value()->Selection();
    const int count = selection && selection.value() ? selection.value()->Count() : 0;
    const auto folder = explorer.value()->CurrentFolder();
    if (count < 2 || !folder || !folder.value())
        return;
    const auto messageClass = folder.value()->DefaultMessageClass();
    if (messageClass && messageClass.value().toUpper().contains(u"IPM.CONTACT"))
        setValue(u"OptionButtonSelection"_s, true);
}

// Each dependent box is enabled exactly when its parent box is ticked; on a version-9 host the
// display-as parent is always cleared.
void ChangeDialog::SetCheckBoxes()
{
    const bool addTitle = control(u"CheckBoxAddTitle"_s).value;
    const bool fileAs = control(u"CheckBoxFileAs"_s).value;
    const bool displayAs = control(u"CheckBoxDisplayAs"_s).value;
    edit(u"CheckBoxAskTitle"_s).enabled = addTitle;
    edit(u"CheckBoxCommaFileAs"_s).enabled = fileAs;
    edit(u"CheckBoxTitleFileAs"_s).enabled = fileAs;
    edit(u"CheckBoxCommaDisplayAs"_s).enabled = displayAs;
    edit(u"CheckBoxTitleDisplayAs"_s).enabled = displayAs;
    edit(u"CheckBoxAllEMails"_s).enabled = displayAs;
}

// The page is kept as text in MultiPage; text that is not a number reads as 0.
int ChangeDialog::page() const
{
    return control(MultiPage).text.toInt();
}

void ChangeDialog::setPage(int page)
{
    setText(MultiPage, QString::number(page));
}

// Under the guard, valueChanged returns at once, so a value reverted here is neither stored nor
// handled again.
void ChangeDialog::setValueQuietly(const QString &name, bool value)
{
    LoadingGuard loading;
    setValue(name, value);
}

// Calling it again while locked does nothing, so the states recorded on the first call are kept.
// Example: on page 1 the tab strip and the ten controls of the second list are disabled. Undo goes
// disabled through refreshUndo because mLocked is now set.
void ChangeDialog::lockForRun()
{
    if (mLocked)
        return;
    mLocked = true;
    // The states are kept so that unlocking gives back exactly what was enabled before; a
    // box that the host version disables stays disabled after the run.
    mEnabledBeforeLock.clear();
    const int shown = page();
    mEnabledBeforeLock.insert(MultiPage, control(MultiPage).enabled);
    edit(MultiPage).enabled = false;
    // For a page outside 0 to 2, only the tab strip is disabled.
    if (shown >= 0 && shown < int(std::size(PageControls))) {
        for (const QString &name : PageControls[shown]) {
            mEnabledBeforeLock.insert(name, control(name).enabled);
            edit(name).enabled = false;
        }
    }
    for (const QString &picture : CoverPictures)
        edit(picture).visible = true;
    refreshUndo();
    notifyChanged();
}

// The recorded states are restored first, and the dependencies are then recomputed from the
// current values and settings. The pictures are all hidden before CheckProcess, so it can show the
// preview and run covers again when nothing is ticked.
void ChangeDialog::unlockAfterRun()
{
    if (!mLocked)
        return;
    mLocked = false;
    for (auto it = mEnabledBeforeLock.cbegin(); it != mEnabledBeforeLock.cend(); ++it)
        edit(it.key()).enabled = it.value();
    mEnabledBeforeLock.clear();
    SetCheckBoxes();
    SetOptionButtons();
    SetCategories();
    for (const QString &picture : CoverPictures)
        edit(picture).visible = false;
    CheckProcess();
    if (majorVersion() >= 13)
        edit(u"CheckBoxMenuBar"_s).enabled = false;
    refreshUndo();
    notifyChanged();
}

bool ChangeDialog::isBlocked(const QString &coverPicture) const
{
    return control(coverPicture).visible;
}

// Names without a bound key, such as the combo boxes, are ignored.
void ChangeDialog::storeCheckBox(const QString &name)
{
    if (const SettingKey *key = keyOf(name))
        mSettingWrites.save(*key, control(name).value, mLanguage);
}

// Scope buttons store their value string, such as "Folders", under Selection instead of their own
// key.
void ChangeDialog::valueChanged(const QString &name)
{
    if (isLoading())
        return;
    for (const auto &[button, value] : ScopeButtons) {
        if (name == button) {
            mSettingWrites.save(Key::Selection, value.toString(), mLanguage);
            return;
        }
    }
    const bool checked = control(name).value;
    if (name == u"CheckBoxCatFilter") {
        if (mHooks.categoryFilterClicked) {
            mHooks.categoryFilterClicked();
        } else {
            storeCheckBox(name);
            SetCategories();
        }
    } else if (name == u"OptionButtonAND" || name == u"OptionButtonOR") {
        // Both buttons are stored because choosing one changes the other within the option group.
        storeCheckBox(u"OptionButtonOR"_s);
        storeCheckBox(u"OptionButtonAND"_s);
    } else if (name == u"CheckBoxAddTitle") {
        CheckProcess();
        edit(u"CheckBoxAskTitle"_s).enabled = checked;
        storeCheckBox(name);
    } else if (name == u"CheckBoxFileAs") {
        CheckProcess();
        edit(u"CheckBoxCommaFileAs"_s).enabled = checked;
        edit(u"CheckBoxTitleFileAs"_s).enabled = checked;
        storeCheckBox(name);
    } else if (name == u"CheckBoxNameSequence") {
        storeCheckBox(name);
        CheckProcess();
    } else if (name == u"CheckBoxDisplayAs") {
        checkBoxDisplayAsClicked();
    } else if (name == u"CheckBoxAssignNames") {
        checkBoxAssignNamesClicked();
    } else if (name == u"CheckBoxAllEMails") {
        checkBoxAllEMailsClicked();
    } else if (name == u"CheckBoxWarnings") {
        checkBoxWarningsClicked();
    } else if (name == u"CheckBoxDeletePreviewFiles") {
        checkBoxDeletePreviewFilesClicked();
    } else if (name == u"CheckBoxMenuBar") {
        storeCheckBox(name);
        (void)Dialogs::service().messageBox(Messages::menuBarRestartHint(mLanguage));
    } else {
        storeCheckBox(name);
    }
}

// The sub-boxes follow the tick. The hook runs only on ticking, and the value is stored after it
// returns.
void ChangeDialog::checkBoxDisplayAsClicked()
{
    CheckProcess();
    const bool checked = control(u"CheckBoxDisplayAs"_s).value;
    for (const QStringView name :
         {u"CheckBoxCommaDisplayAs", u"CheckBoxTitleDisplayAs", u"CheckBoxAllEMails"})
        edit(name.toString()).enabled = checked;
    if (checked && mHooks.showDisplayAs)
        mHooks.showDisplayAs();
    storeCheckBox(u"CheckBoxDisplayAs"_s);
}

void ChangeDialog::checkBoxAssignNamesClicked()
{
    // The value is stored before the hook runs, so anything the hook stores under the same key
    // comes later and wins.
    storeCheckBox(u"CheckBoxAssignNames"_s);
    CheckProcess();
    if (!control(u"CheckBoxAssignNames"_s).value)
        return;
    if (mHooks.showAssignNames)
        mHooks.showAssignNames();
    // The field assignment dialog may have switched the option off again.
    CheckProcess();
}

// The question is asked only on ticking while the stored warnings setting, not the box, is on.
// Cancel reverts the tick quietly and stores nothing.
void ChangeDialog::checkBoxAllEMailsClicked()
{
    const QString name = u"CheckBoxAllEMails"_s;
    if (control(name).value && GetBoolSetting(Key::CheckBoxWarnings) &&
        Dialogs::service().messageBox(Messages::allEMailsWarning(mLanguage)) ==
            MessageAnswer::Cancel) {
        setValueQuietly(name, false);
        return;
    }
    storeCheckBox(name);
}

// Example: with Runs at "12", unticking asks, and No ticks the box again. At "30" or more there is
// no question. A missing Runs value reads as 0. Either way the box's final value is stored.
void ChangeDialog::checkBoxWarningsClicked()
{
    const QString name = u"CheckBoxWarnings"_s;
    if (!control(name).value && GetSetting(Key::Runs).toInt() < 30 &&
        Dialogs::service().messageBox(Messages::deactivateWarningsQuestion(mLanguage)) ==
            MessageAnswer::No)
        setValueQuietly(name, true);
    storeCheckBox(name);
}

// The question is asked only on ticking while the warnings box is ticked and the preview folder
// holds a file whose lowercase name contains "quillmend". Cancel reverts the tick without storing.
void ChangeDialog::checkBoxDeletePreviewFilesClicked()
{
    const QString name = u"CheckBoxDeletePreviewFiles"_s;
    if (control(name).value && control(u"CheckBoxWarnings"_s).value) {
        const QString folder = mHooks.previewFolder ? mHooks.previewFolder() : QString();
        bool previewFilesLeft = false;
        if (!folder.isEmpty()) {
            const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            previewFilesLeft = std::any_of(files.cbegin(), files.cend(), [](const QString &file) {
                return file.toLower().contains(u"quillmend");
            });
        }
        if (previewFilesLeft && Dialogs::service().messageBox(Messages::previewFilesWarning(
                                    mLanguage, folder)) == MessageAnswer::Cancel) {
            setValueQuietly(name, false);
            return;
        }
    }
    storeCheckBox(name);
}

// MultiPage is handled before the loading check, so page changes are always stored.
void ChangeDialog::textChanged(const QString &name)
{
    if (name == MultiPage) {
        // The page is remembered even while the dialog fills its controls.
        mSettingWrites.save(Key::MultiPage, control(MultiPage).text, mLanguage);
        return;
    }
    if (isLoading())
        return;
    // The user template label in either language widens the box and shows the template button. Any
    // other entry narrows the box and hides the button. The tooltip always mirrors the text, even
    // when it is empty.
    if (name == ComboBoxSequence) {
        const QString text = control(ComboBoxSequence).text;
        if (!text.isEmpty()) {
            Procedure proc(u"basFunctions.SetLanguage"_s, ErrorReporting::reporter());
            (void)proc.failsAndEnds(SaveSetting(sequenceKey(mLanguage), text));
        }
        edit(ComboBoxSequence).toolTip = text;
        const bool user = isUserSequence(text);
        edit(ComboBoxSequence).width = user ? SequenceWidthWithButton : SequenceWidthAlone;
        edit(CommandButtonUserSettings).visible = user;
    } else if (name == ComboBoxPreview) {
        mSettingWrites.save(Key::ComboBoxPreview, control(ComboBoxPreview).text, mLanguage);
    }
}

// Preview, Run, Info and Exit each do nothing while their cover picture is visible. Help has no
// cover and receives the page shown.
void ChangeDialog::clicked(const QString &name)
{
    if (name == u"CommandButtonPreview") {
        if (!isBlocked(u"ImagePreview"_s) && mHooks.preview)
            mHooks.preview();
    } else if (name == u"CommandButtonRun") {
        if (!isBlocked(u"ImageRun"_s) && mHooks.run)
            mHooks.run();
    } else if (name == u"CommandButtonInfo") {
        if (!isBlocked(u"ImageInfo"_s) && mHooks.showInfo)
            mHooks.showInfo();
    } else if (name == u"CommandButtonHelp") {
        if (mHooks.showHelp)
            mHooks.showHelp(page());
    } else if (name == u"CommandButtonExit") {
        if (!isBlocked(u"ImageExit"_s))
            requestClose();
    } else if (name == CommandButtonUndo) {
        // Undo is refused during a run. Afterwards the button is refreshed, because the hook may
        // have changed whether an undo is still offered.
        if (!mLocked && mHooks.undoLastRun) {
            mHooks.undoLastRun();
            refreshUndo();
            notifyChanged();
        }
    } else if (name == CommandButtonUserSettings) {
        if (mHooks.showUserSettings)
            mHooks.showUserSettings();
    }
}

bool ChangeDialog::queryClose(bool byUser)
{
    (void)byUser;
    // A run holds the dialog: it cannot be closed until the run has ended.
    if (mLocked)
        return false;
    // Runs ExitForm here too, before the close goes ahead.
    ExitForm();
    return true;
}

// The guard makes a second call within the same opening do nothing; ShowFrmChange clears it.
void ChangeDialog::ExitForm()
{
    if (mExited)
        return;
    mExited = true;
    MarkFormClosed(Key::frmChange);
    if (mHooks.releaseSecureSession)
        mHooks.releaseSecureSession();
    if (GetBoolSetting(Key::CheckBoxDeletePreviewFiles))
        deletePreviewFiles();
}

// Removes only files matching Quillmend*.txt. The folder itself is removed only when nothing is
// left in it, hidden and system entries included.
void ChangeDialog::deletePreviewFiles()
{
    const QString folder = mHooks.previewFolder ? mHooks.previewFolder() : QString();
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    for (const QString &file : dir.entryList({u"Quillmend*.txt"_s}, QDir::Files | QDir::Hidden))
        dir.remove(file);
    if (dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        dir.rmdir(dir.absolutePath());
}

void ChangeDialog::terminate()
{
    MarkFormClosed(Key::frmChange);
}

// The language is stored first, so SetLanguage can then read the sequence entry stored for the new
// language.
void CallSetLanguage(const QString &languageText, ChangeDialog &dialog, AddInSession &session)
{
    dialog.settingWrites().save(Key::Language, languageText, languageText);
    session.setLanguage(languageText);
    dialog.SetLanguage(languageText);
}

} // namespace quillmend::ui
