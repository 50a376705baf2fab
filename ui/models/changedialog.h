#pragma once

#include "batch/rundriver.h"
#include "core/host/hostfwd.h"
#include "ui/models/formmodel.h"
#include "ui/models/settingwrites.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace quillmend::ui {

// What the main dialog hands over to the rest of the product. Every hook may be left
// empty; the dialog then does nothing for that action.
struct ChangeDialogHooks
{
    std::function<void()> preview;          // CommandButtonPreview_Click, the run driver
    std::function<void()> run;              // CommandButtonRun_Click, the run driver
    std::function<void()> showInfo;         // the information window
    std::function<void(int page)> showHelp; // ShowHelp("frmChange") on the page shown
    std::function<void()> showUserSettings; // ShowFrmUser
    std::function<void()> showDisplayAs;    // the Display-as dialog, modeless
    std::function<void()> showAssignNames;  // the field assignment dialog, modal
    // The category filter's check box was clicked (not while loading). The filter decides
    // the box's state itself, through `setValueQuietly`, and refreshes the controls.
    std::function<void()> categoryFilterClicked;
    // The preview folder, created when missing; empty when it cannot be determined.
    std::function<QString()> previewFolder;
    // Releases the secure session when the dialog closes.
    std::function<void()> releaseSecureSession;
    // "Undo last run": whether the profile has a run to undo, and the undo itself, which asks
    // and tells through the dialog service. Without them the button is not shown.
    std::function<bool()> isUndoOffered;
    std::function<void()> undoLastRun;
};

// The main dialog `frmChange`: scope, formats, fields to change and general options. Every
// change is stored at once; there is no OK button. Warnings ask before an option that can
// overwrite data or silence warnings is taken, and the Preview and Run buttons are blocked
// while no field would change at all.
class ChangeDialog final : public FormModel
{
public:
    ChangeDialog(QString hostVersion, std::shared_ptr<host::Application> application,
                 ChangeDialogHooks hooks);

    // ShowFrmChange: fills the controls from the settings in the language given and marks
    // the dialog open.
    [[nodiscard]] OpenOutcome ShowFrmChange(const QString &language);
    // SetLanguage: every text of the dialog in the language given, and the sequence list of
    // that language with its stored entry selected.
    void SetLanguage(const QString &language);
    [[nodiscard]] const QString &language() const { return mLanguage; }
    // The settings it writes, also those written for it (its language).
    [[nodiscard]] SettingWrites &settingWrites() { return mSettingWrites; }

    // The scope the option buttons show: "Selection", "Folder", "Folders", "Store" or
    // "Outlook".
    [[nodiscard]] QString scope() const;

    void CheckProcess();
    void SetCategories();
    void SetOptionButtons();
    void SetCheckBoxes();

    // The run driver's lock: the pages and the controls of the page shown are disabled and
    // the cover pictures block Preview, Run, Info and Exit; the window cannot be closed.
    void lockForRun();
    void unlockAfterRun();
    [[nodiscard]] bool isLocked() const { return mLocked; }

    // Sets a check box or option button with the loading flag set, so that its handler
    // neither stores nor reacts: how the category filter and the field assignment dialog
    // switch the dialog's boxes themselves.
    void setValueQuietly(const QString &name, bool value);

    [[nodiscard]] int page() const;
    void setPage(int page);

    // ExitForm: the clean-up when the dialog closes by any means.
    void ExitForm();
    [[nodiscard]] bool queryClose(bool byUser) override;
    void terminate() override;

    // Points, as the layout uses them.
    static constexpr double SequenceWidthWithButton = 87;
    static constexpr double SequenceWidthAlone = 112.5;

protected:
    void valueChanged(const QString &name) override;
    void textChanged(const QString &name) override;
    void clicked(const QString &name) override;

private:
    [[nodiscard]] bool isOutlook2000() const;
    [[nodiscard]] int majorVersion() const;
    [[nodiscard]] bool isBlocked(const QString &coverPicture) const;
    void storeCheckBox(const QString &name);
    void checkBoxAllEMailsClicked();
    void checkBoxWarningsClicked();
    void checkBoxDeletePreviewFilesClicked();
    void checkBoxAssignNamesClicked();
    void checkBoxDisplayAsClicked();
    void fillFromSettings();
    void deletePreviewFiles();
    // The undo button is usable while a run can be undone and none is going on.
    void refreshUndo();

    QString mHostVersion;
    std::shared_ptr<host::Application> mApplication;
    ChangeDialogHooks mHooks;
    QString mLanguage;
    SettingWrites mSettingWrites;
    bool mLocked = false;
    QHash<QString, bool> mEnabledBeforeLock;
    bool mExited = false;
};

// CallSetLanguage: stores the language text, makes it the language of the session and
// relabels the main dialog at once.
void CallSetLanguage(const QString &languageText, ChangeDialog &dialog, AddInSession &session);

// The main dialog as the run driver sees it.
class ChangeDialogRunHandle final : public MainDialogHandle
{
public:
    explicit ChangeDialogRunHandle(ChangeDialog &dialog)
        : mDialog(dialog)
    {}
    [[nodiscard]] QString scope() const override { return mDialog.scope(); }
    [[nodiscard]] bool isDisplayAsChecked() const override;
    void lock() override { mDialog.lockForRun(); }
    void unlock() override { mDialog.unlockAfterRun(); }

private:
    ChangeDialog &mDialog;
};

} // namespace quillmend::ui
