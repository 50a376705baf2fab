// The desk over an account on a real Radicale server, with the real add-in: it connects the
// account at its start (asking for the password the keyring does not give), and a run, the
// automatic change of a saved contact and a new card made in the desk reach the server.

#include "addin/addinregistration.h"
#include "apps/quillmend-desk/contactform.h"
#include "apps/quillmend-desk/deskshell.h"
#include "apps/quillmend-desk/explorerwindow.h"
#include "apps/quillmend-desk/passworddialog.h"
#include "apps/quillmend-desk/ribbonbar.h"
#include "batch/sessionparts.h"
#include "core/componentregistry.h"
#include "core/dialogservice.h"
#include "core/errorreporter.h"
#include "core/host/contactitem.h"
#include "core/host/explorer.h"
#include "core/host/folder.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "core/processwide.h"
#include "core/registry.h"
#include "core/registryfile.h"
#include "core/securesessionholder.h"
#include "core/settings.h"
#include "engine/questions.h"
#include "store/carddav/carddavconnection.h"
#include "store/carddav/carddavdiscovery.h"
#include "store/storesession.h"
#include "ui/views/changedialogview.h"
#include "ui/views/desktopforms.h"

#include "../../support/radicaleserver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace quillmend;
using namespace quillmend::desk;
using namespace Qt::StringLiterals;
using quillmend::testsupport::RadicaleServer;

namespace {

// Finds a descendant by type and object name; a null root or no match returns null and logs the
// sought name, so a failing test shows which widget was missing.
template<class W> W *child(QObject *root, const QString &name)
{
    W *widget = root ? root->findChild<W *>(name) : nullptr;
    if (!widget)
        qWarning("no %s", qPrintable(name));
    return widget;
}

// Matches exact text at every depth of the tree, in column 0 (the findItems default), and returns
// the first hit.
QTreeWidgetItem *findRow(const QTreeWidget &tree, const QString &text)
{
    const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Reads only top-level rows, in their displayed order, from the given column.
QStringList rowsOf(const QTreeWidget &list, int column)
{
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        rows.append(list.topLevelItem(i)->text(column));
    return rows;
}

// Builds a vCard 3.0 whose N is family;given and whose FN is "given family", as in
// card("h","Müller","Hans","Hans Müller") giving N:Müller;Hans;;; and FN:Hans Müller. The phone
// line and the custom line, with its quoted parameter and escaped comma, are never edited by the
// tests and must survive byte for byte.
QByteArray card(const QByteArray &uid, const QByteArray &family, const QByteArray &given,
                const QByteArray &fileAs)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nN:" + family + ';' + given +
           ";;;\r\nFN:" + given + ' ' + family + "\r\nX-FILE-AS:" + fileAs +
           "\r\nTEL;TYPE=CELL:+49 170 111\r\nX-CUSTOM;X-PARAM=\"a,b\":kept\\, as it is\r\n"
           "END:VCARD\r\n";
}

// The lines of a card that a change of its names and e-mail address must leave alone.
QList<QByteArray> otherLines(const QByteArray &card)
{
    // Splitting at '\n' keeps each '\r', so the lines that remain compare byte-exactly.
    QList<QByteArray> lines = card.split('\n');
    lines.removeIf([](const QByteArray &line) {
        return line.startsWith("N:") || line.startsWith("FN:") || line.startsWith("X-FILE-AS") ||
               line.startsWith("EMAIL") || line.startsWith("X-QUILLMEND-EMAIL1");
    });
    return lines;
}

// The password questions the desk asked, answered from a list; the end of the list declines.
struct ScriptedPasswords
{
    QList<PasswordRequest> asked;
    QStringList answers;
    bool keepInKeyring = false;

    // The lambda captures this, so the struct must outlive any shell started with it. Each call
    // records the request, then either pops the next answer, together with keepInKeyring, or
    // returns nullopt to decline once the list is empty.
    PasswordPrompt prompt()
    {
        return [this](const PasswordRequest &request) -> std::optional<PasswordAnswer> {
            asked.append(request);
            if (answers.isEmpty())
                return std::nullopt;
            return PasswordAnswer{answers.takeFirst(), keepInKeyring};
        };
    }
};

} // namespace

class DeskCardDavTest : public QObject
{
    Q_OBJECT

private:
    // Lives inside the temporary directory; init deletes it before every test.
    [[nodiscard]] QString profileDir() const { return mDir.filePath(u"profile"_s); }
    // The lower-cased name of the running test function, so each test gets its own address book
    // and settings file.
    [[nodiscard]] QString book() const
    {
        return QString::fromLatin1(QTest::currentTestFunction()).toLower();
    }

    // A profile that loads Quillmend, with the test's own address book on the server as a
    // CardDAV store "Alice" whose password is meant to be in the keyring.
    void createProfile()
    {
        // The display name "Book" is the row that showBook looks for in the folder tree.
        QVERIFY(mServer.makeAddressBook(book(), u"Book"_s));
        store::StoreSession::CreateOptions options;
        options.storeName = u"Personal Folders"_s;
        auto created = store::StoreSession::create(profileDir(), options);
        QVERIFY2(created.ok(), qPrintable(created ? QString() : created.error().description));
        auto session = *created;
        // profile.stores.last() below is this Alice store, since it was the last one added.
        QVERIFY(session->addStore(u"Alice"_s).ok());
        store::CardDavAccount account;
        account.url = mServer.url(RadicaleServer::bookPath(book())).toString();
        account.user = QString::fromLatin1(RadicaleServer::User);
        store::Profile profile = session->profile();
        account.store = profile.stores.last();
        // Discovery needs a client holding the real password; the account saved into the profile
        // carries only the URL, the user and the store.
        auto client = store::CardDavConnection::clientFor(
            account, QString::fromLatin1(RadicaleServer::Password));
        QVERIFY(client.ok());
        auto books = store::CardDavDiscovery::discover(**client);
        QVERIFY2(books.ok(), qPrintable(books ? QString() : books.error().description));
        // Fills the Alice store with the books discovered on the server, so the cache has a folder
        // before the desk first connects.
        QVERIFY(
            store::CardDavStore::addBooks(*session->storeByFileName(account.store), *books).ok());
        profile.cardDavAccounts.append(account);
        // Registering the add-in in the profile makes the desk load it, which is what puts the
        // Quillmend button on the ribbon.
        profile.registerAddIn({addin::ProgId.toString(), addin::FriendlyName.toString(),
                               addin::Description.toString(), addin::LoadBehavior});
        QVERIFY(session->saveProfile(profile).ok());
    }

    // An empty prompt leaves password questions to the desk's own dialog, as in the offline test.
    void start(PasswordPrompt prompt)
    {
        DeskOptions options;
        options.profileDirectory = profileDir();
        options.installDesktopServices = false;
        options.askPassword = std::move(prompt);
        auto shell = DeskShell::start(options);
        QVERIFY2(shell.ok(), qPrintable(shell ? QString() : shell.error().description));
        mShell = std::move(*shell);
    }

    // The first explorer window, or null when the shell has none.
    [[nodiscard]] ExplorerWindow *window() const { return mShell->windows().value(0); }

    // Shows the account's address book in the main window.
    void showBook()
    {
        auto *tree = child<QTreeWidget>(window(), u"FolderTree"_s);
        QVERIFY(tree);
        QTreeWidgetItem *row = findRow(*tree, u"Book"_s);
        QVERIFY(row);
        tree->setCurrentItem(row);
    }

    [[nodiscard]] QStringList bookRows(int column) const
    {
        return rowsOf(*child<QTreeWidget>(window(), u"ContactList"_s), column);
    }

    // Selects the row and presses Return to open it, then returns the first open contact form, or
    // null if none opened.
    ContactForm *openRow(int row)
    {
        auto *list = child<QTreeWidget>(window(), u"ContactList"_s);
        list->setCurrentItem(list->topLevelItem(row));
        QTest::keyClick(list, Qt::Key_Return);
        return mShell->contactForms().value(0);
    }

    // Quillmend's main dialog from its ribbon button, set to run over the folder shown.
    QWidget *openMainDialogOnTheFolder()
    {
        // Returns null when the setting cannot be saved or the button is missing.
        if (!SaveSetting(Key::Selection, u"Folder"_s).ok())
            return nullptr;
        auto *ribbon = child<RibbonBar>(window(), u"Ribbon"_s);
        auto *button = ribbon ? child<QToolButton>(ribbon, u"Quillmend"_s) : nullptr;
        if (!button)
            return nullptr;
        // Makes the ribbon page that holds the button current before the click.
        for (int i = 0; i < ribbon->count(); ++i) {
            if (ribbon->widget(i)->isAncestorOf(button))
                ribbon->setCurrentIndex(i);
        }
        QTest::mouseClick(button, Qt::LeftButton);
        return mShell->forms().changeDialogView();
    }

    [[nodiscard]] QByteArray onServer(const QString &file)
    {
        // The body of a GET for the file in this test's book.
        return mServer.getCard(book(), file).body;
    }

    // Texts of every message request made through the scripted dialog service since init, in
    // order.
    [[nodiscard]] QStringList messages() const
    {
        QStringList texts;
        for (const MessageRequest &request : mDialogs->requests())
            texts.append(request.text);
        return texts;
    }

    // Ends the desk and the windows that outlive it, like the report viewer.
    void stopDesk()
    {
        // The shell goes first; the top-level widgets still left are then wrapped in QPointer, so
        // that one deleted along with its parent earlier in the loop reads as null, and deleting
        // null does nothing.
        mShell.reset();
        QList<QPointer<QWidget>> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            windows.append(window);
        for (const QPointer<QWidget> &window : std::as_const(windows))
            delete window.data();
    }

    QTemporaryDir mDir;
    RadicaleServer mServer;
    // Saved in initTestCase so that cleanupTestCase can restore the previous machine registry
    // source.
    std::shared_ptr<const RegistrySource> mPreviousMachine;
    std::shared_ptr<ScriptedDialogService> mDialogs;
    std::shared_ptr<ScriptedQuestions> mQuestions;
    std::shared_ptr<ScriptedErrorReporter> mReporter;
    std::unique_ptr<DeskShell> mShell;

private Q_SLOTS:
    // Runs once for the class; without a radicale program every test is skipped.
    void initTestCase()
    {
        if (RadicaleServer::program().isEmpty())
            QSKIP("radicale is not installed; the desk over CardDAV is not tested");
        QVERIFY(mDir.isValid());
        QVERIFY(mServer.start());
        // Radicale makes the user's home at the first request that logs in.
        QCOMPARE(mServer.request("PROPFIND", u"/alice/"_s, {}, {{"Depth", "0"}}).status, 207);
        // Keeps data the code writes under XDG_DATA_HOME inside the temporary directory.
        qputenv("XDG_DATA_HOME", QFile::encodeName(mDir.filePath(u"data"_s)));
        mPreviousMachine = Registry::source(RegistryRoot::LocalMachine);
        // Machine-wide settings are read from the build's config file instead of the real registry
        // source.
        Registry::setSource(
            RegistryRoot::LocalMachine,
            std::make_shared<RegistryFile>(QStringLiteral(QUILLMEND_BUILD_MACHINE_CONFIG),
                                           u"HKEY_LOCAL_MACHINE"_s));
        addin::registerAddInComponent(ComponentRegistry::instance());
    }

    void cleanupTestCase()
    {
        ComponentRegistry::instance().unregisterComponent(addin::ProgId.toString());
        Registry::setSource(RegistryRoot::LocalMachine, mPreviousMachine);
    }

    void init()
    {
        QDir(profileDir()).removeRecursively();
        // A settings file named after the test keeps one test's saved settings out of the next.
        Settings::useStore(std::make_shared<SettingsStore>(
            mDir.filePath(u"config/settings-"_s + book() + u".conf"_s)));
        // Three Yes answers are queued for message boxes; messages() reads back what was asked.
        mDialogs = std::make_shared<ScriptedDialogService>(
            QList<MessageAnswer>{MessageAnswer::Yes, MessageAnswer::Yes, MessageAnswer::Yes});
        Dialogs::set(mDialogs);
        mQuestions = std::make_shared<ScriptedQuestions>();
        setQuestionDialogs(ProcessWide::session(), mQuestions);
        mReporter = std::make_shared<ScriptedErrorReporter>(QList<bool>{}, false);
        // The scripted reporter is registered under the error reporter's component name, so
        // reports made during a test land in mReporter.
        ComponentRegistry::instance().registerComponent<ErrorReporter>(
            ErrorReporterComponentName.toString(), [reporter = mReporter] { return reporter; });
    }

    void cleanup()
    {
        // The desk is stopped before the services it uses are unset.
        stopDesk();
        SecureSessionHolder::release();
        ErrorReporting::release();
        ComponentRegistry::instance().unregisterComponent(ErrorReporterComponentName.toString());
        setQuestionDialogs(ProcessWide::session(), nullptr);
        Dialogs::set(nullptr);
        Settings::useStore(nullptr);
    }

    // The first answer is refused by the server, so the desk asks once more and connects with the
    // second.
    void asksAgainAfterARefusedLoginAndShowsTheServersCards()
    {
        createProfile();
        QCOMPARE(
            mServer.putCard(book(), u"h.vcf"_s, card("h", "Müller", "Hans", "Hans Müller")).status,
            201);
        ScriptedPasswords passwords{{},
                                    {u"wrong"_s, QString::fromLatin1(RadicaleServer::Password)}};
        start(passwords.prompt());
        QVERIFY(mShell);
        QCOMPARE(passwords.asked.size(), 2);
        QCOMPARE(passwords.asked.first().user, u"alice"_s);
        // The keyring has nothing for the account; that it was asked for is offered.
        QVERIFY(passwords.asked.first().offerKeyring);
        QVERIFY2(passwords.asked.last().problem.contains(u"refused the login"_s),
                 qPrintable(passwords.asked.last().problem));
        // The problem shown on the second ask does not echo the refused password.
        QVERIFY(!passwords.asked.last().problem.contains(u"wrong"_s));
        QCOMPARE(messages(), QStringList());
        QVERIFY(findRow(*child<QTreeWidget>(window(), u"FolderTree"_s), u"Alice"_s));
        showBook();
        QCOMPARE(bookRows(1), QStringList{u"Hans Müller"_s});
    }

    void theRealDialogAsksAndWorkingOfflineLeavesTheCacheUnchangeable()
    {
        createProfile();
        QCOMPARE(
            mServer.putCard(book(), u"h.vcf"_s, card("h", "Müller", "Hans", "Hans Müller")).status,
            201);
        // A first start syncs the cache, so that the offline one has the card to show.
        ScriptedPasswords first{{}, {QString::fromLatin1(RadicaleServer::Password)}};
        start(first.prompt());
        QVERIFY(mShell);
        stopDesk();
        // Releasing the secure session between starts, as cleanup does, makes the next start run
        // like a fresh one.
        SecureSessionHolder::release();

        QStringList shown;
        QTimer answerer;
        // Every 5 ms it looks for a visible PasswordDialog, records its account label, checks that
        // the password is masked and presses Offline.
        QObject::connect(&answerer, &QTimer::timeout, &answerer, [&shown] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<PasswordDialog *>(window);
                if (!dialog || !dialog->isVisible())
                    continue;
                shown.append(child<QLabel>(dialog, u"LabelAccount"_s)->text());
                QCOMPARE(child<QLineEdit>(dialog, u"Password"_s)->echoMode(), QLineEdit::Password);
                QTest::mouseClick(child<QPushButton>(dialog, u"ButtonOffline"_s), Qt::LeftButton);
            }
        });
        answerer.start(5);
        start({}); // the desktop's own dialog
        answerer.stop();
        QVERIFY(mShell);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(u"alice"_s) && shown.first().contains(book()),
                 qPrintable(shown.first()));
        // Working offline leaves exactly one message box, which reports the account as not
        // connected.
        QCOMPARE(messages().size(), 1);
        QVERIFY2(messages().first().contains(u"not connected"_s), qPrintable(messages().first()));

        auto *tree = child<QTreeWidget>(window(), u"FolderTree"_s);
        QVERIFY(findRow(*tree, u"Alice (not connected)"_s));
        // The cache shows the card, but a save reaches neither the cache nor the server.
        const QByteArray before = onServer(u"h.vcf"_s);
        showBook();
        QCOMPARE(bookRows(1), QStringList{u"Hans Müller"_s});
        ContactForm *form = openRow(0);
        QVERIFY(form);
        child<QLineEdit>(form, u"Email1Address"_s)->setText(u"hans@example.org"_s);
        QTest::mouseClick(child<QPushButton>(form, u"ButtonSave"_s), Qt::LeftButton);
        // The server copy is unchanged byte for byte, and the cached item below still has no
        // e-mail address.
        QCOMPARE(onServer(u"h.vcf"_s), before);
        auto stored = std::dynamic_pointer_cast<host::ContactItem>(
            mShell->session()->GetItemFromID(form->item()->EntryID().value()).value());
        QCOMPARE(stored->Email1Address().value(), QString());
    }

    void aSavedContactIsChangedAutomaticallyOnTheServer()
    {
        createProfile();
        const QByteArray untidy = card("h", "Müller", "Hans", "Hans Müller");
        QCOMPARE(mServer.putCard(book(), u"h.vcf"_s, untidy).status, 201);
        const QByteArray before = onServer(u"h.vcf"_s);
        ScriptedPasswords passwords{{}, {QString::fromLatin1(RadicaleServer::Password)}};
        start(passwords.prompt());
        QVERIFY(mShell);
        showBook();
        ContactForm *form = openRow(0);
        QVERIFY(form);
        child<QLineEdit>(form, u"Email1Address"_s)->setText(u"hans@example.org"_s);
        QTest::mouseClick(child<QPushButton>(form, u"ButtonSave"_s), Qt::LeftButton);
        QCOMPARE(messages(), QStringList());
        QCOMPARE(mReporter->reports().size(), 0);

        const QByteArray after = onServer(u"h.vcf"_s);
        QVERIFY2(after.contains("hans@example.org"), after.constData());
        // The automatic change rewrites the file-as as "family, given", with the comma escaped as
        // vCard requires.
        QVERIFY2(after.contains("X-FILE-AS:Müller\\, Hans"), after.constData());
        QVERIFY2(otherLines(after) == otherLines(before), after.constData());
    }

    void aNewCardMadeInTheDeskIsCreatedInTheBookShown()
    {
        createProfile();
        ScriptedPasswords passwords{{}, {QString::fromLatin1(RadicaleServer::Password)}};
        start(passwords.prompt());
        QVERIFY(mShell);
        showBook();
        child<QAction>(window(), u"ActionNewContact"_s)->trigger();
        ContactForm *form = mShell->contactForms().value(0);
        QVERIFY(form);
        child<QLineEdit>(form, u"FirstName"_s)->setText(u"Nora"_s);
        child<QLineEdit>(form, u"LastName"_s)->setText(u"Neu"_s);
        QTest::mouseClick(child<QPushButton>(form, u"ButtonSave"_s), Qt::LeftButton);
        QCOMPARE(messages(), QStringList());

        // The new card's file name and UID both come from the item's EntryID.
        const QString uid = form->item()->EntryID().value();
        const auto created = mServer.getCard(book(), uid + u".vcf"_s);
        QCOMPARE(created.status, 200);
        QVERIFY(created.body.contains(QByteArray("UID:" + uid.toUtf8() + "\r\n")));
        QVERIFY2(created.body.contains("N:Neu;Nora;;;"), created.body.constData());
        QCOMPARE(bookRows(0), QStringList{u"Nora Neu"_s});
        // The default contacts folder did not get it.
        auto contacts = mShell->session()->GetDefaultFolder(host::DefaultFolder::Contacts).value();
        QCOMPARE(contacts->Items().value()->Count().value(), 0);
    }

    void aRunFromTheMainDialogWritesToTheServerAfterSyncingFirst()
    {
        createProfile();
        QCOMPARE(
            mServer.putCard(book(), u"h.vcf"_s, card("h", "Müller", "Hans", "Hans Müller")).status,
            201);
        QCOMPARE(mServer
                     .putCard(book(), u"e.vcf"_s,
                              card("e", "Mustermann", "Erika", "Mustermann\\, Erika"))
                     .status,
                 201);
        // e's file-as is already "Mustermann\, Erika", so the run must leave it untouched.
        const QByteArray tidyBefore = onServer(u"e.vcf"_s);
        ScriptedPasswords passwords{{}, {QString::fromLatin1(RadicaleServer::Password)}};
        start(passwords.prompt());
        QVERIFY(mShell);
        // Another client adds an untidy card after the desk has synced.
        QCOMPARE(
            mServer.putCard(book(), u"p.vcf"_s, card("p", "Schneider", "Peter", "zz odd")).status,
            201);
        showBook();
        QWidget *dialog = openMainDialogOnTheFolder();
        QVERIFY(dialog);
        QTest::mouseClick(child<QAbstractButton>(dialog, u"CommandButtonRun"_s), Qt::LeftButton);
        QCOMPARE(mReporter->reports().size(), 0);

        // Two contacts changed: h and p, the card the desk had not yet synced; e counts as already
        // tidy.
        QCOMPARE(mShell->forms().lastRunCounters().contactsChanged, 2);
        QVERIFY(onServer(u"h.vcf"_s).contains("X-FILE-AS:Müller\\, Hans"));
        QVERIFY(onServer(u"p.vcf"_s).contains("X-FILE-AS:Schneider\\, Peter"));
        QCOMPARE(onServer(u"e.vcf"_s), tidyBefore);
    }

    void aRunDoesNotStartWhileTheServerCannotBeReached()
    {
        createProfile();
        QCOMPARE(
            mServer.putCard(book(), u"h.vcf"_s, card("h", "Müller", "Hans", "Hans Müller")).status,
            201);
        const QByteArray before = onServer(u"h.vcf"_s);
        ScriptedPasswords passwords{{}, {QString::fromLatin1(RadicaleServer::Password)}};
        start(passwords.prompt());
        QVERIFY(mShell);
        showBook();
        QWidget *dialog = openMainDialogOnTheFolder();
        QVERIFY(dialog);
        // The server is down only for the click; it is restarted before the checks that read from
        // it.
        mServer.stop();
        QTest::mouseClick(child<QAbstractButton>(dialog, u"CommandButtonRun"_s), Qt::LeftButton);
        QVERIFY(mServer.start());
        QCOMPARE(messages().size(), 1);
        QVERIFY2(messages().first().contains(u"the run does not start"_s),
                 qPrintable(messages().first()));
        QCOMPARE(onServer(u"h.vcf"_s), before);
        // The list still shows the cached card after the refused run.
        QCOMPARE(bookRows(1), QStringList{u"Hans Müller"_s});
    }

    // Needs a keyring of its own: run under with-secret-service.sh, which says so.
    void aPasswordKeptInTheKeyringIsUsedWithoutAsking()
    {
        // Runs only when QUILLMEND_TEST_SECRET_SERVICE is set, and skips otherwise.
        if (qEnvironmentVariableIsEmpty("QUILLMEND_TEST_SECRET_SERVICE"))
            QSKIP("no keyring of the test's own; the keyring's test run has one");
        createProfile();
        QCOMPARE(
            mServer.putCard(book(), u"h.vcf"_s, card("h", "Müller", "Hans", "Hans Müller")).status,
            201);
        // The true flag asks the desk to keep the given password in the keyring.
        ScriptedPasswords first{{}, {QString::fromLatin1(RadicaleServer::Password)}, true};
        start(first.prompt());
        QVERIFY(mShell);
        QCOMPARE(first.asked.size(), 1);
        QCOMPARE(messages(), QStringList());
        stopDesk();
        SecureSessionHolder::release();

        // No answers are queued, so any question would be declined; the count of zero shows the
        // keyring supplied the password.
        ScriptedPasswords again;
        start(again.prompt());
        QVERIFY(mShell);
        QCOMPARE(again.asked.size(), 0);
        QCOMPARE(messages(), QStringList());
        // Connected: a save reaches the server.
        showBook();
        ContactForm *form = openRow(0);
        QVERIFY(form);
        child<QLineEdit>(form, u"Email1Address"_s)->setText(u"hans@example.org"_s);
        QTest::mouseClick(child<QPushButton>(form, u"ButtonSave"_s), Qt::LeftButton);
        QVERIFY(onServer(u"h.vcf"_s).contains("hans@example.org"));
        // Nothing of the password went into the profile.
        QFile profile(profileDir() + u"/profile.json"_s);
        QVERIFY(profile.open(QIODevice::ReadOnly));
        // The saved profile text must not contain the server password.
        QVERIFY(!profile.readAll().contains(RadicaleServer::Password));
    }
};

// Creates the QApplication that the widgets need and runs every private slot as a test.
QTEST_MAIN(DeskCardDavTest)
#include "deskcarddav_test.moc"
