#include "ui/models/statuswindow.h"

#include "core/runstate.h"
#include "core/settings.h"

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {
const QString ProgressBar = u"ProgressBar"_s;
const QString LabelProcess = u"LabelProcess"_s;
const QString LabelHint = u"LabelHint"_s;
const QString CommandButtonCancel = u"CommandButtonCancel"_s;
const QString CommandButtonExit = u"CommandButtonExit"_s;
} // namespace

StatusWindow::StatusWindow()
    : FormModel(u"frmStatus"_s)
{
    for (const QStringView name :
         {u"ProgressBar", u"LabelContact", u"LabelProcess", u"LabelFolder", u"LabelStore",
          u"CommandButtonCancel", u"LabelHint", u"CommandButtonExit"})
        declare(name.toString());
    edit(ProgressBar).maximum = 100;
    edit(CommandButtonExit).visible = false;
}

QString StatusWindow::phrase(QStringView id) const
{
    return controlTexts(formName(), id, mLanguage).caption;
}

bool StatusWindow::initialize(const QString &language)
{
    mLanguage = language;
    if (!MarkFormVisible(Key::frmStatus))
        return false;
    applyTexts(CommandButtonCancel, language);
    applyTexts(CommandButtonExit, language);
    applyTexts(ProgressBar, language);
    SharedState::run().blnStop = false;
    SharedState::run().resetForProgressWindow();
    notifyChanged();
    return true;
}

void StatusWindow::setMode(bool preview)
{
    ControlState &hint = edit(LabelHint);
    hint.caption = phrase(preview ? u"#ModePreview" : u"#ModeRun");
    hint.foreColor = preview ? Green : Red;
    notifyChanged();
}

void StatusWindow::prepare(bool preview, bool confirmEachChange)
{
    edit(ProgressBar).position = 0;
    setCaption(formCaption(formName(), mLanguage));
    if (!preview && confirmEachChange)
        edit(LabelHint).caption = phrase(u"#ModeConfirm");
    edit(LabelProcess).caption = phrase(u"#Initialising");
    const QString placeholder = u"\t\t"_s + phrase(u"#Placeholder");
    edit(u"LabelStore"_s).caption = phrase(u"#Store") + placeholder;
    edit(u"LabelFolder"_s).caption = phrase(u"#Folder") + placeholder;
    edit(u"LabelContact"_s).caption = phrase(u"#Contact") + placeholder;
    edit(CommandButtonCancel).visible = true;
    edit(CommandButtonExit).visible = false;
    setFocus(CommandButtonCancel);
    notifyChanged();
}

void StatusWindow::setMaximum(double maximum)
{
    edit(ProgressBar).maximum = maximum;
    notifyChanged();
}

void StatusWindow::setPosition(double position)
{
    edit(ProgressBar).position = position;
    notifyChanged();
}

void StatusWindow::setLine(const QString &label, const QString &text)
{
    edit(label).caption = text;
    notifyChanged();
}

void StatusWindow::showCloseButton()
{
    edit(CommandButtonExit).visible = true;
    setFocus(CommandButtonExit);
    edit(CommandButtonCancel).visible = false;
}

bool StatusWindow::showEndState()
{
    if (SharedState::run().blnStatusClosed) {
        requestClose();
        return false;
    }
    if (control(LabelProcess).caption.contains(phrase(u"#PleaseWait"))) {
        edit(LabelProcess).caption = phrase(u"#NoChanges");
        edit(ProgressBar).position = control(ProgressBar).maximum;
    }
    edit(LabelHint).caption += phrase(SharedState::run().blnStop ? u"#Stopped" : u"#Finished");
    showCloseButton();
    notifyChanged();
    return true;
}

void StatusWindow::clicked(const QString &name)
{
    if (name == CommandButtonCancel) {
        SharedState::run().blnStop = true;
        showCloseButton();
    } else if (name == CommandButtonExit) {
        requestClose();
    }
}

bool StatusWindow::queryClose(bool byUser)
{
    const ControlState &bar = control(ProgressBar);
    if (bar.position < bar.maximum)
        SharedState::run().blnStop = true;
    if (byUser)
        SharedState::run().blnStatusClosed = true;
    return true;
}

void StatusWindow::terminate()
{
    MarkFormClosed(Key::frmStatus);
}

} // namespace quillmend::ui
