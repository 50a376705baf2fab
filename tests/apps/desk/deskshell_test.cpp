/*
 * A Qt Test suite that drives the desktop shell end to end. Each test builds a fresh on-disk
 * profile in a temporary directory, registers scripted add-ins in a component registry, starts the
 * shell and then works its explorer windows, contact forms, ribbon or command bars and main dialog
 * through widgets looked up by object name. init points the process-wide settings at a per-test
 * store and the dialogs at a scripted service that records message requests and replays answers;
 * cleanup undoes this after the shell is gone. A shared string log collects add-in callbacks and
 * the shell's quit, so tests can assert on the order of calls. Timers answer modal questions from
 * inside their event loops, which would otherwise block the calls that raise them.
 */
#include "testaddin.h"

#include "apps/quillmend-desk/contactform.h"
#include "apps/quillmend-desk/deskscreenshot.h"
#include "apps/quillmend-desk/deskshell.h"
#include "apps/quillmend-desk/explorerwindow.h"
#include "apps/quillmend-desk/passworddialog.h"
#include "apps/quillmend-desk/ribbonbar.h"
#include "apps/quillmend-desk/unsavededitsquestion.h"
#include "core/addinsession.h"
#include "core/componentregistry.h"
#include "core/dialogservice.h"
#include "core/dialogstate.h"
#include "core/filelocations.h"
#include "core/fileversion.h"
#include "core/host/commandbars.h"
#include "core/host/contactitem.h"
#include "core/host/explorer.h"
#include "core/host/folder.h"
#include "core/host/inspector.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "core/processwide.h"
#include "core/registry.h"
#include "core/registryfile.h"
#include "core/securesessionholder.h"
#include "core/settings.h"
#include "store/profilelock.h"
#include "store/storeapplication.h"
#include "store/storesession.h"
#include "ui/models/changedialog.h"
#include "ui/views/changedialogview.h"
#include "ui/views/desktopforms.h"
#include "ui/views/qtdialogservice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "../../support/shownwidgettext.h"
#include <QTreeWidget>

using namespace quillmend;
using namespace quillmend::desk;
using namespace Qt::StringLiterals;

namespace {

// Root element shared by every ribbon definition in these tests: it declares the schema namespace
// and the x prefix that the idQ attributes below resolve against.
const QString Head =
    uR"(<customUI xmlns="http://schemas.microsoft.com/office/2006/01/customui" xmlns:x="OrvelTools">)"_s;

// Builds a definition with one tab qualified through idQ, so that several add-ins naming the same
// idQ add to a single tab. %1 is the tab to insert before, %2 is used for both the group's id and
// its label, and %3 for the button's id. The label is "Label <id>" and the tag is "T<id>". For
// example, ButtonA gives the label "Label ButtonA" and the tag "TButtonA", which the log line "A
// action ButtonA TButtonA" checks later.
QString sharedTab(const QString &insertBefore, const QString &group, const QString &button)
{
    // The adjacent raw literals join into one string before the _s suffix applies, so arg fills
    // the placeholders of the whole ribbon part. Head is prepended afterwards and contains no
    // placeholders.
    return Head +
           uR"(<ribbon><tabs><tab insertBeforeMso="%1" idQ="x:OrvelTools.Tab" label="Orvel-Tools" visible="true">)"
           uR"(<group id="%2" label="%2" visible="true">)"
           uR"(<button id="%3" label="Label %3" tag="T%3" getImage="GetPicture" size="large" onAction="OnButton" />)"
           uR"(</group></tab></tabs></ribbon></customUI>)"_s.arg(insertBefore, group, button);
}

// Looks a widget up by object name anywhere below root. It returns null for a null root or for no
// match, and in that case it first prints a warning naming the object, so a failing lookup leaves
// the missing name in the test output.
template<class W> W *child(QObject *root, const QString &name)
{
    W *widget = root ? root->findChild<W *>(name) : nullptr;
    if (!widget)
        qWarning("no %s", qPrintable(name));
    return widget;
}

// Collects tab texts in index order. The ribbon tests pass a RibbonBar here as well and compare
// the result with lists such as Home, shared tab, Add-ins.
QStringList tabLabels(const QTabWidget &tabs)
{
    QStringList labels;
    for (int i = 0; i < tabs.count(); ++i)
        labels.append(tabs.tabText(i));
    return labels;
}

// Reads one column of the top-level rows only, in display order. The tests use column 0 for the
// full name, 1 for File as, 2 for the company and 3 for the e-mail address.
QStringList rowsOf(const QTreeWidget &list, int column)
{
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        rows.append(list.topLevelItem(i)->text(column));
    return rows;
}

// Searches recursively, so nested folders such as Family under Contacts are found. It gives the
// first exact match, or null when nothing matches.
QTreeWidgetItem *findRow(const QTreeWidget &tree, const QString &text)
{
    const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Answers the unsaved-edits questions that come up while it lives, with one of the
// question's buttons (by object name) or with Escape, and keeps their texts.
class QuestionAnswerer final : public QObject
{
public:
    // The timer starts at once and fires every 5 ms while the object lives. A modal question runs
    // its own event loop, so the timer still fires while the call that raised the question is
    // blocked.
    explicit QuestionAnswerer(QString answer)
        : mAnswer(std::move(answer))
    {
        QObject::connect(&mTimer, &QTimer::timeout, this, [this] { answerOpenQuestion(); });
        mTimer.start(5);
    }

    // Texts of the questions answered so far, in order. The list stays empty when no question
    // appeared.
    [[nodiscard]] const QStringList &asked() const { return mAsked; }

private:
    // Scans the top-level widgets for the one visible message box carrying the unsaved-edits
    // object name. It records the box's text and then answers it. It returns after the first
    // match, so each tick answers at most one question. When the answer names no button the box
    // has, nothing is clicked, the box stays open, and the next tick records its text again.
    void answerOpenQuestion()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(window);
            if (!box || !box->isVisible() || box->objectName() != UnsavedEditsQuestion::ObjectName)
                continue;
            mAsked.append(box->text());
            if (mAnswer == u"Escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else if (auto *button = box->findChild<QAbstractButton *>(mAnswer))
                button->click();
            return;
        }
    }

    // Either the object name of a button in the question, such as ButtonSave, ButtonDiscard or
    // ButtonCancel, or the literal "Escape", which presses the key instead.
    QString mAnswer;
    QTimer mTimer;
    QStringList mAsked;
};

} // namespace

// Each private slot below is one test. Qt Test calls init before it and cleanup after it, so every
// test starts with a new settings file, dialog service, registry, log and profile directory.
class DeskShellTest : public QObject
{
    Q_OBJECT

private:
    // Lies inside the temporary directory that lives as long as the test object. init deletes it
    // before each test, so createProfile always starts from an empty directory.
    QString profileDir() const { return mDir.filePath(u"profile"_s); }

    // A profile of the given host version: the default store with two contacts in Contacts
    // and one in its subfolder Family, and the add-in list given.
    void createProfile(const QString &version, const QList<store::AddInEntry> &addIns,
                       int languageId = 1033, const QString &categoryMasterList = QString())
    {
        // Only the version text and the language are set from the arguments. The store name is
        // given only for 1033, which the data rows label English.
        store::StoreSession::CreateOptions options;
        options.versionText = version;
        options.languageId = languageId;
        // The German host names its folders itself.
        if (languageId == 1033)
            options.storeName = u"Personal Folders"_s;
        // Creates the store and profile on disk. On failure the error's description becomes the
        // QVERIFY2 message and createProfile returns early.
        auto created = store::StoreSession::create(profileDir(), options);
        QVERIFY2(created.ok(), qPrintable(created ? QString() : created.error().description));
        auto session = *created;
        // Contacts is filled before Family is created under it. The list tests expect the contacts
        // in the order they are added here.
        auto contacts = session->GetDefaultFolder(host::DefaultFolder::Contacts).value();
        // Adds and saves one contact with a derived e-mail address and File as. A failing QVERIFY
        // here returns from the lambda only; Qt Test still records the failure.
        const auto add = [](const host::FolderPtr &folder, const QString &first,
                            const QString &last, const QString &company) {
            auto contact = std::dynamic_pointer_cast<host::ContactItem>(
                folder->Items().value()->Add().value());
            QVERIFY(contact->setFirstName(first).ok());
            QVERIFY(contact->setLastName(last).ok());
            QVERIFY(contact->setCompanyName(company).ok());
            QVERIFY(contact->setEmail1Address(first.toLower() + u"@example.org"_s).ok());
            // File as is "Last, First", the form that the main dialog's run writes. A contact
            // saved this way is left alone by a run, unlike the odd one added later.
            QVERIFY(contact->setFileAs(last + u", "_s + first).ok());
            QVERIFY(contact->Save().ok());
        };
        add(contacts, u"Hans"_s, u"Müller"_s, u"Müller GmbH"_s);
        add(contacts, u"Erika"_s, u"Mustermann"_s, QString());
        auto family =
            contacts->Folders().value()->Add(u"Family"_s, host::ItemType::Contact).value();
        add(family, u"Anna"_s, u"Schmidt"_s, QString());
        // The add-in list and the category master list are written into the profile file.
        // DeskShell::start reads them from there.
        store::Profile profile = session->profile();
        profile.addIns = addIns;
        profile.categoryMasterList = categoryMasterList;
        QVERIFY(profile.save().ok());
    }

    // The factory hands back the same instance on every request. This lets a test set its ribbon
    // XML, picture and callbacks before start, and read what happened afterwards. The add-in
    // writes into the current log.
    std::shared_ptr<testing::TestAddIn> registerAddIn(const QString &progId, const QString &name)
    {
        auto addIn = std::make_shared<testing::TestAddIn>(name, mLog);
        mRegistry.registerComponent<addin::ComAddInObject>(progId, [addIn] { return addIn; });
        return addIn;
    }

    // Builds the options every test uses. Desktop services stay off, and quit only appends "quit"
    // to the log, so shutdown can be asserted without ending the application. On failure it prints
    // the error and returns null, which the callers' QVERIFY(mShell) catches.
    std::unique_ptr<DeskShell> start()
    {
        DeskOptions options;
        options.profileDirectory = profileDir();
        options.addInRegistry = &mRegistry;
        options.installDesktopServices = false;
        options.quit = [this] { mLog->append(u"quit"_s); };
        auto shell = DeskShell::start(options);
        if (!shell) {
            qWarning("%s", qPrintable(shell.error().description));
            return nullptr;
        }
        return std::move(*shell);
    }

    // The display name is "<progId> add-in", the text that the error messages are checked for.
    // loadBehavior defaults to 3; the lifecycle test uses 2 for an add-in that is never connected
    // at start.
    static store::AddInEntry entry(const QString &progId, int loadBehavior = 3)
    {
        return {progId, progId + u" add-in"_s, u"for the tests"_s, loadBehavior};
    }

    // Reads only the service installed in init. Tests that install another scripted service with
    // Dialogs::set read that service's requests directly.
    [[nodiscard]] QStringList messages() const
    {
        QStringList texts;
        for (const MessageRequest &request : mDialogs->requests())
            texts.append(request.text);
        return texts;
    }

    host::ExplorerPtr activeExplorer() const
    {
        // Goes through the host object model rather than the widgets, so the tests can check what
        // the windows report to add-ins.
        return mShell->application()->ActiveExplorer().value();
    }

    // Peter Schneider with a File as that a run composes anew; null when it cannot be saved.
    host::ContactItemPtr addContactWithOddFileAs() const
    {
        auto contacts = mShell->session()->GetDefaultFolder(host::DefaultFolder::Contacts).value();
        auto odd =
            std::dynamic_pointer_cast<host::ContactItem>(contacts->Items().value()->Add().value());
        // The && chain stops at the first failing step, which leaves the function returning null.
        // "zz odd" does not follow the "Last, First" form, so a run of the main dialog rewrites it
        // to "Schneider, Peter".
        const bool saved = odd->setFirstName(u"Peter"_s).ok() &&
                           odd->setLastName(u"Schneider"_s).ok() &&
                           odd->setFileAs(u"zz odd"_s).ok() && odd->Save().ok();
        return saved ? odd : nullptr;
    }

    // Reloads the item by its entry ID from the session, so the value is what the store holds
    // rather than what the caller's item object remembers.
    QString storedFileAs(const host::ContactItemPtr &contact) const
    {
        return std::dynamic_pointer_cast<host::ContactItem>(
                   mShell->session()->GetItemFromID(contact->EntryID().value()).value())
            ->FileAs()
            .value();
    }

    // Created once for the test object. Every test's profile and settings file live under it, and
    // it is removed when the test object is destroyed.
    QTemporaryDir mDir;
    // Replaced by init for each test and installed through Settings::useStore.
    std::shared_ptr<SettingsStore> mStore;
    // Records every message request and hands out scripted answers and category choices.
    // Dialogs::set makes it the process-wide dialog service.
    std::shared_ptr<ScriptedDialogService> mDialogs;
    // Reassigned in init, so factories registered by one test are gone in the next. start passes
    // its address to the shell.
    ComponentRegistry mRegistry;
    // A new list per test. Add-ins made in earlier tests keep their own pointer to the old list.
    std::shared_ptr<QStringList> mLog;
    std::unique_ptr<DeskShell> mShell;

private Q_SLOTS:
    void init()
    {
        QVERIFY(mDir.isValid());
        QDir(profileDir()).removeRecursively();
        // The settings file is named after the running test function. For example,
        // showsTheFoldersAndContactsOfTheProfile writes
        // "settings-showsTheFoldersAndContactsOfTheProfile.conf", so no test reads another's
        // settings.
        mStore = std::make_shared<SettingsStore>(
            mDir.filePath(u"Orvel-Tools/settings-"_s +
                          QString::fromLatin1(QTest::currentTestFunction()) + u".conf"_s));
        Settings::useStore(mStore);
        mDialogs = std::make_shared<ScriptedDialogService>();
        Dialogs::set(mDialogs);
        // Fixes the session's language before the shell starts. The English question texts and
        // labels the tests expect depend on it.
        ProcessWide::session().setLanguage(u"English"_s);
        mRegistry = ComponentRegistry();
        mLog = std::make_shared<QStringList>();
    }

    void cleanup()
    {
        // The shell is destroyed while the scripted dialogs and the settings store are still
        // installed, so anything its teardown asks or saves still reaches them. Only after that
        // are both unhooked.
        SecureSessionHolder::release();
        mShell.reset();
        Dialogs::set(nullptr);
        Settings::useStore(nullptr);
    }

    // Checks the first window against the profile that createProfile wrote: the store root and
    // both contact folders plus Calendar in the tree, and Contacts current. The list rows show the
    // two contacts of Contacts only. The second contact has no company, so column 2 holds an empty
    // string for it.
    void showsTheFoldersAndContactsOfTheProfile()
    {
        createProfile(u"15.0.0.0"_s, {});
        mShell = start();
        QVERIFY(mShell);
        QCOMPARE(mShell->windows().size(), 1);
        ExplorerWindow *window = mShell->windows().first();
        auto *tree = child<QTreeWidget>(window, u"FolderTree"_s);
        for (const QString &folder :
             {u"Personal Folders"_s, u"Contacts"_s, u"Family"_s, u"Calendar"_s})
            QVERIFY2(findRow(*tree, folder), qPrintable(folder));
        QCOMPARE(tree->currentItem()->text(0), u"Contacts"_s);
        auto *list = child<QTreeWidget>(window, u"ContactList"_s);
        QCOMPARE(rowsOf(*list, 0), (QStringList{u"Hans Müller"_s, u"Erika Mustermann"_s}));
        QCOMPARE(rowsOf(*list, 2), (QStringList{u"Müller GmbH"_s, u""_s}));
        QCOMPARE(rowsOf(*list, 3), (QStringList{u"hans@example.org"_s, u"erika@example.org"_s}));
        QCOMPARE(rowsOf(*list, 1), (QStringList{u"Müller, Hans"_s, u"Mustermann, Erika"_s}));
        QCOMPARE(window->windowTitle(), u"Contacts - Quillmend Desk"_s);
    }

    // Ticking rows in the widget has to show up in the explorer's Selection. Item(2) is the second
    // selected contact, so Item counts from 1.
    void folderAndSelectionReachTheActiveExplorer()
    {
        createProfile(u"15.0.0.0"_s, {});
        mShell = start();
        QVERIFY(mShell);
        ExplorerWindow *window = mShell->windows().first();
        auto *list = child<QTreeWidget>(window, u"ContactList"_s);
        list->topLevelItem(0)->setSelected(true);
        list->topLevelItem(1)->setSelected(true);
        auto selection = activeExplorer()->Selection().value();
        QCOMPARE(selection->Count(), 2);
        auto second = std::dynamic_pointer_cast<host::ContactItem>(selection->Item(2).value());
        QCOMPARE(second->LastName().value(), u"Mustermann"_s);

        auto *tree = child<QTreeWidget>(window, u"FolderTree"_s);
        tree->setCurrentItem(findRow(*tree, u"Family"_s));
        QCOMPARE(activeExplorer()->CurrentFolder().value()->Name().value(), u"Family"_s);
        QCOMPARE(rowsOf(*list, 0), QStringList{u"Anna Schmidt"_s});
        // The rows of the folder left behind are no longer selected.
        QCOMPARE(activeExplorer()->Selection().value()->Count(), 0);
        // The list still has focus handling after the folder switch. A Down key on the one
        // remaining row selects it, which the explorer reports as a count of 1.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(activeExplorer()->Selection().value()->Count(), 1);
    }

    // The handlers are held in locals for the whole test. NewExplorer is connected before the
    // second window opens, so its event is the first one recorded.
    void windowsRaiseTheHostsExplorerEvents()
    {
        createProfile(u"15.0.0.0"_s, {});
        mShell = start();
        QVERIFY(mShell);
        auto explorers = mShell->application()->Explorers();
        QStringList events;
        auto opened = explorers->NewExplorer().connect(
            [&](const host::ExplorerPtr &) { events.append(u"NewExplorer"_s); });
        ExplorerWindow *first = mShell->windows().first();
        auto firstActivated =
            first->explorer()->ActivateEvent().connect([&] { events.append(u"Activate first"_s); });
        auto firstClosed =
            first->explorer()->CloseEvent().connect([&] { events.append(u"Close first"_s); });

        child<QAction>(first, u"ActionNewWindow"_s)->trigger();
        QCOMPARE(explorers->Count(), 2);
        QCOMPARE(mShell->windows().size(), 2);
        ExplorerWindow *second = mShell->windows().at(1);
        // Activation on the offscreen platform arrives through the event loop. The wait makes sure
        // ActiveExplorer has followed the new window before the comparison.
        QVERIFY(QTest::qWaitForWindowActive(second));
        QCOMPARE(activeExplorer(), second->explorer());
        QCOMPARE(second->windowTitle(), u"Contacts - Quillmend Desk"_s);

        first->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(first));
        QCOMPARE(activeExplorer(), first->explorer());
        QVERIFY(events.contains(u"Activate first"_s));

        // While a second window remains, closing the first only closes its explorer. The active
        // explorer falls back to the other window, and quit is not logged.
        QVERIFY(first->close());
        QCOMPARE(explorers->Count(), 1);
        QCOMPARE(activeExplorer(), second->explorer());
        QVERIFY(!mShell->hasShutDown());
        QVERIFY(!mLog->contains(u"quit"_s));
        QCOMPARE(events.first(), u"NewExplorer"_s);
        QCOMPARE(events.last(), u"Close first"_s);

        // Closing the last window shuts the shell down and calls the quit callback, which appends
        // "quit" as the last log entry.
        QVERIFY(second->close());
        QCOMPARE(explorers->Count(), 0);
        QVERIFY(mShell->hasShutDown());
        QCOMPARE(mLog->last(), u"quit"_s);
    }

    // Return on the current row opens that contact in a form, which raises NewInspector once. The
    // form exposes the host item and its inspector.
    void formSavesTheContactAndRaisesWrite()
    {
        createProfile(u"15.0.0.0"_s, {});
        mShell = start();
        QVERIFY(mShell);
        QStringList inspectors;
        auto opened = mShell->application()->Inspectors()->NewInspector().connect(
            [&](const host::InspectorPtr &) { inspectors.append(u"NewInspector"_s); });
        ExplorerWindow *window = mShell->windows().first();
        auto *list = child<QTreeWidget>(window, u"ContactList"_s);
        list->setCurrentItem(list->topLevelItem(1));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(inspectors, QStringList{u"NewInspector"_s});
        QCOMPARE(mShell->contactForms().size(), 1);
        ContactForm *form = mShell->contactForms().first();
        auto contact = std::dynamic_pointer_cast<host::ContactItem>(form->item());
        QVERIFY(contact);
        QCOMPARE(child<QLineEdit>(form, u"LastName"_s)->text(), u"Mustermann"_s);
        int writes = 0;
        // The handler takes a bool by reference, matching the signature of the item's Write event.
        // It only counts calls.
        auto write = contact->Write().connect([&](bool &) { ++writes; });

        // Setting the line edits directly is enough for Save to pick the values up. The stored
        // last name is then read back through the session.
        child<QLineEdit>(form, u"LastName"_s)->setText(u"Musterfrau"_s);
        child<QLineEdit>(form, u"Title"_s)->setText(u"Dr."_s);
        QTest::mouseClick(child<QPushButton>(form, u"ButtonSave"_s), Qt::LeftButton);
        QCOMPARE(writes, 1);
        // The host composed the full name again; the form and the list show it.
        QCOMPARE(child<QLineEdit>(form, u"FullName"_s)->text(), u"Dr. Erika Musterfrau"_s);
        QCOMPARE(rowsOf(*list, 0).at(1), u"Dr. Erika Musterfrau"_s);
        const QString id = contact->EntryID().value();
        auto stored = std::dynamic_pointer_cast<host::ContactItem>(
            mShell->session()->GetItemFromID(id).value());
        QCOMPARE(stored->LastName().value(), u"Musterfrau"_s);

        // Saving with nothing typed still saves (and raises Write) once more.
        QTest::mouseClick(child<QPushButton>(form, u"ButtonSave"_s), Qt::LeftButton);
        QCOMPARE(writes, 2);

        // ButtonClose closes the form's inspector, so the CloseEvent fires once and no inspector
        // is left.
        int closes = 0;
        auto closed = form->inspector()->CloseEvent().connect([&] { ++closes; });
        QTest::mouseClick(child<QPushButton>(form, u"ButtonClose"_s), Qt::LeftButton);
        QCOMPARE(closes, 1);
        QCOMPARE(mShell->application()->Inspectors()->Count(), 0);
    }

    // Opens Erika Mustermann's form and types a new last name unless the text is empty.
    ContactForm *openFormAndType(const QString &lastName)
    {
        // Always opens the second row of the first window's list. It returns null unless exactly
        // one form is open afterwards, so callers must have no form open before calling it.
        auto *list = child<QTreeWidget>(mShell->windows().first(), u"ContactList"_s);
        list->setCurrentItem(list->topLevelItem(1));
        QTest::keyClick(list, Qt::Key_Return);
        if (mShell->contactForms().size() != 1)
            return nullptr;
        ContactForm *form = mShell->contactForms().first();
        // An empty text leaves the field untouched, so the form starts with no unsaved edits.
        if (!lastName.isEmpty())
            child<QLineEdit>(form, u"LastName"_s)->setText(lastName);
        return form;
    }

    // Reads the last name from the store through the session, not from the form, so it shows
    // whether a save actually happened.
    QString storedLastName(const host::ItemPtr &item) const
    {
        return std::dynamic_pointer_cast<host::ContactItem>(
                   mShell->session()->GetItemFromID(item->EntryID().value()).value())
            ->LastName()
            .value();
    }

    // typed is the last name put into the form, and answer is the QuestionAnswerer's answer. asked
    // says whether a question must appear, staysOpen whether close is refused, and stored is the
    // last name expected in the store afterwards. The last two rows show that typing back the
    // stored text counts as no edit, so the form compares the field with the stored value rather
    // than counting keystrokes.
    void closingAFormWithUnsavedEditsAsks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("save") << u"Musterfrau"_s << u"ButtonSave"_s << true << false
                              << u"Musterfrau"_s;
        QTest::newRow("don't save")
            << u"Musterfrau"_s << u"ButtonDiscard"_s << true << false << u"Mustermann"_s;
        QTest::newRow("cancel") << u"Musterfrau"_s << u"ButtonCancel"_s << true << true
                                << u"Mustermann"_s;
        QTest::newRow("escape cancels")
            << u"Musterfrau"_s << u"Escape"_s << true << true << u"Mustermann"_s;
        QTest::newRow("nothing typed")
            << QString() << u"ButtonCancel"_s << false << false << u"Mustermann"_s;
        QTest::newRow("typed back to the stored text")
            << u"Mustermann"_s << u"ButtonCancel"_s << false << false << u"Mustermann"_s;
    }

    void closingAFormWithUnsavedEditsAsks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(bool, staysOpen);
        QFETCH(QString, stored);
        createProfile(u"15.0.0.0"_s, {});
        mShell = start();
        QVERIFY(mShell);
        ContactForm *form = openFormAndType(typed);
        QVERIFY(form);
        const host::ItemPtr item = form->item();
        // The answerer must exist before close, because close blocks inside the modal question
        // until the answerer's timer clicks a button there.
        QuestionAnswerer answerer(answer);
        // close returns false exactly when the question is cancelled, by a click or by Escape. In
        // that case the form and its inspector remain.
        QCOMPARE(form->close(), !staysOpen);
        QCOMPARE(answerer.asked(),
                 asked ? QStringList{u"The contact \"Erika Mustermann\" has changes that are not "
                                     u"saved."_s}
                       : QStringList{});
        QCOMPARE(storedLastName(item), stored);
        QCOMPARE(mShell->application()->Inspectors()->Count(), staysOpen ? 1 : 0);
        if (staysOpen) {
            // Nothing typed is lost, and the next close asks again.
            QVERIFY(form->isVisible());
            QCOMPARE(child<QLineEdit>(form, u"LastName"_s)->text(), typed);
            QVERIFY(form->hasUnsavedEdits());
        }
    }

    // Only cancel keeps the shell running. Save and discard both let the last window close and the
    // shell shut down, and they differ only in what the store holds.
    void closingTheLastWindowAsksAboutTheFormsEdits_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("shutsDown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("save") << u"ButtonSave"_s << true << u"Musterfrau"_s;
        QTest::newRow("don't save") << u"ButtonDiscard"_s << true << u"Mustermann"_s;
        QTest::newRow("cancel") << u"ButtonCancel"_s << false << u"Mustermann"_s;
    }

    void closingTheLastWindowAsksAboutTheFormsEdits()
    {
        QFETCH(QString, answer);
        QFETCH(bool, shutsDown);
        QFETCH(QString, stored);
        createProfile(u"15.0.0.0"_s, {});
        mShell = start();
        QVERIFY(mShell);
        ContactForm *form = openFormAndType(u"Musterfrau"_s);
        QVERIFY(form);
        const host::ItemPtr item = form->item();
        ExplorerWindow *first = mShell->windows().first();
        // A second window is opened so the test can show that closing a window other than the last
        // one leaves the open form alone.
        child<QAction>(first, u"ActionNewWindow"_s)->trigger();
        QCOMPARE(mShell->windows().size(), 2);

        QuestionAnswerer answerer(answer);
        // Another main window stays: the form stays with it, unasked.
        QVERIFY(mShell->windows().at(1)->close());
        QVERIFY(answerer.asked().isEmpty());
        // Closing the last window brings up the form's question exactly once. Its answer decides
        // whether the window closes, the shell shuts down and quit is logged.
        QCOMPARE(first->close(), shutsDown);
        QCOMPARE(answerer.asked().size(), 1);
        QCOMPARE(mShell->hasShutDown(), shutsDown);
        QCOMPARE(mLog->contains(u"quit"_s), shutsDown);
        QCOMPARE(storedLastName(item), stored);
        QCOMPARE(mShell->application()->Explorers()->Count(), shutsDown ? 0 : 1);
        QCOMPARE(mShell->application()->Inspectors()->Count(), shutsDown ? 0 : 1);
        if (!shutsDown)
            QCOMPARE(child<QLineEdit>(form, u"LastName"_s)->text(), u"Musterfrau"_s);
    }

    void hostSpeaksTheProfilesLanguage_data()
    {
        QTest::addColumn<int>("languageId");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("bars");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("formTitle");
        QTest::addColumn<QString>("question");
        const QString english =
            u"The contact \"Erika Mustermann\" has changes that are not saved."_s;
        const QString german = u"Der Kontakt „Erika Mustermann“ hat Änderungen, die nicht "
                               u"gespeichert sind."_s;
        QTest::newRow("English, ribbon")
            << 1033 << u"15.0.0.0"_s << QStringList{u"Home"_s, u"Add-ins"_s}
            << QStringList{u"Full name"_s, u"File as"_s, u"Company"_s, u"E-mail"_s}
            << u"Erika Mustermann - Contact"_s << english;
        QTest::newRow("German, ribbon")
            << 1031 << u"15.0.0.0"_s << QStringList{u"Start"_s, u"Add-Ins"_s}
            << QStringList{u"Vollständiger Name"_s, u"Speichern unter"_s, u"Firma"_s, u"E-Mail"_s}
            << u"Erika Mustermann - Kontakt"_s << german;
        QTest::newRow("German, menus")
            << 1031 << u"11.0.0.0"_s
            << QStringList{u"&Datei"_s,  u"&Bearbeiten"_s, u"&Ansicht"_s, u"&Wechseln zu"_s,
                           u"E&xtras"_s, u"A&ktionen"_s,   u"&Hilfe"_s}
            << QStringList{u"Vollständiger Name"_s, u"Speichern unter"_s, u"Firma"_s, u"E-Mail"_s}
            << u"Erika Mustermann - Kontakt"_s << german;
    }

    // Every text a user reads in the windows: titles, labels, buttons, actions, tabs, headers.
    static QStringList shownTexts(const QList<QWidget *> &windows)
    {
        // Collects texts from the window and from every descendant of the listed kinds. Tab labels
        // are taken from every QTabWidget, which by the ribbon tests includes the ribbon bar.
        QStringList texts;
        for (QWidget *window : windows) {
            texts.append(window->windowTitle());
            for (const QLabel *label : window->findChildren<QLabel *>())
                texts.append(label->text());
            for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
                texts.append(button->text());
            for (const QAction *action : window->findChildren<QAction *>())
                texts.append(action->text());
            for (const QTabWidget *tabs : window->findChildren<QTabWidget *>())
                texts.append(tabLabels(*tabs));
            // Each column's header text is taken, including empty ones. The contact list
            // contributes its four column names this way.
            for (const QTreeWidget *tree : window->findChildren<QTreeWidget *>()) {
                for (int i = 0; i < tree->columnCount(); ++i)
                    texts.append(tree->headerItem()->text(i));
            }
        }
        return texts;
    }

    // A contact's name and a server's answer are text: as HTML a name could draw a heading or
    // hand a link to the desktop at a click.
    void contactAndServerTextInTheDesksBoxesShowsAsText()
    {
        using testsupport::shownText;
        const QString name = u"<h1>Big</h1><a href=\"https://example.org/\">Erika</a>"_s;
        QString asked;
        // The timer is local, and it is also the lambda's connection context, so the connection
        // ends when the timer is destroyed at the end of the function.
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, &answerer, [&asked] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(window);
                if (!box || !box->isVisible() ||
                    box->objectName() != UnsavedEditsQuestion::ObjectName)
                    continue;
                // The text is read from the message box's own label, looked up by the object name
                // that QMessageBox gives it. Cancel is then clicked. Unlike QuestionAnswerer, the
                // loop goes on over the remaining windows.
                asked = shownText(*child<QLabel>(box, u"qt_msgbox_label"_s));
                box->button(QMessageBox::Cancel)->click();
            }
        });
        answerer.start(5);
        // The question is raised with no parent window. It returns only once the timer has clicked
        // Cancel, and the answer has to map to Cancel.
        QCOMPARE(UnsavedEditsQuestion::ask(nullptr, name), UnsavedEditsAnswer::Cancel);
        answerer.stop();
        // The expected text holds the markup unchanged, so the label must show the name as literal
        // characters and not render a heading or link.
        QCOMPARE(asked, u"The contact \""_s + name + u"\" has changes that are not saved."_s);

        // The user, URL and problem each carry markup. The account label must contain the name and
        // the URL literally, and the problem label must equal the problem string.
        PasswordRequest request;
        request.user = name;
        request.url = u"https://dav.example.org/<b>books</b>/"_s;
        request.problem = u"<img src=\"file:///etc/hostname\">Login refused"_s;
        PasswordDialog dialog(request);
        const QString account = shownText(*child<QLabel>(&dialog, u"LabelAccount"_s));
        QVERIFY2(account.contains(name) && account.contains(request.url), qPrintable(account));
        QCOMPARE(shownText(*child<QLabel>(&dialog, u"LabelProblem"_s)), request.problem);
    }

    void hostSpeaksTheProfilesLanguage()
    {
        QFETCH(int, languageId);
        QFETCH(QString, version);
        QFETCH(QStringList, bars);
        QFETCH(QStringList, columns);
        QFETCH(QString, formTitle);
        QFETCH(QString, question);
        createProfile(version, {}, languageId);
        mShell = start();
        QVERIFY(mShell);
        ExplorerWindow *window = mShell->windows().first();
        // From 14.0 on the window carries a ribbon and its tab labels are compared. Otherwise the
        // menu bar titles are compared, with their & accelerator markers included.
        if (auto *ribbon = window->findChild<RibbonBar *>()) {
            QCOMPARE(tabLabels(*ribbon), bars);
        } else {
            QStringList menus;
            for (QAction *action : window->menuBar()->actions())
                menus.append(action->text());
            QCOMPARE(menus, bars);
        }
        auto *list = child<QTreeWidget>(window, u"ContactList"_s);
        QStringList headers;
        for (int i = 0; i < list->columnCount(); ++i)
            headers.append(list->headerItem()->text(i));
        QCOMPARE(headers, columns);
        ContactForm *form = openFormAndType(u"Musterfrau"_s);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), formTitle);
        {
            QuestionAnswerer answerer(u"ButtonCancel"_s);
            QVERIFY(!form->close());
            QCOMPARE(answerer.asked(), QStringList{question});
        }
        if (languageId != 1031)
            return;
        // No English word of the host is left in the German windows ("Add-Ins" is German).
        const QSet<QString> english{
            u"Folders"_s, u"Full"_s,   u"name"_s,    u"File"_s,     u"as"_s,       u"Company"_s,
            u"mail"_s,    u"New"_s,    u"contact"_s, u"window"_s,   u"Home"_s,     u"First"_s,
            u"Last"_s,    u"Middle"_s, u"Title"_s,   u"Suffix"_s,   u"Display"_s,  u"Categories"_s,
            u"Save"_s,    u"Close"_s,  u"Contact"_s, u"Untitled"_s, u"Edit"_s,     u"View"_s,
            u"Go"_s,      u"Tools"_s,  u"Actions"_s, u"Help"_s,     u"Contacts"_s, u"Calendar"_s};
        const QStringList texts = shownTexts({window, form});
        for (const QString &text : texts) {
            // & is removed first, so an accelerator marker such as the one in "&Datei" does not
            // split a word or hide an English one.
            const QString plain = QString(text).remove(u'&');
            for (const QString &word :
                 plain.split(QRegularExpression(u"\\W+"_s), Qt::SkipEmptyParts))
                QVERIFY2(!english.contains(word), qPrintable(text));
        }
    }

    void formIsUsableFromTheKeyboard()
    {
        createProfile(u"15.0.0.0"_s, {});
        mShell = start();
        QVERIFY(mShell);
        ContactForm *form = openFormAndType(QString());
        QVERIFY(form);
        const host::ItemPtr item = form->item();
        QVERIFY(QTest::qWaitForWindowActive(form));
        // Gives the focus widget's object name, or an empty string when nothing has focus, so a
        // lost focus shows up as an empty entry in the comparison.
        const auto focused = [] {
            return QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                               : QString();
        };

        // Tab goes down the fields, past the categories' button, then along the buttons as
        // they are laid out.
        auto *save = child<QPushButton>(form, u"ButtonSave"_s);
        auto *close = child<QPushButton>(form, u"ButtonClose"_s);
        // Compares the two buttons' x positions within the form, so the expected order follows the
        // layout the platform chose for Save and Close.
        const bool saveFirst = save->mapTo(form, QPoint()).x() < close->mapTo(form, QPoint()).x();
        QStringList expected;
        // The expected order starts with the object names of ContactForm::fields() in their listed
        // order. The loop below starts from Title, so that list has to begin with Title.
        for (const ContactForm::Field &field : ContactForm::fields())
            expected.append(field.property.toString());
        expected.append(u"ButtonCategories"_s);
        expected.append(saveFirst ? u"ButtonSave"_s : u"ButtonClose"_s);
        expected.append(saveFirst ? u"ButtonClose"_s : u"ButtonSave"_s);
        child<QLineEdit>(form, u"Title"_s)->setFocus();
        QStringList visited;
        // The focus is recorded before each Tab, so the first entry is the start field and the
        // loop makes exactly as many records as expected entries.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            visited.append(focused());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);

        // Each label's accelerator reaches its field.
        const QList<std::pair<Qt::Key, QString>> accelerators{
            {Qt::Key_T, u"Title"_s},         {Qt::Key_F, u"FirstName"_s},
            {Qt::Key_M, u"MiddleName"_s},    {Qt::Key_L, u"LastName"_s},
            {Qt::Key_I, u"Suffix"_s},        {Qt::Key_U, u"FullName"_s},
            {Qt::Key_P, u"CompanyName"_s},   {Qt::Key_A, u"FileAs"_s},
            {Qt::Key_E, u"Email1Address"_s}, {Qt::Key_D, u"Email1DisplayName"_s},
            {Qt::Key_G, u"Categories"_s}};
        for (const auto &[key, field] : accelerators) {
            QTest::keyClick(form, key, Qt::AltModifier);
            QCOMPARE(focused(), field);
        }

        // Alt+S saves what was typed; Escape then closes without a question.
        QTest::keyClick(form, Qt::Key_L, Qt::AltModifier);
        // The field is cleared through its "text" property, so the typed keys replace the old name
        // rather than append to it.
        QApplication::focusWidget()->setProperty("text", QString());
        QTest::keyClicks(QApplication::focusWidget(), u"Musterfrau"_s);
        // A button's accelerator clicks it the way a pressed key looks: a moment later.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        // QTRY_COMPARE polls the store until the delayed click of the button's accelerator has
        // saved the name, or until the timeout.
        QTRY_COMPARE(storedLastName(item), u"Musterfrau"_s);
        // After the save the form has nothing unsaved, so Escape closes it without asking and the
        // recorded list stays empty.
        QuestionAnswerer answerer(u"ButtonCancel"_s);
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(answerer.asked().isEmpty());
        QCOMPARE(mShell->application()->Inspectors()->Count(), 0);
    }

    void escapeOnAFormWithEditsAsksLikeTheCloseBox()
    {
        createProfile(u"15.0.0.0"_s, {});
        mShell = start();
        QVERIFY(mShell);
        ContactForm *form = openFormAndType(u"Musterfrau"_s);
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        {
            QuestionAnswerer answerer(u"ButtonCancel"_s);
            QTest::keyClick(form, Qt::Key_Escape);
            QCOMPARE(answerer.asked().size(), 1);
            QVERIFY(form->isVisible());
        }
        // Once the question has gone, the offscreen platform leaves no window active; the user
        // comes back to the form.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QuestionAnswerer answerer(u"ButtonDiscard"_s);
        QTest::keyClick(form, Qt::Key_Escape);
        QCOMPARE(answerer.asked().size(), 1);
        QCOMPARE(mShell->application()->Inspectors()->Count(), 0);
    }

    void categoriesButtonUsesTheHostsDialog()
    {
        createProfile(u"15.0.0.0"_s, {});
        mShell = start();
        QVERIFY(mShell);
        auto *list = child<QTreeWidget>(mShell->windows().first(), u"ContactList"_s);
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Return);
        ContactForm *form = mShell->contactForms().first();
        // The scripted service answers the next category choice with this string, which the form
        // puts into its Categories field unchanged.
        mDialogs->setCategoryChoices({u"Business, VIP"_s});
        QTest::mouseClick(child<QPushButton>(form, u"ButtonCategories"_s), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(form, u"Categories"_s)->text(), u"Business, VIP"_s);
        // save is called directly and returns true on success. The categories are then read back
        // from the store by entry ID.
        QVERIFY(form->save());
        auto stored = mShell->session()->GetItemFromID(form->item()->EntryID().value()).value();
        QCOMPARE(stored->Categories().value(), u"Business, VIP"_s);
    }

    void categoriesButtonOffersTheMasterListAndLeavesTheFilterAlone()
    {
        // The master list is semicolon-separated in the profile. The real Qt dialogs installed
        // below show it.
        createProfile(u"15.0.0.0"_s, {}, 1033, u"Favoriten;Kunde"_s);
        mShell = start();
        QVERIFY(mShell);
        // The desktop's own dialogs, as the desk shows them.
        Dialogs::set(std::make_shared<ui::QtDialogService>());
        auto *list = child<QTreeWidget>(mShell->windows().first(), u"ContactList"_s);
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Return);
        ContactForm *form = mShell->contactForms().first();
        // The English host separates categories with ",".
        child<QLineEdit>(form, u"Categories"_s)->setText(u"Kunde, Lieferant"_s);

        QStringList offered;
        QList<bool> ticked;
        // A zero-delay single shot runs once the modal category dialog's own event loop has
        // started. If no dialog is found, or it has no category list, the dialog is rejected, so
        // the click below cannot hang.
        QTimer::singleShot(0, qApp, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (auto *categories = dialog->findChild<QListWidget *>(u"ListCategories"_s)) {
                for (int i = 0; i < categories->count(); ++i) {
                    offered.append(categories->item(i)->text());
                    ticked.append(categories->item(i)->checkState() == Qt::Checked);
                }
                categories->findItems(u"Favoriten"_s, Qt::MatchExactly)
                    .value(0)
                    ->setCheckState(Qt::Checked);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        QTest::mouseClick(child<QPushButton>(form, u"ButtonCategories"_s), Qt::LeftButton);

        // The item's own categories come first, in their order, followed by master-list entries
        // not already present. For example, "Kunde" appears in both but is offered once, ticked,
        // while "Favoriten" comes last and is unticked until the timer ticks it.
        QCOMPARE(offered, (QStringList{u"Kunde"_s, u"Lieferant"_s, u"Favoriten"_s}));
        QCOMPARE(ticked, (QList<bool>{true, true, false}));
        // Ticking Favoriten appends it after the item's existing categories, joined with ", ".
        QCOMPARE(child<QLineEdit>(form, u"Categories"_s)->text(), u"Kunde, Lieferant, Favoriten"_s);
        // The item's categories are the item's: the add-in's filter stays as it was.
        QCOMPARE(GetSetting(Key::Categories), QString());
    }

    void newContactLandsInTheDefaultContactsFolder()
    {
        createProfile(u"15.0.0.0"_s, {});
        mShell = start();
        QVERIFY(mShell);
        auto contacts = mShell->session()->GetDefaultFolder(host::DefaultFolder::Contacts).value();
        QStringList added;
        // Records the Subject of each item added to the default Contacts folder. The check before
        // Save shows that opening and filling the form adds nothing.
        auto itemAdd = contacts->Items().value()->ItemAdd().connect(
            [&](const host::ItemPtr &item) { added.append(item->Subject().valueOr(QString())); });
        // From a subfolder: the new contact still goes to the default contacts folder.
        ExplorerWindow *window = mShell->windows().first();
        auto *tree = child<QTreeWidget>(window, u"FolderTree"_s);
        tree->setCurrentItem(findRow(*tree, u"Family"_s));
        child<QAction>(window, u"ActionNewContact"_s)->trigger();
        QCOMPARE(mShell->contactForms().size(), 1);
        ContactForm *form = mShell->contactForms().first();
        child<QLineEdit>(form, u"FirstName"_s)->setText(u"Peter"_s);
        child<QLineEdit>(form, u"LastName"_s)->setText(u"Neu"_s);
        QVERIFY(added.isEmpty());
        QTest::mouseClick(child<QPushButton>(form, u"ButtonSave"_s), Qt::LeftButton);
        // Save adds the contact with the subject "Peter Neu", composed from the first and last
        // names. The folder then holds the two contacts from createProfile plus this one, so the
        // count is 3.
        QCOMPARE(added, QStringList{u"Peter Neu"_s});
        QCOMPARE(contacts->Items().value()->Count().value(), 3);
        tree->setCurrentItem(findRow(*tree, u"Contacts"_s));
        QVERIFY(rowsOf(*child<QTreeWidget>(window, u"ContactList"_s), 0).contains(u"Peter Neu"_s));
    }

    void ribbonIsBuiltFromTheAddInsDefinitions()
    {
        createProfile(u"15.0.0.0"_s, {entry(u"Test.A"_s), entry(u"Test.B"_s)});
        auto a = registerAddIn(u"Test.A"_s, u"A"_s);
        // A's tab goes before the Add-ins tab. B names the same idQ but asks for Home; since A's
        // definition placed the tab first, the expected labels show it between Home and Add-ins.
        a->explorerRibbon = sharedTab(u"TabAddIns"_s, u"GroupA"_s, u"ButtonA"_s);
        // Only A gets a picture. The getImage callback is logged as "A image ButtonA", and B's
        // button ends up with no icon.
        a->picture = QImage(32, 32, QImage::Format_ARGB32);
        a->picture.fill(Qt::red);
        auto b = registerAddIn(u"Test.B"_s, u"B"_s);
        b->explorerRibbon = sharedTab(u"TabHome"_s, u"GroupB"_s, u"ButtonB"_s);
        mShell = start();
        QVERIFY(mShell);
        auto *ribbon = child<RibbonBar>(mShell->windows().first(), u"Ribbon"_s);
        QVERIFY(ribbon);
        // One shared tab, where the first definition placed it, with the groups of both.
        QCOMPARE(tabLabels(*ribbon), (QStringList{u"Home"_s, u"Orvel-Tools"_s, u"Add-ins"_s}));
        // Index 1 is the shared tab in the expected order. Groups are found by the object name
        // "id:<group id>", and buttons by their plain id.
        QWidget *shared = ribbon->widget(1);
        QVERIFY(child<QWidget>(shared, u"id:GroupA"_s));
        QVERIFY(child<QWidget>(shared, u"id:GroupB"_s));
        auto *buttonA = child<QToolButton>(shared, u"ButtonA"_s);
        auto *buttonB = child<QToolButton>(shared, u"ButtonB"_s);
        QCOMPARE(buttonA->text(), u"Label ButtonA"_s);
        QVERIFY(!buttonA->icon().isNull());
        QVERIFY(buttonB->icon().isNull()); // B has no picture
        QVERIFY(mLog->contains(u"A image ButtonA"_s));

        // Each click logs "<add-in name> action <button id> <tag>". B is clicked first, to show
        // that each button reaches the add-in that defined it.
        QTest::mouseClick(buttonB, Qt::LeftButton);
        QCOMPARE(mLog->last(), u"B action ButtonB TButtonB"_s);
        QTest::mouseClick(buttonA, Qt::LeftButton);
        QCOMPARE(mLog->last(), u"A action ButtonA TButtonA"_s);
        // The shell's own actions stand on Home.
        QVERIFY(child<QToolButton>(ribbon->widget(0), u"ActionNewContact"_s));
        // No message was requested, so both definitions were accepted and merged without
        // complaint.
        QVERIFY(messages().isEmpty());
    }

    void ribbonTabGoesBeforeTheTabItNames_data()
    {
        QTest::addColumn<QString>("insertBefore");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("Home") << u"TabHome"_s
                              << QStringList{u"Orvel-Tools"_s, u"Home"_s, u"Add-ins"_s};
        QTest::newRow("Add-ins") << u"TabAddIns"_s
                                 << QStringList{u"Home"_s, u"Orvel-Tools"_s, u"Add-ins"_s};
    }

    void ribbonTabGoesBeforeTheTabItNames()
    {
        QFETCH(QString, insertBefore);
        QFETCH(QStringList, tabs);
        createProfile(u"14.0.0.0"_s, {entry(u"Test.A"_s)});
        registerAddIn(u"Test.A"_s, u"A"_s)->explorerRibbon =
            sharedTab(insertBefore, u"GroupA"_s, u"ButtonA"_s);
        mShell = start();
        QVERIFY(mShell);
        QCOMPARE(tabLabels(*child<RibbonBar>(mShell->windows().first(), u"Ribbon"_s)), tabs);
    }

    void malformedDefinitionIsSkippedWithAMessage()
    {
        createProfile(u"15.0.0.0"_s, {entry(u"Test.Broken"_s), entry(u"Test.A"_s)});
        registerAddIn(u"Test.Broken"_s, u"Broken"_s)->explorerRibbon =
            Head + u"<ribbon><tabs><tab id=\"T\" label=\"Broken\"></ribbon></customUI>"_s;
        registerAddIn(u"Test.A"_s, u"A"_s)->explorerRibbon =
            sharedTab(u"TabAddIns"_s, u"GroupA"_s, u"ButtonA"_s);
        mShell = start();
        QVERIFY(mShell);
        QCOMPARE(messages().size(), 1);
        // The message names the add-in by its description from the profile, as built by entry.
        QVERIFY(messages().first().contains(u"Test.Broken add-in"_s));
        QVERIFY(messages().first().contains(u"line 1"_s));
        // The shell keeps the same problem texts it reported, in the same order. A's tab is still
        // built.
        QCOMPARE(mShell->ribbonProblems(), messages());
        auto *ribbon = child<RibbonBar>(mShell->windows().first(), u"Ribbon"_s);
        QCOMPARE(tabLabels(*ribbon), (QStringList{u"Home"_s, u"Orvel-Tools"_s, u"Add-ins"_s}));
        // Both add-ins are loaded all the same.
        QVERIFY(mLog->contains(u"Broken OnStartupComplete"_s));
    }

    void addInsLiveFromConnectionToDisconnection()
    {
        // Test.Missing has no factory registered, and Test.OnDemand has load behavior 2; neither
        // is connected at start. The log order below shows connection, then custom UI, then
        // startup completion, each stage for every add-in before the next stage.
        createProfile(u"15.0.0.0"_s, {entry(u"Test.A"_s), entry(u"Test.Missing"_s),
                                      entry(u"Test.OnDemand"_s, 2), entry(u"Test.B"_s)});
        auto a = registerAddIn(u"Test.A"_s, u"A"_s);
        registerAddIn(u"Test.B"_s, u"B"_s);
        registerAddIn(u"Test.OnDemand"_s, u"OnDemand"_s);
        int windowsAtStartupComplete = -1;
        // Runs inside A's OnStartupComplete. It records how many explorers exist then, so the test
        // can prove the first window is already open and active.
        a->startupComplete = [&](const host::ApplicationPtr &application) {
            windowsAtStartupComplete = application->Explorers()->Count();
            QVERIFY(application->ActiveExplorer().value());
        };
        mShell = start();
        QVERIFY(mShell);
        QCOMPARE(windowsAtStartupComplete, 1);
        QCOMPARE(a->application(), host::ApplicationPtr(mShell->application()));
        QCOMPARE(*mLog, (QStringList{u"A OnConnection 1"_s, u"B OnConnection 1"_s,
                                     u"A GetCustomUI Microsoft.Outlook.Explorer"_s,
                                     u"B GetCustomUI Microsoft.Outlook.Explorer"_s,
                                     u"A OnStartupComplete"_s, u"B OnStartupComplete"_s}));
        // The add-in that cannot be made is reported once, by its name.
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages().first().contains(u"Test.Missing add-in"_s));
        QVERIFY(messages().first().contains(u"Test.Missing"_s));
        // Only A and B are loaded; the missing add-in and the on-demand one are not counted.
        QCOMPARE(mShell->addIns().addIns().size(), 2);

        mLog->clear();
        child<QAction>(mShell->windows().first(), u"ActionNewWindow"_s)->trigger();
        // With two windows open, closing the first one calls no add-in, so the cleared log stays
        // empty.
        QVERIFY(mShell->windows().first()->close());
        QVERIFY(mLog->isEmpty());
        // Closing the last window begins shutdown for each add-in, then disconnects each, and only
        // then calls quit.
        QVERIFY(mShell->windows().first()->close());
        QCOMPARE(*mLog,
                 (QStringList{u"A OnBeginShutdown"_s, u"B OnBeginShutdown"_s,
                              u"A OnDisconnection 0"_s, u"B OnDisconnection 0"_s, u"quit"_s}));
        mShell.reset();
        // Destroying the shell after it has shut down adds nothing to the log, so the five entries
        // stay.
        QCOMPARE(mLog->size(), 5); // no second shutdown
    }

    void frontEndOpensAndFindsTheDesktopsWindows()
    {
        createProfile(u"15.0.0.0"_s, {});
        mShell = start();
        QVERIFY(mShell);
        ExplorerWindow *window = mShell->windows().first();
        // The front end is found through the process-wide session. The handle it reports equals
        // the first window's native id.
        QCOMPARE(addin::AddInFrontEnd::of(ProcessWide::session()).hostMainWindowHandle(),
                 qint64(window->winId()));
        // restoreWindow matches the title exactly, trailing space included. It fails before the
        // dialog exists and for the title without the space, and succeeds only while the dialog is
        // open.
        QVERIFY(!addin::AddInFrontEnd::of(ProcessWide::session()).restoreWindow(u"Quillmend "_s));
        addin::AddInFrontEnd::of(ProcessWide::session()).ShowFrmChange();
        QWidget *dialog = mShell->forms().changeDialogView();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), u"Quillmend "_s);
        dialog->showMinimized();
        QVERIFY(addin::AddInFrontEnd::of(ProcessWide::session()).restoreWindow(u"Quillmend "_s));
        QVERIFY(!dialog->isMinimized());
        QVERIFY(!addin::AddInFrontEnd::of(ProcessWide::session()).restoreWindow(u"Quillmend"_s));

        // The category filter of the main dialog goes through the host's category choice.
        mDialogs->setCategoryChoices({u"Family"_s});
        auto *filter = child<QCheckBox>(dialog, u"CheckBoxCatFilter"_s);
        QVERIFY(!filter->isChecked());
        QTest::mouseClick(filter, Qt::LeftButton);
        QCOMPARE(GetSetting(Key::Categories), u"Family"_s);
        QVERIFY(GetBoolSetting(Key::CheckBoxCatFilter));
        QVERIFY(mShell->forms().changeDialog()->control(u"CheckBoxCatFilter"_s).value);
        QVERIFY(filter->isChecked());
    }

    void commandBarsReplaceTheRibbonBeforeVersion14()
    {
        createProfile(u"11.0.0.0"_s, {entry(u"Test.A"_s)});
        auto a = registerAddIn(u"Test.A"_s, u"A"_s);
        a->explorerRibbon = sharedTab(u"TabAddIns"_s, u"GroupA"_s, u"ButtonA"_s);
        int clicks = 0;
        QList<host::EventConnection> handlers;
        host::CommandBarPtr toolbar;
        // Builds a toolbar button and a menu popup through the host's command-bar model while the
        // first window is active. The handlers are kept in the list so their connections outlive
        // the callback.
        a->startupComplete = [&](const host::ApplicationPtr &application) {
            auto bars = application->ActiveExplorer().value()->CommandBars().value();
            toolbar = bars->Add(u"Orvel-Tools"_s, host::BarPosition::Top).value();
            toolbar->setVisible(true);
            auto button = toolbar->Controls()->Add(host::ControlType::Button).value();
            button->setTag(u"cbbTest0"_s);
            button->setCaption(u"Test (button)"_s);
            button->setStyle(host::ButtonStyle::IconAndCaption);
            button->setFaceId(3200);
            handlers.append(button->Click().connect([&] { ++clicks; }));
            auto menuBar = bars->Item(u"Menu Bar"_s).value();
            // The popup is added at the index of the control found by this id. The expected menu
            // list shows it just before Help.
            const int help = menuBar->FindControl({}, 30010)->Index();
            auto popup = menuBar->Controls()->Add(host::ControlType::Popup, 1, help).value();
            popup->setTag(u"Orvel-Tools"_s);
            popup->setCaption(u"&Orvel-Tools"_s);
            auto item = popup->Controls().value()->Add(host::ControlType::Button).value();
            item->setTag(u"cbbTestMenu0"_s);
            item->setCaption(u"Test&item"_s);
            // The menu item adds 10 and the button adds 1, so the total of 11 shows that each
            // handler ran exactly once.
            handlers.append(item->Click().connect([&] { clicks += 10; }));
        };
        mShell = start();
        QVERIFY(mShell);
        ExplorerWindow *window = mShell->windows().first();
        QVERIFY(!window->findChild<RibbonBar *>());
        QVERIFY(!mLog->contains(u"A GetCustomUI Microsoft.Outlook.Explorer"_s));

        QStringList menus;
        for (QAction *action : window->menuBar()->actions())
            menus.append(action->text());
        QCOMPARE(menus, (QStringList{u"&File"_s, u"&Edit"_s, u"&View"_s, u"&Go"_s, u"&Tools"_s,
                                     u"&Actions"_s, u"&Orvel-Tools"_s, u"&Help"_s}));
        auto *shared = child<QToolBar>(window, u"Orvel-Tools"_s);
        QVERIFY(shared);
        auto *button = child<QToolButton>(shared, u"cbbTest0"_s);
        QCOMPARE(button->text(), u"Test (button)"_s);
        // IconAndCaption maps to text beside the icon, and the face id gives the button an icon.
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QVERIFY(!button->icon().isNull());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        auto *menu = child<QMenu>(window->menuBar(), u"Orvel-Tools"_s);
        QCOMPARE(menu->actions().size(), 1);
        menu->actions().first()->trigger();
        QCOMPARE(clicks, 11);

        // A button added later shows once the window is activated again.
        auto later = toolbar->Controls()->Add(host::ControlType::Button).value();
        later->setTag(u"cbbTest1"_s);
        later->setCaption(u"Later"_s);
        later->setStyle(host::ButtonStyle::Caption);
        child<QAction>(window, u"ActionNewWindow"_s)->trigger();
        QVERIFY(QTest::qWaitForWindowActive(mShell->windows().at(1)));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *rebuilt = child<QToolBar>(window, u"Orvel-Tools"_s);
        QVERIFY(rebuilt);
        QCOMPARE(child<QToolButton>(rebuilt, u"cbbTest1"_s)->toolButtonStyle(),
                 Qt::ToolButtonTextOnly);
        QVERIFY(child<QToolButton>(rebuilt, u"cbbTest0"_s));
        // The second window has bars of its own, without the first one's tool bar.
        QVERIFY(!mShell->windows().at(1)->findChild<QToolBar *>(u"Orvel-Tools"_s));
    }

    void ribbonButtonOpensTheMainDialogAndTheScreenshotShowsBoth()
    {
        createProfile(u"15.0.0.0"_s, {entry(u"Test.A"_s)});
        auto a = registerAddIn(u"Test.A"_s, u"A"_s);
        a->explorerRibbon = sharedTab(u"TabAddIns"_s, u"GroupA"_s, u"ButtonA"_s);
        // A's button opens the main dialog through the front end, as a real add-in's button would.
        a->action = [](const addin::RibbonControl &) {
            addin::AddInFrontEnd::of(ProcessWide::session()).ShowFrmChange();
        };
        mShell = start();
        QVERIFY(mShell);
        ExplorerWindow *window = mShell->windows().first();
        const QString file = mDir.filePath(u"desk.png"_s);
        // Writing the screenshot opens the main dialog through the add-in button, which leaves the
        // shared ribbon tab current.
        const auto written = writeScreenshot(*mShell, file);
        QVERIFY2(written.ok(), qPrintable(written ? QString() : written.error().description));
        QWidget *dialog = mShell->forms().changeDialogView();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(child<RibbonBar>(window, u"Ribbon"_s)->currentIndex(), 1);
        const QImage picture(file);
        // The picture is wider than both widgets put side by side and at least as tall as the
        // taller one, so it holds the window and the dialog next to each other.
        QVERIFY(picture.width() > window->width() + dialog->width());
        QVERIFY(picture.height() >= std::max(window->height(), dialog->height()));
    }

    void screenshotNeedsAnAddInButton()
    {
        createProfile(u"15.0.0.0"_s, {});
        mShell = start();
        QVERIFY(mShell);
        // With no add-in there is no ribbon button to press, so writing fails and leaves no file
        // behind.
        const auto written = writeScreenshot(*mShell, mDir.filePath(u"none.png"_s));
        QVERIFY(!written.ok());
        QVERIFY(!QFile::exists(mDir.filePath(u"none.png"_s)));
    }

    void listShowsWhatARunOfTheMainDialogChanged()
    {
        createProfile(u"15.0.0.0"_s, {});
        mShell = start();
        QVERIFY(mShell);
        const auto odd = addContactWithOddFileAs();
        QVERIFY(odd);
        // The odd contact was added after the windows were built. refreshWindows makes it appear,
        // and it is the third row, at index 2, with its File as last in column 1.
        mShell->refreshWindows();
        ExplorerWindow *window = mShell->windows().first();
        auto *list = child<QTreeWidget>(window, u"ContactList"_s);
        QCOMPARE(rowsOf(*list, 1).last(), u"zz odd"_s);
        list->topLevelItem(2)->setSelected(true);

        // Two Yes answers are consumed by the run's two safety questions, as the next test also
        // spells out.
        auto answers = std::make_shared<ScriptedDialogService>(
            QList<MessageAnswer>{MessageAnswer::Yes, MessageAnswer::Yes});
        Dialogs::set(answers);
        // What the add-in's button does before it opens the dialog.
        StartRDOSession(ProcessWide::session(), *mShell->application());
        addin::AddInFrontEnd::of(ProcessWide::session()).ShowFrmChange();
        QWidget *dialog = mShell->forms().changeDialogView();
        // Choosing the selection option restricts the run to the one selected row, so exactly one
        // contact is reported as changed.
        QTest::mouseClick(child<QAbstractButton>(dialog, u"OptionButtonSelection"_s),
                          Qt::LeftButton);
        QTest::mouseClick(child<QAbstractButton>(dialog, u"CommandButtonRun"_s), Qt::LeftButton);
        QCOMPARE(mShell->forms().lastRunCounters().contactsChanged, 1);
        const QString fileAs = storedFileAs(odd);
        QCOMPARE(fileAs, u"Schneider, Peter"_s);
        // Shown without the window being activated again.
        QCOMPARE(rowsOf(*list, 1).last(), fileAs);
        // The selection survives the refresh.
        QCOMPARE(activeExplorer()->Selection().value()->Count(), 1);
    }

    void undoLastRunTakesBackARunOfTheMainDialog()
    {
        createProfile(u"15.0.0.0"_s, {});
        mShell = start();
        QVERIFY(mShell);
        const auto odd = addContactWithOddFileAs();
        QVERIFY(odd);
        // Selection "Folder" makes the run cover the whole current folder, so no row needs
        // selecting.
        QVERIFY(SaveSetting(Key::Selection, u"Folder"_s).ok());
        mShell->refreshWindows();
        auto *list = child<QTreeWidget>(mShell->windows().first(), u"ContactList"_s);

        // The run's two safety answers, then the undo's question and its report.
        auto answers = std::make_shared<ScriptedDialogService>(QList<MessageAnswer>{
            MessageAnswer::Yes, MessageAnswer::Yes, MessageAnswer::Yes, MessageAnswer::Ok});
        Dialogs::set(answers);
        StartRDOSession(ProcessWide::session(), *mShell->application());
        addin::AddInFrontEnd::of(ProcessWide::session()).ShowFrmChange();
        QWidget *dialog = mShell->forms().changeDialogView();
        auto *undo = child<QAbstractButton>(dialog, u"CommandButtonUndo"_s);
        // The undo button is disabled until a run has happened in this dialog.
        QVERIFY(!undo->isEnabled());
        QTest::mouseClick(child<QAbstractButton>(dialog, u"CommandButtonRun"_s), Qt::LeftButton);
        QCOMPARE(storedFileAs(odd), u"Schneider, Peter"_s);
        QVERIFY(undo->isEnabled());

        const qsizetype asked = answers->requests().size();
        QTest::mouseClick(undo, Qt::LeftButton);
        // The undo asks one question and then reports, so exactly two requests follow. The
        // question names run 1 and the report counts the restored contacts.
        QCOMPARE(answers->requests().size(), asked + 2);
        QVERIFY(answers->requests().at(asked).text.startsWith(u"Undo run 1 of "_s));
        QVERIFY(answers->requests().last().text.contains(u"Contacts restored: "_s));
        QCOMPARE(storedFileAs(odd), u"zz odd"_s);
        QVERIFY(rowsOf(*list, 1).contains(u"zz odd"_s));
        // The undone run is no longer offered, and the lock went with the undo.
        QVERIFY(!undo->isEnabled());
        // The lock taken by a probe is released at once when its temporary result is destroyed.
        // Success here means that neither the run nor the undo still holds the profile.
        QVERIFY(store::ProfileLock::tryAcquire(mDir.filePath(u"profile"_s)).ok());
    }

    void realRunWaitsWhileAnotherRunHoldsTheProfile()
    {
        createProfile(u"15.0.0.0"_s, {});
        mShell = start();
        QVERIFY(mShell);
        const auto odd = addContactWithOddFileAs();
        QVERIFY(odd);
        QVERIFY(SaveSetting(Key::Selection, u"Folder"_s).ok());

        // The test holds the profile lock itself, so the run finds another writer. held keeps the
        // lock for as long as it holds this result.
        auto held = store::ProfileLock::tryAcquire(mDir.filePath(u"profile"_s));
        QVERIFY(held.ok());
        // Ok answers the message that another writer holds the profile. The two Yes answers are
        // used by the later run.
        auto answers = std::make_shared<ScriptedDialogService>(
            QList<MessageAnswer>{MessageAnswer::Ok, MessageAnswer::Yes, MessageAnswer::Yes});
        Dialogs::set(answers);
        StartRDOSession(ProcessWide::session(), *mShell->application());
        addin::AddInFrontEnd::of(ProcessWide::session()).ShowFrmChange();
        QWidget *dialog = mShell->forms().changeDialogView();
        QTest::mouseClick(child<QAbstractButton>(dialog, u"CommandButtonRun"_s), Qt::LeftButton);
        // The run stops after that single message without asking its safety questions, and the
        // contact keeps its odd File as.
        QCOMPARE(answers->requests().size(), 1);
        QVERIFY(answers->requests().first().text.startsWith(u"Another writer, a run (process "_s));
        QCOMPARE(storedFileAs(odd), u"zz odd"_s);

        // Once the other run has ended, the run goes ahead and lets the lock go again.
        held = Error{ErrorKind::OperationFailed, u"the lock was let go"_s};
        QTest::mouseClick(child<QAbstractButton>(dialog, u"CommandButtonRun"_s), Qt::LeftButton);
        QCOMPARE(storedFileAs(odd), u"Schneider, Peter"_s);
        // The run lets the lock go when it finishes, so a fresh probe succeeds.
        QVERIFY(store::ProfileLock::tryAcquire(mDir.filePath(u"profile"_s)).ok());
    }

    void profileThatCannotBeOpenedIsReported()
    {
        DeskOptions options;
        // The directory was never created, so start fails, and its error mentions the path.
        options.profileDirectory = mDir.filePath(u"nowhere"_s);
        options.addInRegistry = &mRegistry;
        options.installDesktopServices = false;
        const auto shell = DeskShell::start(options);
        QVERIFY(!shell.ok());
        QVERIFY(shell.error().description.contains(u"nowhere"_s));
    }

    void buildTreeProgramFolderHoldsHelpIconsAndVersion()
    {
        // The machine registry is pointed at the build's configuration file only while the program
        // folder is read. It is restored before any check, so a failing check cannot leave the
        // swapped source in place.
        const auto previous = Registry::source(RegistryRoot::LocalMachine);
        Registry::setSource(
            RegistryRoot::LocalMachine,
            std::make_shared<RegistryFile>(QStringLiteral(QUILLMEND_BUILD_MACHINE_CONFIG),
                                           u"HKEY_LOCAL_MACHINE"_s));
        const QString program = GetProgramFolder();
        Registry::setSource(RegistryRoot::LocalMachine, previous);
        QVERIFY(!program.isEmpty());
        // The program folder is joined to the file names directly, so it ends with a separator.
        // The version file must hold the version the build defines.
        QCOMPARE(GetFileVersion(program + u"Quillmend.version"_s),
                 QStringLiteral(QUILLMEND_VERSION));
        QVERIFY(QFile::exists(program + u"Icons/Quillmend.png"_s));
        QVERIFY(QFile::exists(program + u"Icons/picProgram.bmp"_s));
        QVERIFY(QDir(program + u"help/English"_s).exists());
        QVERIFY(QDir(program + u"help/German"_s).exists());
    }
};

// Generates main, which creates the application object and runs every private slot as a test. The
// moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(DeskShellTest)
#include "deskshell_test.moc"
