/*
 * Qt Test suite that drives the real widgets of the desktop forms: the main dialog, the user
 * format, display-as, assign-names, info and status windows, the report viewer, message boxes,
 * question dialogs and both category dialogs. init gives every test function its own settings file
 * and a scripted dialog service and resets the shared dialog state; cleanup detaches both. Most
 * tests build DesktopForms on the process-wide session with a context whose callbacks log into
 * mCalls, then read the settings file back to see what each click stored. Modal windows are driven
 * by whenModalShows, which is queued before the blocking call so that its step runs inside that
 * call's event loop.
 */
#include "batch/batchrun.h"
#include "batch/progresswindow.h"
#include "core/addinsession.h"
#include "core/dialogservice.h"
#include "core/dialogstate.h"
#include "core/host/contactitem.h"
#include "core/host/explorer.h"
#include "core/host/folder.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "core/processwide.h"
#include "core/securesessionholder.h"
#include "core/settings.h"
#include "store/securecomponents.h"
#include "store/storeapplication.h"
#include "store/storesession.h"
#include "ui/models/changedialog.h"
#include "ui/models/statuswindow.h"
#include "ui/models/userformatdialog.h"
#include "ui/views/changedialogview.h"
#include "ui/views/desktopforms.h"
#include "ui/views/desktopreportviewer.h"
#include "ui/views/errorreporterdialog.h"
#include "ui/views/formviews.h"
#include "ui/views/qtdialogservice.h"
#include "ui/views/qtquestiondialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "../../support/shownwidgettext.h"

using namespace quillmend;
using namespace quillmend::ui;
using namespace Qt::StringLiterals;

namespace {

// Runs `step` on the modal window that the next call opens, once it is shown.
void whenModalShows(std::function<void(QWidget *)> step)
{
    // A zero timer fires only once control is back in an event loop, which for a modal call is the
    // dialog's own loop. If no modal widget is active yet, the step is queued again, so it waits
    // through any events that arrive before the window is shown.
    QTimer::singleShot(0, qApp, [step = std::move(step)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            whenModalShows(step);
            return;
        }
        // The step runs inside the modal loop, so a click or a close there lets the blocked call
        // return with that answer.
        step(modal);
    });
}

template<class W> W *child(QWidget *root, const QString &name)
{
    // A null root gives null too. The warning names the missing child, so a crash from
    // dereferencing it in a test can be traced to the object name.
    W *widget = root ? root->findChild<W *>(name) : nullptr;
    if (!widget)
        qWarning("no %s below %s", qPrintable(name), root ? qPrintable(root->objectName()) : "");
    return widget;
}

} // namespace

class FormViewsTest : public QObject
{
    Q_OBJECT

private:
    // Reads the raw value from this test's file with no default applied, so an empty result means
    // the key is absent or was cleared.
    QString stored(const SettingKey &key) const
    {
        return mStore
            ->value(key.application.toString(), key.section.toString(), key.name.toString())
            .value_or(QString());
    }

    std::unique_ptr<DesktopForms> desktop(const QString &language = u"English"_s)
    {
        mLanguage = language;
        DesktopContext context;
        // The language is read through mLanguage at call time, so a test can switch it before
        // CallSetLanguage. Preview and run only log, and help logs the form and the page it was
        // asked for.
        context.language = [this] { return mLanguage; };
        context.preview = [this] { mCalls.append(u"preview"_s); };
        context.run = [this] { mCalls.append(u"run"_s); };
        context.showHelp = [this](const QString &form, int page) {
            mCalls.append(u"help "_s + form + u' ' + QString::number(page));
        };
        // One header line starting with dashes, then three fields; index 3 is Company, which the
        // user format test inserts.
        context.fieldList = [] {
            return QStringList{u"------ Default Fields: -------"_s, u"Firstname"_s, u"Lastname"_s,
                               u"Company"_s};
        };
        return std::make_unique<DesktopForms>(ProcessWide::session(), context);
    }

    QTemporaryDir mDir;
    std::shared_ptr<SettingsStore> mStore;
    std::shared_ptr<ScriptedDialogService> mScripted;
    QString mLanguage;
    QStringList mCalls;

private Q_SLOTS:
    void init()
    {
        QVERIFY(mDir.isValid());
        // The file name carries the test function's name, so no test sees settings that another
        // one stored in the same temporary directory.
        mStore = std::make_shared<SettingsStore>(
            mDir.filePath(u"Orvel-Tools/settings-"_s +
                          QString::fromLatin1(QTest::currentTestFunction()) + u".conf"_s));
        Settings::useStore(mStore);
        mScripted = std::make_shared<ScriptedDialogService>();
        Dialogs::set(mScripted);
        // Resets the shared dialog state so that state left by the previous test does not carry
        // over.
        SharedState::dialog() = {};
        mCalls.clear();
    }

    void cleanup()
    {
        // Detaching the service and the store leaves no global pointing at objects that the
        // fixture frees or replaces in the next init.
        Dialogs::set(nullptr);
        Settings::useStore(nullptr);
    }

    void mainDialogStoresEveryClickAtOnce()
    {
        auto forms = desktop();
        forms->ShowFrmChange();
        ChangeDialogView *view = forms->changeDialogView();
        QVERIFY(view && view->isVisible());
        // The title ends in a space, the same as formCaption gives it.
        QCOMPARE(view->windowTitle(), u"Quillmend "_s);
        QCOMPARE(stored(Key::frmChange), u"visible"_s);

        auto *tabs = child<QTabWidget>(view, u"MultiPage"_s);
        QCOMPARE(tabs->tabText(0), u"P&rocessing"_s);
        tabs->setCurrentIndex(1);
        // Every setting is written when its widget changes, not when the dialog closes; the tab
        // index is stored as its number and a tick as True.
        QCOMPARE(stored(Key::MultiPage), u"1"_s);

        auto *confirm = child<QCheckBox>(view, u"CheckBoxConfirm"_s);
        QCOMPARE(confirm->text(), u"&Confirm changes"_s);
        QCOMPARE(confirm->toolTip(), u"Shows a dialog for each contact"_s);
        QTest::mouseClick(confirm, Qt::LeftButton);
        QCOMPARE(stored(Key::CheckBoxConfirm), u"True"_s);

        auto *store = child<QRadioButton>(view, u"OptionButtonStore"_s);
        QTest::mouseClick(store, Qt::LeftButton);
        QCOMPARE(stored(Key::Selection), u"Store"_s);
        // A second click on the checked option does not clear it, and the other option stays off.
        QTest::mouseClick(store, Qt::LeftButton);
        QVERIFY(store->isChecked());
        QVERIFY(!child<QRadioButton>(view, u"OptionButtonSelection"_s)->isChecked());

        QTest::mouseClick(child<QToolButton>(view, u"CommandButtonRun"_s), Qt::LeftButton);
        QCOMPARE(mCalls, QStringList{u"run"_s});
        QTest::mouseClick(child<QToolButton>(view, u"CommandButtonHelp"_s), Qt::LeftButton);
        // Help names the form and a page number; here it is page 1, while the second tab, index 1,
        // is current.
        QCOMPARE(mCalls.last(), u"help frmChange 1"_s);
    }

    // With File as and Display as both unticked there is nothing to change: images cover Preview
    // and Run, the comma option is disabled, and a Preview click reaches no callback. Ticking Name
    // sequence gives the run work again, the cover goes away and Preview calls back.
    void nothingToChangeCoversPreviewAndRun()
    {
        auto forms = desktop();
        forms->ShowFrmChange();
        ChangeDialogView *view = forms->changeDialogView();
        for (const QString &name : {u"CheckBoxFileAs"_s, u"CheckBoxDisplayAs"_s}) {
            auto *box = child<QCheckBox>(view, name);
            QVERIFY(box->isChecked());
            box->click();
        }
        QVERIFY(child<QLabel>(view, u"ImagePreview"_s)->isVisible());
        QVERIFY(child<QLabel>(view, u"ImageRun"_s)->isVisible());
        QVERIFY(!child<QCheckBox>(view, u"CheckBoxCommaFileAs"_s)->isEnabled());
        QTest::mouseClick(child<QToolButton>(view, u"CommandButtonPreview"_s), Qt::LeftButton);
        QVERIFY(mCalls.isEmpty());
        child<QCheckBox>(view, u"CheckBoxNameSequence"_s)->click();
        QVERIFY(!child<QLabel>(view, u"ImagePreview"_s)->isVisible());
        QTest::mouseClick(child<QToolButton>(view, u"CommandButtonPreview"_s), Qt::LeftButton);
        QCOMPARE(mCalls, QStringList{u"preview"_s});
    }

    void secondOpeningBringsTheWindowBack()
    {
        auto forms = desktop();
        forms->ShowFrmChange();
        ChangeDialogView *view = forms->changeDialogView();
        // Minimising first shows that a second ShowFrmChange restores and reuses the same view
        // rather than building another window.
        view->showMinimized();
        forms->ShowFrmChange();
        QCOMPARE(forms->changeDialogView(), view);
        QVERIFY(!view->isMinimized());
        int windows = 0;
        for (QWidget *window : QApplication::topLevelWidgets())
            windows += window->isVisible() && window->windowTitle() == u"Quillmend ";
        QCOMPARE(windows, 1);
    }

    void aRunLocksTheWindow()
    {
        auto forms = desktop();
        forms->ShowFrmChange();
        ChangeDialogView *view = forms->changeDialogView();
        // While the dialog is locked, the close-box hint is removed, the tabs are disabled and
        // ImageExit covers Exit. Both Exit and close() are ignored, so the window stays open and
        // the stored key still says visible.
        forms->changeDialog()->lockForRun();
        QVERIFY(!view->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!child<QTabWidget>(view, u"MultiPage"_s)->isEnabled());
        QVERIFY(child<QLabel>(view, u"ImageExit"_s)->isVisible());
        QTest::mouseClick(child<QToolButton>(view, u"CommandButtonExit"_s), Qt::LeftButton);
        view->close();
        QVERIFY(view->isVisible());
        QCOMPARE(stored(Key::frmChange), u"visible"_s);
        // After unlockAfterRun the window is still open and has its close box back, and Exit now
        // closes it.
        forms->changeDialog()->unlockAfterRun();
        QVERIFY(view->isVisible());
        QVERIFY(view->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!child<QLabel>(view, u"ImageExit"_s)->isVisible());
        QTest::mouseClick(child<QToolButton>(view, u"CommandButtonExit"_s), Qt::LeftButton);
        QVERIFY(!view->isVisible());
    }

    void exitClosesAndClearsTheKey()
    {
        auto forms = desktop();
        forms->ShowFrmChange();
        ChangeDialogView *view = forms->changeDialogView();
        // Exit hides the view and clears the stored key; CloseAllForms does the same later for the
        // reopened view.
        QTest::mouseClick(child<QToolButton>(view, u"CommandButtonExit"_s), Qt::LeftButton);
        QVERIFY(!view->isVisible());
        QCOMPARE(stored(Key::frmChange), QString());
        forms->ShowFrmChange();
        QVERIFY(forms->changeDialogView()->isVisible());
        CloseAllForms();
        QVERIFY(!forms->changeDialogView()->isVisible());
        QCOMPARE(stored(Key::frmChange), QString());
    }

    void escapeClosesLikeTheCloseBox()
    {
        auto forms = desktop();
        forms->ShowFrmChange();
        ChangeDialogView *view = forms->changeDialogView();
        QVERIFY(view->isVisible());
        // Escape on the main view acts as its close box: the view is hidden and the key is
        // cleared.
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!view->isVisible());
        QCOMPARE(stored(Key::frmChange), QString());

        // A question's close box is its cancel; so is Escape.
        QtQuestionDialogs service;
        NameQuestion question;
        question.language = u"English"_s;
        question.caption = u"Assign first- and last name"_s;
        question.contactText = u"Peter, Paul"_s;
        // Escape in the name question gives the same answer as its close box, cancel, and leaves
        // no visible mark.
        whenModalShows([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        QCOMPARE(service.askName(question), u"cancel"_s);
        QCOMPARE(stored(Key::frmAskName), QString());
    }

    void languageChangeRelabelsTheOpenDialog()
    {
        auto forms = desktop(u"German"_s);
        forms->ShowFrmChange();
        ChangeDialogView *view = forms->changeDialogView();
        auto *sequence = child<QComboBox>(view, u"ComboBoxSequence"_s);
        QCOMPARE(sequence->currentText(), u"Nachname, Vorname"_s);
        QCOMPARE(child<QCheckBox>(view, u"CheckBoxWarnings"_s)->text(), u"&Warnungen anzeigen"_s);
        // mLanguage is switched first so that the context's language callback agrees with the
        // language being set. The labels, the combo's item texts, the tab captions and the
        // tooltips then change in place, and the new language is stored.
        mLanguage = u"English"_s;
        forms->CallSetLanguage(u"English"_s);
        QCOMPARE(child<QCheckBox>(view, u"CheckBoxWarnings"_s)->text(), u"&Show warnings"_s);
        QCOMPARE(sequence->currentText(), u"Last, First"_s);
        QCOMPARE(child<QTabWidget>(view, u"MultiPage"_s)->tabText(2), u"O&ptions"_s);
        QCOMPARE(child<QToolButton>(view, u"CommandButtonExit"_s)->toolTip(), u"Close"_s);
        QCOMPARE(stored(Key::Language), u"English"_s);
    }

    void userSequenceShowsTheSettingsButtonAndOpensTheTemplate()
    {
        auto forms = desktop();
        forms->ShowFrmChange();
        ChangeDialogView *view = forms->changeDialogView();
        auto *sequence = child<QComboBox>(view, u"ComboBoxSequence"_s);
        auto *settings = child<QToolButton>(view, u"CommandButtonUserSettings"_s);
        QVERIFY(!settings->isVisible());
        const int wide = sequence->width();
        // Choosing User stores the English text under the English key, shows the settings button
        // and narrows the combo to make room for the button.
        sequence->setCurrentIndex(sequence->findText(u"User"_s));
        QCOMPARE(stored(Key::ComboBoxSequenceEnglish), u"User"_s);
        QVERIFY(settings->isVisible());
        QVERIFY(sequence->width() < wide);
        QCOMPARE(settings->toolTip(), u"Settings..."_s);

        QTest::mouseClick(settings, Qt::LeftButton);
        UserFormatView *user = forms->userFormatView();
        QVERIFY(user && user->isVisible());
        QCOMPARE(user->windowTitle(), u"User defined format"_s);
        auto *format = child<QPlainTextEdit>(user, u"TextBoxFormat"_s);
        QCOMPARE(format->toPlainText(), u"%Vorname% %Nachname%"_s);
        QTextCursor cursor = format->textCursor();
        // With the caret at 0 and field index 3 (Company), Insert puts %Company% in front. The
        // caret then sits after its 9 characters, so the typed " x" lands between it and
        // %Vorname%, and each keystroke is stored.
        cursor.setPosition(0);
        format->setTextCursor(cursor);
        auto *fields = child<QComboBox>(user, u"ComboBoxFields"_s);
        fields->setCurrentIndex(3);
        QCOMPARE(stored(Key::ComBoxFieldsListIndex), u"3"_s);
        QTest::mouseClick(child<QToolButton>(user, u"CommandButtonInsert"_s), Qt::LeftButton);
        QCOMPARE(format->toPlainText(), u"%Company%%Vorname% %Nachname%"_s);
        QCOMPARE(stored(Key::TextBoxFormat), u"%Company%%Vorname% %Nachname%"_s);
        QTest::keyClicks(format, u" x"_s);
        QCOMPARE(stored(Key::TextBoxFormat), u"%Company% x%Vorname% %Nachname%"_s);

        // A second click on the button brings the open window back.
        QTest::mouseClick(settings, Qt::LeftButton);
        QCOMPARE(forms->userFormatView(), user);
        // Escape works even with focus inside the text box: it closes the window and clears
        // frmUser.
        QTest::keyClick(format, Qt::Key_Escape);
        QVERIFY(!user->isVisible());
        QCOMPARE(stored(Key::frmUser), QString());
    }

    void displayAsOpensWhenTicked()
    {
        auto forms = desktop(u"German"_s);
        // Display as is stored unticked, so opening the main dialog creates no display-as view;
        // ticking the box opens one with the German title.
        QVERIFY(SaveSetting(Key::CheckBoxDisplayAs, false).ok());
        forms->ShowFrmChange();
        ChangeDialogView *view = forms->changeDialogView();
        QVERIFY(!forms->displayAsView());
        child<QCheckBox>(view, u"CheckBoxDisplayAs"_s)->click();
        DisplayAsView *displayAs = forms->displayAsView();
        QVERIFY(displayAs && displayAs->isVisible());
        QCOMPARE(displayAs->windowTitle(), u"Erweiterte Einstellungen"_s);
        auto *company = child<QCheckBox>(displayAs, u"CheckBoxCompany"_s);
        QVERIFY(!company->isEnabled());
        // Company is enabled only with Name only. Switching to Name and email unticks Company and
        // stores False, instead of merely disabling it.
        child<QRadioButton>(displayAs, u"OptionButtonNameOnly"_s)->click();
        QVERIFY(company->isEnabled());
        QCOMPARE(stored(Key::NameOnly), u"True"_s);
        company->click();
        QCOMPARE(stored(Key::CheckBoxCompany), u"True"_s);
        child<QRadioButton>(displayAs, u"OptionButtonNameAndEmail"_s)->click();
        QVERIFY(!company->isChecked());
        QCOMPARE(stored(Key::CheckBoxCompany), u"False"_s);
        QTest::mouseClick(child<QToolButton>(displayAs, u"CommandButtonExit"_s), Qt::LeftButton);
        QCOMPARE(stored(Key::frmDisplayAs), QString());
    }

    void assignNamesRetryKeepsTheDialogAndCancelUnticks()
    {
        auto forms = desktop();
        forms->ShowFrmChange();
        ChangeDialogView *view = forms->changeDialogView();
        // Retry answers the first message, which must say the fields must be different, and keeps
        // the dialog open. Cancel answers the second message, after which the check box ends
        // unticked and stored as False.
        mScripted = std::make_shared<ScriptedDialogService>(
            QList<MessageAnswer>{MessageAnswer::Retry, MessageAnswer::Cancel});
        Dialogs::set(mScripted);
        bool visibleAfterRetry = false;
        whenModalShows([&](QWidget *dialog) {
            QCOMPARE(dialog->windowTitle(), u"Assign names"_s);
            child<QComboBox>(dialog, u"ComboBoxFirstName"_s)->setCurrentIndex(1);
            // The last-name combo starts with no text.
            QCOMPARE(child<QComboBox>(dialog, u"ComboBoxLastName"_s)->currentText(), QString());
            child<QComboBox>(dialog, u"ComboBoxLastName"_s)->setCurrentIndex(0);
            QTest::mouseClick(child<QToolButton>(dialog, u"CommandButtonExit"_s), Qt::LeftButton);
            visibleAfterRetry = dialog->isVisible();
            dialog->close();
        });
        child<QCheckBox>(view, u"CheckBoxAssignNames"_s)->click();
        QVERIFY(visibleAfterRetry);
        QCOMPARE(mScripted->requests().size(), 2);
        QCOMPARE(mScripted->requests().first().text,
                 u"The settings for the fields must be different."_s);
        QVERIFY(!child<QCheckBox>(view, u"CheckBoxAssignNames"_s)->isChecked());
        QCOMPARE(stored(Key::CheckBoxAssignNames), u"False"_s);
        // The first-name choice stays stored even though the assignment was cancelled.
        QCOMPARE(stored(Key::ComboBoxFirstNameEnglish), u"Firstname"_s);
        QCOMPARE(stored(Key::frmAssignNames), QString());
    }

    void infoButtonShowsTheInformationWindow()
    {
        auto forms = desktop(u"German"_s);
        forms->ShowFrmChange();
        QString title;
        QString language;
        // The info window is modal; its title stays Info in German, while its language label is
        // translated.
        whenModalShows([&](QWidget *dialog) {
            title = dialog->windowTitle();
            language = child<QLabel>(dialog, u"LabelLanguage"_s)->text();
            QTest::mouseClick(child<QToolButton>(dialog, u"CommandButtonExit"_s), Qt::LeftButton);
        });
        QTest::mouseClick(child<QToolButton>(forms->changeDialogView(), u"CommandButtonInfo"_s),
                          Qt::LeftButton);
        QCOMPARE(title, u"Info"_s);
        QCOMPARE(language, u"Sprache: Deutsch"_s);
    }

    void errorReporterEndsOrContinues()
    {
        ErrorReporterDialog reporter([] { return u"English"_s; });
        // Each button is tried in turn: End makes ErrHandler return true and Continue makes it
        // return false, and End is the default button in both cases. The init-capture copies the
        // button name into the queued step.
        for (const auto &[button, ends] :
             {std::pair{u"ButtonEnd"_s, true}, std::pair{u"ButtonContinue"_s, false}}) {
            QString details;
            whenModalShows([&, button = button](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                QVERIFY(box);
                details = box->informativeText();
                QCOMPARE(box->defaultButton()->objectName(), u"ButtonEnd"_s);
                child<QPushButton>(box, button)->click();
            });
            QCOMPARE(reporter.ErrHandler(u"basChange1.WorkItem"_s, u"Broken"_s, 438, 12), ends);
            // The informative text lists the procedure, the error number, the description and the
            // line, in that order and on separate lines.
            QCOMPARE(details, u"Procedure: basChange1.WorkItem\nError number: 438\n"
                              u"Description: Broken\nLine: 12"_s);
        }
    }

    void reportViewerStaysOnTopUntilTheNextRun()
    {
        const QString report = mDir.filePath(u"Quillmend1.txt"_s);
        QFile file(report);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written as raw bytes with CRLF line ends; the viewer must show LF line ends and the text
        // compared below.
        file.write("Quillmend - Vorschau\r\nM\xc3\xbcller, Hans\r\n");
        file.close();
        QVERIFY(SaveSetting(Key::ComboBoxPreview, u"Notepad"_s).ok());
        DesktopReportViewer viewer;
        // The viewer kind comes from the stored preview setting, read back through the settings
        // store.
        ShowPreview(report, viewerKindFromSetting(Settings::store().text(Key::ComboBoxPreview)),
                    u"German"_s, viewer, *mScripted);
        QWidget *window = viewer.window();
        QVERIFY(window && window->isVisible());
        QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(child<QPlainTextEdit>(window, u"ReportText"_s)->toPlainText(),
                 u"Quillmend - Vorschau\nMüller, Hans\n"_s);
        // The viewer keeps the shown window's id so that it can later drop the window's
        // stays-on-top flag; releaseKeptWindow does that and resets the id to 0.
        const qint64 remembered = viewer.keptWindow();
        QCOMPARE(remembered, qint64(window->winId()));

        viewer.releaseKeptWindow();
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(viewer.keptWindow(), 0);
        window->close();

        DesktopReportViewer missing;
        // A file that does not exist makes start report NotFound.
        QCOMPARE(missing.start(ViewerKind::TextViewer, mDir.filePath(u"none.txt"_s)),
                 ViewerStart::NotFound);
    }

    void previewRunsFromTheMainDialog()
    {
        // A store with one contact whose File as is still empty, shown in a main window.
        qputenv("XDG_DATA_HOME", mDir.filePath(u"data"_s).toUtf8());
        // The store session is created after XDG_DATA_HOME has been pointed below the temporary
        // directory, so per-user data paths resolve there.
        auto session = store::StoreSession::create(mDir.filePath(u"profile"_s), {});
        QVERIFY(session.ok());
        auto application = std::make_shared<store::StoreApplication>(*session);
        AddInSession &addIn = ProcessWide::session();
        // The process-wide session gets this store as its application and its secure components.
        // All of it is removed at the end, because that session outlives this test.
        store::registerSecureComponents(addIn.components(), [application] { return application; });
        addIn.setApplication(application);
        addIn.setLanguage(u"English"_s);
        StartRDOSession(addIn, *application);
        const auto folder =
            application->Session().value()->GetDefaultFolder(host::DefaultFolder::Contacts).value();
        const auto contact =
            std::dynamic_pointer_cast<host::ContactItem>(folder->Items().value()->Add().value());
        QVERIFY(contact->setFirstName(u"Hans"_s).ok());
        QVERIFY(contact->setLastName(u"Müller"_s).ok());
        // The empty File as gives the run something to change, so the counters below expect one
        // change.
        QVERIFY(contact->setFileAs(QString()).ok());
        QVERIFY(contact->Save().ok());
        const auto explorer = application->Explorers()->Add(folder);
        QVERIFY(explorer.ok() && explorer.value()->Activate().ok());
        QVERIFY(SaveSetting(Key::Selection, u"Folder"_s).ok());

        DesktopContext context;
        // A default context has no preview callback, so the Preview click goes through the
        // session's own run instead of a logging callback.
        DesktopForms forms(ProcessWide::session(), context);
        forms.ShowFrmChange();
        ChangeDialogView *view = forms.changeDialogView();
        QVERIFY(child<QRadioButton>(view, u"OptionButtonFolder"_s)->isChecked());
        QTest::mouseClick(child<QToolButton>(view, u"CommandButtonPreview"_s), Qt::LeftButton);

        // These are the counters of the preview that just ran: one contact visited, one changed,
        // and a preview file written.
        const RunSummary &run = forms.lastRunCounters();
        QCOMPARE(run.contactsVisited, 1);
        QCOMPARE(run.contactsChanged, 1);
        QVERIFY(QFile::exists(run.previewFilePath));
        // A preview that would change something closes the progress window and shows the
        // report above the other windows; the main dialog is free again.
        QVERIFY(!forms.statusWindowView() || !forms.statusWindowView()->isVisible());
        QVERIFY(forms.reportViewer().keptWindow() != 0);
        QWidget *viewer = findWindowById(forms.reportViewer().keptWindow());
        QVERIFY(viewer && viewer->isVisible());
        QVERIFY(viewer->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The run's lock is lifted again: the dialog is not locked and ImageExit is hidden.
        QVERIFY(!forms.changeDialog()->isLocked());
        QVERIFY(!child<QLabel>(view, u"ImageExit"_s)->isVisible());
        viewer->close();

        // Detaching here means the next test's process-wide session starts without this store.
        addIn.setApplication(nullptr);
        addIn.setSecureSession(nullptr);
        store::unregisterSecureComponents(addIn.components());
    }

    void undoLastRunAsksUndoesAndIsThenNoLongerOffered()
    {
        std::optional<LastRunSummary> last =
            LastRunSummary{3, QDateTime(QDate(2026, 12, 13), QTime(21, 0)), 12};
        QList<qint64> undone;
        DesktopContext context;
        context.language = [] { return u"English"_s; };
        // The undo hook resets last, so after a successful undo the button is disabled; runEnded
        // counts how often the forms report the end of a run.
        context.lastRun = [&] { return last; };
        context.undoRun = [&](qint64 run) -> Result<UndoSummary> {
            undone.append(run);
            last.reset();
            return UndoSummary{4, 11, {u"Hans Muster"_s}, std::nullopt};
        };
        int ended = 0;
        context.runEnded = [&] { ++ended; };
        DesktopForms forms(ProcessWide::session(), context);
        forms.ShowFrmChange();
        ChangeDialogView *view = forms.changeDialogView();
        auto *button = child<QPushButton>(view, u"CommandButtonUndo"_s);
        QVERIFY(button);
        QVERIFY(button->isVisible());
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), u"Undo last run"_s);

        // Declined: nothing is undone.
        mScripted =
            std::make_shared<ScriptedDialogService>(QList<MessageAnswer>{MessageAnswer::No});
        Dialogs::set(mScripted);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(undone.isEmpty());
        // The run is still offered after a refusal, so the button stays enabled.
        QVERIFY(button->isEnabled());

        // Yes confirms the undo and Ok closes the report. The question names run 3 and its time,
        // the report lists the kept name, and runEnded fires once.
        mScripted = std::make_shared<ScriptedDialogService>(
            QList<MessageAnswer>{MessageAnswer::Yes, MessageAnswer::Ok});
        Dialogs::set(mScripted);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(undone, QList<qint64>{3});
        QCOMPARE(ended, 1);
        QCOMPARE(mScripted->requests().size(), 2);
        QVERIFY(mScripted->requests().first().text.contains(u"Undo run 3 of 2026-12-13 21:00"_s));
        QVERIFY(mScripted->requests().last().text.contains(u"Hans Muster"_s));
        QVERIFY(!button->isEnabled());
        view->close();
    }

    void mainDialogWithoutAJournalShowsNoUndo()
    {
        // desktop() sets neither lastRun nor undoRun, so the button exists but is hidden.
        auto forms = desktop();
        forms->ShowFrmChange();
        ChangeDialogView *view = forms->changeDialogView();
        auto *button = child<QPushButton>(view, u"CommandButtonUndo"_s);
        QVERIFY(button);
        QVERIFY(!button->isVisible());
        view->close();
    }

    void statusWindowCancelAndCloseBox()
    {
        auto forms = desktop(u"German"_s);
        forms->ShowFrmChange();
        // The run sets the mode line, prepares the window and lets the user act.
        ProgressWindowModel &progress = forms->progressWindow();
        // The model is attached to a run before the mode line and the maximum are set. prepare
        // then shows the view, parented to the main dialog, with a red German hint.
        BatchRun run(false);
        progress.attach(run);
        progress.setRunMode();
        progress.setMaximum(5);
        progress.prepare(false, false);
        StatusWindowView *view = forms->statusWindowView();
        QVERIFY(view);
        QVERIFY(view->isVisible());
        QCOMPARE(view->windowTitle(), u"Kontaktbearbeitung"_s);
        QCOMPARE(view->parentWidget(), forms->changeDialogView());
        QCOMPARE(child<QLabel>(view, u"LabelHint"_s)->text(), u"Kontakte werden geändert"_s);
        QCOMPARE(child<QLabel>(view, u"LabelHint"_s)->palette().color(QPalette::WindowText),
                 QColor(Qt::red));
        auto *cancel = child<QToolButton>(view, u"CommandButtonCancel"_s);
        auto *exit = child<QToolButton>(view, u"CommandButtonExit"_s);
        QVERIFY(cancel->isVisible() && !exit->isVisible());
        // Cancel asks the run to stop and is replaced by Exit.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(run.isStopRequested());
        QVERIFY(!cancel->isVisible() && exit->isVisible());

        // The main dialog closes while the progress window stays open.
        QTest::mouseClick(child<QToolButton>(forms->changeDialogView(), u"CommandButtonExit"_s),
                          Qt::LeftButton);
        QVERIFY(!forms->changeDialogView()->isVisible());
        QVERIFY(view->isVisible());
        // The status window is no longer parented to the hidden main dialog.
        QVERIFY(view->parentWidget() != forms->changeDialogView());

        // The stop flag is cleared by hand so that the close box can be seen setting it again.
        // Closing also marks the window as closed by the user and clears its key.
        run.counters().stopRequested = false;
        view->close(); // the close box
        QVERIFY(run.isStopRequested());
        QVERIFY(progress.isClosedByUser());
        QCOMPARE(stored(Key::frmStatus), QString());
        // Detaches before run, a local, goes out of scope.
        progress.detach();
    }

    void messageBoxesShowIconButtonsAndDefault()
    {
        QtDialogService service;
        MessageRequest request;
        request.text = u"first\r\nsecond"_s;
        request.icon = MessageIcon::Warning;
        request.buttons = MessageButtons::OkCancel;
        // defaultButton counts from 1, so 2 with OkCancel selects Cancel. The box gets its fixed
        // title, and CRLF is shown as LF.
        request.defaultButton = 2;
        whenModalShows([](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), u"Quillmend"_s);
            QCOMPARE(box->text(), u"first\nsecond"_s);
            QCOMPARE(box->icon(), QMessageBox::Warning);
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::Cancel));
            box->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(service.messageBox(request), MessageAnswer::Ok);
    }

    void nameQuestionAnswersFromItsButtons()
    {
        QtQuestionDialogs service;
        NameQuestion question;
        question.language = u"German"_s;
        question.caption = u"Vor- und Nachname zuordnen"_s;
        question.info = u"Ist \"Peter\" der Nachname von:"_s;
        question.yesText = u"Ja, \"Peter\" ist der Nachname"_s;
        question.noText = u"Nein, \"Peter\" ist der Vorname"_s;
        question.contactText = u"Peter, Paul"_s;
        question.folderPath = u"\\\\Kontakte"_s;
        question.contactDetails = u"Paul Peter"_s;
        whenModalShows([](QWidget *dialog) {
            QCOMPARE(dialog->windowTitle(), u"Vor- und Nachname zuordnen"_s);
            QCOMPARE(child<QLabel>(dialog, u"LabelInfo"_s)->text(),
                     u"Ist \"Peter\" der Nachname von:"_s);
            auto *contact = child<QLineEdit>(dialog, u"TextBoxContact"_s);
            QCOMPARE(contact->text(), u"Peter, Paul"_s);
            // The pointer over the contact box hides the name frame and shows the contact details;
            // leaving the box restores the frame.
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(contact, &enter);
            QVERIFY(!child<QWidget>(dialog, u"FrameName"_s)->isVisible());
            QVERIFY(child<QLabel>(dialog, u"LabelContact"_s)->isVisible());
            QCOMPARE(child<QLabel>(dialog, u"LabelContact"_s)->text(), u"Paul Peter"_s);
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(contact, &leave);
            QVERIFY(child<QWidget>(dialog, u"FrameName"_s)->isVisible());
            // The chosen option button ends the dialog at once with its answer, no.
            child<QRadioButton>(dialog, u"OptionButtonNo"_s)->click();
        });
        QCOMPARE(service.askName(question), u"no"_s);
        QCOMPARE(stored(Key::frmAskName), QString());

        // Closing the dialog gives cancel, while CloseAllForms gives an empty answer, so a caller
        // can tell a user's cancel from a close-down by the program. The mark is cleared either
        // way.
        whenModalShows([](QWidget *dialog) { dialog->close(); });
        QCOMPARE(service.askName(question), u"cancel"_s);

        // The clean-up of the forms closes the question as the program, not as the user.
        whenModalShows([](QWidget *) { CloseAllForms(); });
        QCOMPARE(service.askName(question), QString());
        QCOMPARE(stored(Key::frmAskName), QString());
    }

    void titleQuestionTakesAnOwnSalutation()
    {
        QtQuestionDialogs service;
        TitleQuestion question;
        question.language = u"English"_s;
        question.caption = u"Add missing title"_s;
        question.info = u"Please choose a title for:"_s;
        question.contactText = u"Lee, Kim"_s;
        question.folderPath = u"\\\\Contacts"_s;
        question.contactDetails = u"Kim Lee"_s;
        whenModalShows([](QWidget *dialog) {
            QCOMPARE(dialog->windowTitle(), u"Add missing title"_s);
            QCOMPARE(child<QRadioButton>(dialog, u"OptionButtonMan"_s)->text(), u"&Mr."_s);
            auto *combo = child<QComboBox>(dialog, u"ComboBoxUserTitle"_s);
            // Four titles are offered. Typing one that is not in the list and picking the
            // own-title option returns it, adds it to the stored English list separated by
            // semicolons, and stores it as the last choice.
            QCOMPARE(combo->count(), 4);
            QTest::keyClicks(combo->lineEdit(), u"Sir"_s);
            child<QRadioButton>(dialog, u"OptionButtonUserTitle"_s)->click();
        });
        QCOMPARE(service.askTitle(question), u"Sir"_s);
        QCOMPARE(stored(Key::UserTitlesEnglish), u"Dr.;Miss;Mrs.;Prof.;Sir"_s);
        QCOMPARE(stored(Key::ComboBoxUserTitleEnglish), u"Sir"_s);
    }

    // Names and notes come from anywhere; shown as HTML, a name could load a local picture,
    // draw a big heading or offer a link. Every place that shows them shows their text.
    void contactTextShowsAsTextNotAsHtml()
    {
        using testsupport::shownText;
        using testsupport::shownToolTip;
        // Markup for a heading, an image and a link; shown as rich text, it would render instead
        // of showing these characters.
        const QString name = u"<h1>Big</h1><img src=\"file:///etc/hostname\">"
                             u"<a href=\"https://example.org/\">Peter</a>"_s;

        // A name question: the question, and the summary shown while the pointer is over the
        // contact.
        QtQuestionDialogs questions;
        NameQuestion question;
        question.language = u"German"_s;
        question.caption = u"Vor- und Nachname zuordnen"_s;
        question.info = u"Ist \""_s + name + u"\" der Nachname von:"_s;
        question.yesText = u"Ja"_s;
        question.noText = u"Nein"_s;
        question.contactText = name;
        question.folderPath = u"\\\\Kontakte"_s;
        question.contactDetails = QString(name + u"\nHamburg"_s);
        QString info, summary;
        whenModalShows([&info, &summary](QWidget *dialog) {
            info = shownText(*child<QLabel>(dialog, u"LabelInfo"_s));
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(child<QLineEdit>(dialog, u"TextBoxContact"_s), &enter);
            summary = shownText(*child<QLabel>(dialog, u"LabelContact"_s));
            dialog->close();
        });
        QCOMPARE(questions.askName(question), u"cancel"_s);
        // shownText reads what the label displays, so matching the raw strings shows that the
        // markup came out as plain characters.
        QCOMPARE(info, question.info);
        QCOMPARE(summary, question.contactDetails.text());

        // A message box that names the contact.
        QtDialogService service;
        MessageRequest request;
        request.text = u"The contact "_s + name + u" could not be saved."_s;
        QString message;
        whenModalShows([&message](QWidget *modal) {
            // qt_msgbox_label is the object name Qt gives the main text label of a message box.
            message = shownText(*child<QLabel>(modal, u"qt_msgbox_label"_s));
            qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(service.messageBox(request), MessageAnswer::Ok);
        QCOMPARE(message, request.text);

        // The error reporter, whose description may name a contact.
        QMessageBox reporter;
        // fill sets up a plain QMessageBox without showing it, so its informative label can be
        // read directly.
        ErrorReporterDialog::fill(reporter, u"English"_s, u"basChange1.WorkItem"_s,
                                  u"Cannot save "_s + name, 438, 120);
        QVERIFY(shownText(*child<QLabel>(&reporter, u"qt_msgbox_informativelabel"_s))
                    .contains(u"Cannot save "_s + name));

        // The status window's contact line, and the category filter's tip.
        QVERIFY(SaveSetting(Key::Categories, name).ok());
        auto forms = desktop(u"English"_s);
        forms->ShowFrmChange();
        // The stored category filter becomes the tooltip of the filter box and is compared after
        // shownToolTip.
        QCOMPARE(
            shownToolTip(
                child<QCheckBox>(forms->changeDialogView(), u"CheckBoxCatFilter"_s)->toolTip()),
            name);
        ProgressWindowModel &progress = forms->progressWindow();
        BatchRun run(false);
        progress.attach(run);
        progress.setRunMode();
        progress.prepare(false, false);
        progress.setContactLine(name);
        // processEvents runs pending updates before the label is read.
        progress.processEvents();
        StatusWindowView *status = forms->statusWindowView();
        QVERIFY(status);
        QCOMPARE(shownText(*child<QLabel>(status, u"LabelContact"_s)), name);
        progress.detach();
    }

    void categoryListSavesTheSelection()
    {
        QtDialogService service;
        whenModalShows([](QWidget *dialog) {
            QCOMPARE(dialog->windowTitle(), u"Kategorieauswahl"_s);
            auto *list = child<QListWidget>(dialog, u"ListBoxCategroies"_s);
            // The first argument preselects Ideen. Adding Favoriten and saving returns the
            // selection in list order, joined by semicolons, and stores it.
            QVERIFY(list->item(1)->isSelected());
            list->item(0)->setSelected(true);
            QTest::mouseClick(child<QToolButton>(dialog, u"CommandButtonSave"_s), Qt::LeftButton);
        });
        const auto chosen =
            service.chooseCategories(u"Ideen"_s, {u"Favoriten"_s, u"Ideen"_s, u"Ziele"_s});
        QCOMPARE(chosen.value_or(u"<none>"_s), u"Favoriten;Ideen"_s);
        QCOMPARE(stored(Key::Categories), u"Favoriten;Ideen"_s);
    }

    void hostCategoryDialogKeepsTheHostSeparator()
    {
        QtDialogService service;
        whenModalShows([](QWidget *dialog) {
            // With no list given, the other dialog opens, titled Kategorien, and it splits and
            // joins on comma and space. Unticking Kunde and entering VIP gives Lieferant, VIP.
            QCOMPARE(dialog->windowTitle(), u"Kategorien"_s);
            auto *list = child<QListWidget>(dialog, u"ListCategories"_s);
            list->item(0)->setCheckState(Qt::Unchecked);
            auto *typed = child<QLineEdit>(dialog, u"TextNewCategory"_s);
            QTest::keyClicks(typed, u"VIP"_s);
            QTest::keyClick(typed, Qt::Key_Return);
            qobject_cast<QDialog *>(dialog)->accept();
        });
        QCOMPARE(service.chooseCategories(u"Kunde, Lieferant"_s, {}).value_or(u"<none>"_s),
                 u"Lieferant, VIP"_s);
        // Reject gives no value rather than an empty string.
        whenModalShows([](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); });
        QVERIFY(!service.chooseCategories(u"Kunde"_s, {}).has_value());
    }
};

// QTEST_MAIN provides the application object that the widgets need and runs every private slot,
// calling init before each one and cleanup after it.
QTEST_MAIN(FormViewsTest)
#include "formviews_test.moc"
