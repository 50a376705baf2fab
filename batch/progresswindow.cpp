/*
 * Holds the texts and state of the progress window for a contact run, without any widget.
 * setRunMode() or setPreviewMode() opens the window, prepare() fills in the starting texts, and
 * endState() or close() ends it. cancel(), and a close during a run, ask the attached BatchRun to
 * stop. The open state is also recorded in the settings under frmStatus.
 */
#include "batch/progresswindow.h"

#include "batch/batchrun.h"
#include "core/language.h"
#include "core/settings.h"

using namespace Qt::StringLiterals;

namespace quillmend {

ProgressWindowModel::ProgressWindowModel(SettingsStore &settings, QString language)
    : mSettings(settings)
    , mLanguage(std::move(language))
{}

bool ProgressWindowModel::initialize()
{
    // A window that is already open, or one the settings do not mark visible, is not opened again.
    if (mOpen || !markFormVisible(mSettings, Key::frmStatus))
        return false;
    mOpen = true;
    mClosedByUser = false;
    return true;
}

QString ProgressWindowModel::title() const
{
    return byLanguage(mLanguage, u"Kontaktbearbeitung"_s, u"Processing contacts"_s);
}

QString ProgressWindowModel::cancelToolTip() const
{
    return byLanguage(mLanguage, u"Abbrechen"_s, u"Cancel"_s);
}

QString ProgressWindowModel::exitToolTip() const
{
    return byLanguage(mLanguage, u"Schließen"_s, u"Close"_s);
}

void ProgressWindowModel::setRunMode()
{
    // The result of initialize() is not checked: the colour and mode line are set whether or not
    // the window was already open.
    initialize();
    mModeColour = ModeColour::Red;
    mModeLine = byLanguage(mLanguage, u"Kontakte werden geändert"_s, u"Contacts will be changed"_s);
}

void ProgressWindowModel::setPreviewMode()
{
    initialize();
    mModeColour = ModeColour::Green;
    mModeLine = byLanguage(mLanguage, u"Vorschau - keine Änderungen"_s, u"Preview - no changes"_s);
}

void ProgressWindowModel::prepare(bool preview, bool confirm)
{
    mValue = 0;
    // In a changing run with confirmation the mode line is replaced; a preview keeps the line set
    // by setPreviewMode().
    if (!preview && confirm)
        mModeLine =
            byLanguage(mLanguage, u"Änderung nach Bestätigung"_s, u"Changing after confirmation"_s);
    mProcessLine = byLanguage(mLanguage, u"Initialisierung - bitte warten..."_s,
                              u"Initialization - please wait..."_s);
    const QString placeholder = u"\t\t---/---"_s;
    mStoreLine = byLanguage(mLanguage, u"Speicher:"_s, u"Store:"_s) + placeholder;
    mFolderLine = byLanguage(mLanguage, u"Ordner:"_s, u"Folder:"_s) + placeholder;
    mContactLine = byLanguage(mLanguage, u"Kontakt:"_s, u"Contact:"_s) + placeholder;
    mCancelVisible = true;
    mClosedByUser = false;
    // Pumping events lets the reset texts show at once; with no pump set, nothing happens here.
    processEvents();
}

void ProgressWindowModel::cancel()
{
    if (mRun)
        mRun->requestStop();
    mCancelVisible = false;
}

void ProgressWindowModel::close(bool byUser)
{
    if (!mOpen)
        return;
    // Closing before the bar reaches its maximum stops the attached run, so closing the window
    // mid-run acts as a cancel.
    if (mValue < mMaximum && mRun)
        mRun->requestStop();
    if (byUser)
        mClosedByUser = true;
    mOpen = false;
    markFormClosed(mSettings, Key::frmStatus);
}

void ProgressWindowModel::endState()
{
    if (!mOpen)
        return;
    if (mClosedByUser) {
        close(false);
        return;
    }
    // A process line that still says "please wait" was never replaced by progress text, so the
    // window ends with "No Changes" and a full bar.
    if (mProcessLine.contains(byLanguage(mLanguage, u"bitte warten"_s, u"please wait"_s))) {
        mProcessLine = byLanguage(mLanguage, u"Keine Änderungen"_s, u"No Changes"_s);
        mValue = mMaximum;
    }
    // The suffix depends on whether a stop was requested, giving for example "Contacts will be
    // changed - canceled!".
    mModeLine += mRun && mRun->isStopRequested()
                     ? byLanguage(mLanguage, u" - abgebrochen!"_s, u" - canceled!"_s)
                     : byLanguage(mLanguage, u" - beendet!"_s, u" - finished!"_s);
    mCancelVisible = false;
}

void ProgressWindowModel::processEvents()
{
    if (mPump)
        mPump();
}

} // namespace quillmend
