/*
 * Mirrors a progress model onto the status window's controls. The constructor and every sync copy
 * the model's title, lines, bar, mode colour and button visibility into the control states. Cancel
 * is passed to the model and followed by a sync, and closing by any route goes through the model's
 * close. The form holds the model by reference, so the model must outlive it.
 */
#include "ui/models/statuswindow.h"

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {
const QString CommandButtonCancel = u"CommandButtonCancel"_s;
const QString CommandButtonExit = u"CommandButtonExit"_s;
} // namespace

StatusWindow::StatusWindow(ProgressWindowModel &progress, const QString &language)
    : FormModel(u"frmStatus"_s)
    , mProgress(progress)
{
    for (const QStringView name :
         {u"ProgressBar", u"LabelContact", u"LabelProcess", u"LabelFolder", u"LabelStore",
          u"CommandButtonCancel", u"LabelHint", u"CommandButtonExit"})
        declare(name.toString());
    // Only the bar takes language texts; the labels and both buttons' tool tips come from the
    // model.
    applyTexts(u"ProgressBar"_s, language);
    sync();
}

void StatusWindow::sync()
{
    setCaption(mProgress.title());
    edit(u"LabelContact"_s).caption = mProgress.contactLine();
    edit(u"LabelProcess"_s).caption = mProgress.processLine();
    edit(u"LabelFolder"_s).caption = mProgress.folderLine();
    edit(u"LabelStore"_s).caption = mProgress.storeLine();
    ControlState &hint = edit(u"LabelHint"_s);
    hint.caption = mProgress.modeLine();
    // Any mode colour other than green shows as red.
    hint.foreColor = mProgress.modeColour() == ProgressWindowModel::ModeColour::Green ? Green : Red;
    ControlState &bar = edit(u"ProgressBar"_s);
    bar.maximum = mProgress.maximum();
    bar.position = mProgress.value();
    const bool cancelShown = mProgress.isCancelVisible();
    ControlState &cancel = edit(CommandButtonCancel);
    // Cancel and Exit take opposite visibility, so exactly one of them shows.
    cancel.visible = cancelShown;
    cancel.toolTip = mProgress.cancelToolTip();
    ControlState &exit = edit(CommandButtonExit);
    exit.visible = !cancelShown;
    exit.toolTip = mProgress.exitToolTip();
    // The visible button has the focus: Cancel while the run lasts, Close afterwards.
    setFocus(cancelShown ? CommandButtonCancel : CommandButtonExit);
    notifyChanged();
    // notifyChanged runs first, so the view shows the final state before the close request.
    if (!mProgress.isOpen())
        requestClose();
}

void StatusWindow::clicked(const QString &name)
{
    if (name == CommandButtonCancel) {
        // The model decides what cancelling changes; sync then shows the result.
        mProgress.cancel();
        sync();
    } else if (name == CommandButtonExit) {
        requestClose();
    }
}

bool StatusWindow::queryClose(bool byUser)
{
    // The model is told whether the close box asked, and the form never refuses to close.
    mProgress.close(byUser);
    return true;
}

void StatusWindow::terminate()
{
    // Closing by any way ran through the progress model, which emptied the window's key.
    if (mProgress.isOpen())
        mProgress.close(false);
}

} // namespace quillmend::ui
