// `quillmend account` and `quillmend sync`: address books on a CardDAV server as stores of
// the profile, cached locally.
#include "apps/quillmend/carddavcommands.h"
#include "apps/quillmend/commandline.h"
#include "apps/quillmend/terminaltext.h"

#include "store/passwordfile.h"
#include "store/profilelock.h"
#include "store/remoteaccountsloader.h"
#include "store/remotestore.h"
#include "store/sqlite/storeopenmark.h"
#include "store/storesession.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmend::cli {

namespace {

// A profile opened for changes under its lock, so that no run changes it meanwhile. The
// stores close before the lock is given up.
struct LockedProfile
{
    // Declared before session: members are destroyed in reverse order, so the session and its
    // stores close before the lock is released.
    std::shared_ptr<store::ProfileLock> lock;
    std::shared_ptr<store::StoreSession> session;

    // `command` names the command that holds the lock, for whoever waits for it.
    [[nodiscard]] static Result<LockedProfile> open(const QString &directory,
                                                    const QString &command)
    {
        // The holder's label is "quillmend " plus the command, such as "quillmend sync".
        auto lock = store::ProfileLock::acquire(directory, u"quillmend "_s + command,
                                                store::ProfileLock::CommandWait);
        if (!lock)
            return lock.error();
        // The session opens only once the lock is held, so no other run changes the profile
        // between the lock and the read.
        auto session = store::StoreSession::open(directory, store::StoreSession::Purpose::Changes);
        if (!session)
            return session.error();
        return LockedProfile{*lock, *session};
    }
    // Lets callers use a LockedProfile like the session: (*locked)->profile(), or **locked where a
    // StoreSession reference is needed.
    store::StoreSession &operator*() const { return *session; }
    store::StoreSession *operator->() const { return session.get(); }
};

// The file name of the store the user names by its display name or its file name.
Result<QString> storeFileNamed(const store::StoreSession &session, const QString &name)
{
    // Stores are searched in session order and the first match wins, by file name or display name
    // alike.
    for (int i = 0; i < session.storeCount(); ++i) {
        store::StoreFile &store = session.storeAt(i);
        const QString fileName = QFileInfo(store.path()).fileName();
        // A store without a display name compares as an empty string.
        if (fileName == name || store.displayName().valueOr({}) == name)
            return fileName;
    }
    return Error{ErrorKind::Usage, u"the profile has no store named %1"_s.arg(name)};
}

Result<QString> passwordFromStandardInput()
{
    // Only the first line is read, so a password ends at the first newline.
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return Error{ErrorKind::LoadFailed, u"cannot read standard input"_s};
    QString password = QString::fromUtf8(in.readLine());
    // Strips trailing line ends, so "secret\n" and "secret\r\n" both give "secret"; spaces are
    // kept as part of the password.
    while (password.endsWith(u'\n') || password.endsWith(u'\r'))
        password.chop(1);
    // An empty first line or a closed standard input gives no password and fails.
    if (password.isEmpty())
        return Error{ErrorKind::LoadFailed, u"standard input gave no password"_s};
    return password;
}

} // namespace

Result<std::shared_ptr<store::RemoteAccounts>> loadRemoteAccounts()
{
    QStringList directories;
    // Without an application object there is no program folder, so the loader gets an empty list
    // of folders.
    if (QCoreApplication::instance()) {
        const QString programDirectory = QCoreApplication::applicationDirPath();
        // The second folder is the module folder given by the build, relative to the program's
        // folder.
        directories = {programDirectory,
                       programDirectory + u'/' + QStringLiteral(QUILLMEND_CARDDAV_MODULE_FROM_BIN)};
    }
    return store::RemoteAccountsLoader::load(directories);
}

namespace {

void printSynced(CommandContext &context, const store::RemoteAccounts::Synced &synced)
{
    // Server-supplied names and texts pass through terminalText before reaching the terminal.
    context.err << "Synced " << terminalText(synced.user) << " at " << terminalText(synced.url)
                << ": " << synced.report.added << " new, " << synced.report.updated << " changed, "
                << synced.report.removed << " removed (" << synced.requests << " requests)\n";
    for (const store::VCardProblem &problem : synced.report.problems)
        context.err << "  " << terminalText(problem.text()) << '\n';
    // Cards the server named outside its address books are only counted and warned about, never
    // synced.
    if (synced.report.outsideBook > 0)
        context.err << "Warning: the server " << terminalText(synced.url) << " named "
                    << synced.report.outsideBook
                    << " cards outside its address books; they were skipped, and nothing is "
                       "read from or written to them\n";
}

int addAccount(CommandContext &context, const CommandLine &line)
{
    // Used as the command's name in every failure message and in the lock's label.
    const QString command = u"account add"_s;
    const QString url = line.value(u"--url"_s);
    const QString user = line.value(u"--user"_s);
    // An empty value counts as missing.
    if (url.isEmpty() || user.isEmpty())
        return usageError(context, u"account"_s, u"account add needs --url URL and --user NAME"_s);
    // The two sources exclude each other; with neither, the password is read from standard input.
    if (line.has(u"--password-file"_s) && line.has(u"--password-stdin"_s))
        return usageError(context, u"account"_s,
                          u"give the password by --password-file or by --password-stdin"_s);
    store::CardDavAccount account;
    account.url = url;
    account.user = user;
    if (line.has(u"--ca-file"_s))
        account.caFile = QFileInfo(line.value(u"--ca-file"_s)).absoluteFilePath();
    // A flag with no value: present means true.
    account.insecureHttp = line.has(u"--insecure-http"_s);
    // Without the module nothing can be done; it is looked for before the password is asked.
    Result<std::shared_ptr<store::RemoteAccounts>> remote = loadRemoteAccounts();
    if (!remote)
        return failure(context, command, remote.error().description);
    QString password;
    // The path is made absolute, so that later runs from another working folder find the same
    // file.
    if (line.has(u"--password-file"_s)) {
        account.password = {store::PasswordReference::Kind::File,
                            QFileInfo(line.value(u"--password-file"_s)).absoluteFilePath()};
        Result<QString> read = store::PasswordFile::read(account.password.path);
        if (!read)
            return failure(context, command, read.error().description);
        password = *read;
    } else {
        Result<QString> read = passwordFromStandardInput();
        if (!read)
            return failure(context, command,
                           read.error().description +
                               u" (give it by --password-stdin or --password-file)"_s);
        password = *read;
    }
    // Discovery is done before the profile lock is taken, so the network talk does not hold other
    // runs back.
    Result<store::RemoteAccounts::Discovered> discovered = (*remote)->discover(account, password);
    if (!discovered)
        return failure(context, command, discovered.error().description);
    const QList<store::CardDavAddressBook> &books = discovered->books;
    if (books.isEmpty())
        return failure(context, command, u"%1 offers the user %2 no address book"_s.arg(url, user));
    // A server that sent the requests on to https is reached that way from now on.
    if (discovered->url.scheme() != QUrl(url).scheme())
        account.url = discovered->url.toString();

    // The lock is taken only now, after discovery, and is held until the function returns.
    Result<LockedProfile> session = LockedProfile::open(line.profile(), command);
    if (!session)
        return failure(context, command, session.error().description);
    // The same book twice would be two caches writing the same cards: the books are
    // compared as the server is reached now (after its redirects), written one way.
    QSet<QUrl> found{store::RemoteAccounts::normalized(discovered->url)};
    // The account's own URL and each book's URL are compared in their normalized form, so
    // spellings of the same book meet.
    for (const store::CardDavAddressBook &book : books)
        found.insert(store::RemoteAccounts::normalized(book.url));
    // Only accounts of the same user are compared; the same book under another user name is
    // allowed.
    for (const store::CardDavAccount &known : (*session)->profile().cardDavAccounts) {
        if (known.user != user)
            continue;
        // A known account whose cache is not open is compared by its account URL alone.
        QList<QUrl> knownUrls{QUrl(known.url)};
        if (store::StoreFile *cache = (*session)->storeByFileName(known.store)) {
            Result<QList<QUrl>> bookUrls = (*remote)->bookUrls(*cache);
            if (!bookUrls)
                return failure(context, command, bookUrls.error().description);
            knownUrls += *bookUrls;
        }
        for (const QUrl &knownUrl : knownUrls) {
            if (found.contains(store::RemoteAccounts::normalized(knownUrl)))
                return failure(
                    context, command,
                    u"the profile has the account of %1 at %2 already, with the same "
                    u"address book %3"_s.arg(user, known.url,
                                             knownUrl.toDisplayString(QUrl::RemoveUserInfo)));
        }
    }
    // The keyring is written before the store is created, so a keyring failure leaves the profile
    // unchanged.
    if (account.password.kind == store::PasswordReference::Kind::Keyring) {
        if (Status kept = (*remote)->storeInKeyring(account, password); !kept)
            return failure(context, command, kept.error().description);
    }
    const QString storeName =
        line.has(u"--store"_s) ? line.value(u"--store"_s) : user + u" at "_s + QUrl(url).host();
    // addStore appends the new store's file to the profile's stores, which is why the next lines
    // take the last entry.
    Result<host::FolderPtr> top = (*session)->addStore(storeName);
    if (!top)
        return failure(context, command, top.error().description);
    store::Profile profile = (*session)->profile();
    account.store = profile.stores.last();
    store::StoreFile *cache = (*session)->storeByFileName(account.store);
    // The books go into the new cache before the account enters the profile; a failure here
    // returns before the profile is saved.
    if (Status added = (*remote)->addBooks(*cache, books); !added)
        return failure(context, command, added.error().description);
    profile.cardDavAccounts.append(account);
    // The profile now holds both the store added above and the new account.
    if (Status saved = (*session)->saveProfile(profile); !saved)
        return failure(context, command, saved.error().description);
    context.out << "Added the store " << terminalText(storeName) << " with " << books.size()
                << " address books:\n";
    for (const store::CardDavAddressBook &book : books)
        context.out << "  " << terminalText(book.displayName) << "  "
                    << terminalText(book.url.toString()) << '\n';
    // The account is kept even when its first sync fails: the next sync goes on.
    return syncCardDavStores(**session, context, command, account.store, {}, *remote);
}

int listAccounts(CommandContext &context, const CommandLine &line)
{
    // Read only, so the profile is loaded without its lock.
    Result<store::Profile> profile = store::Profile::load(line.profile());
    if (!profile)
        return failure(context, u"account list"_s, profile.error().description);
    // One line per account with tab-separated columns: store file, URL, user, and where the
    // password lives; any kind but File shows as "keyring".
    for (const store::CardDavAccount &account : profile->cardDavAccounts)
        context.out << terminalText(account.store) << '\t' << terminalText(account.url) << '\t'
                    << terminalText(account.user) << '\t'
                    << terminalText(account.password.kind == store::PasswordReference::Kind::File
                                        ? u"file "_s + account.password.path
                                        : u"keyring"_s)
                    << '\n';
    return ExitCode::Done;
}

int removeAccount(CommandContext &context, const CommandLine &line)
{
    const QString command = u"account remove"_s;
    // The name may be a display name or a file name, as storeFileNamed resolves it.
    if (!line.has(u"--store"_s))
        return usageError(context, u"account"_s, u"account remove needs --store NAME"_s);
    QString fileName;
    store::Profile profile;
    // The lock stays until the cache's files are gone; the stores close before that.
    std::shared_ptr<store::ProfileLock> lock;
    {
        // The LockedProfile lives only in this block, so the session closes at its end while the
        // copied lock keeps the profile locked.
        Result<LockedProfile> session = LockedProfile::open(line.profile(), command);
        if (!session)
            return failure(context, command, session.error().description);
        Result<QString> named = storeFileNamed(**session, line.value(u"--store"_s));
        if (!named)
            return failure(context, command, named.error().description);
        fileName = *named;
        profile = (*session)->profile();
        lock = session->lock;
    }
    const auto found = std::find_if(
        profile.cardDavAccounts.begin(), profile.cardDavAccounts.end(),
        [&](const store::CardDavAccount &account) { return account.store == fileName; });
    // A store that exists but belongs to no account is refused, so plain stores are never removed
    // here.
    if (found == profile.cardDavAccounts.end())
        return failure(context, command,
                       u"the store %1 is no CardDAV account"_s.arg(line.value(u"--store"_s)));
    const store::CardDavAccount account = *found;
    // The keyring is reached through the module: without it the password would stay behind
    // with nothing left to remove it, so nothing is removed.
    std::shared_ptr<store::RemoteAccounts> remote;
    // The module is loaded before anything changes, so a missing module removes nothing at all.
    if (account.password.kind == store::PasswordReference::Kind::Keyring) {
        Result<std::shared_ptr<store::RemoteAccounts>> loaded = loadRemoteAccounts();
        if (!loaded)
            return failure(context, command, loaded.error().description);
        remote = *loaded;
    }
    // The profile is changed in memory and saved on its own, since the session is already closed.
    profile.cardDavAccounts.erase(found);
    profile.stores.removeAll(fileName);
    if (Status saved = profile.save(); !saved)
        return failure(context, command, saved.error().description);
    // The cache holds nothing the server lacks; it goes with the account.
    const QString path = profile.storePath(fileName);
    // The cache file, its SQLite -wal and -shm companions and its open mark; one that cannot be
    // removed is reported, and the command still succeeds.
    for (const QString &file : QStringList{path, path + u"-wal"_s, path + u"-shm"_s,
                                           store::StoreOpenMark::markPath(path)}) {
        if (QFile::exists(file) && !QFile::remove(file))
            context.err << "quillmend " << command << ": cannot remove " << terminalText(file)
                        << '\n';
    }
    if (remote) {
        // The keyring entry goes last, after the profile no longer names the account; a failure is
        // only reported.
        if (Status forgotten = remote->removeFromKeyring(account); !forgotten)
            context.err << "quillmend " << command << ": "
                        << terminalText(forgotten.error().description) << '\n';
    }
    context.out << "Removed the account of " << terminalText(account.user) << " at "
                << terminalText(account.url) << '\n';
    return ExitCode::Done;
}

} // namespace

void reportChangedElsewhere(CommandContext &context,
                            const QList<std::shared_ptr<store::RemoteStore>> &connected)
{
    // The counts of all stores are summed into one line.
    int changed = 0;
    for (const auto &store : connected)
        changed += store->changedElsewhere();
    if (changed > 0)
        context.err << "Changed on their server since they were read: " << changed
                    << " (that change was kept; each was decided again, and skipped when it "
                       "changed once more)\n";
    // Each deleted card is named on its own line, then one total follows.
    QStringList deleted;
    for (const auto &store : connected)
        deleted += store->deletedElsewhere();
    for (const QString &name : deleted)
        context.err << "Deleted on the server since the sync: " << name << '\n';
    if (!deleted.isEmpty())
        context.err << "Deleted on their server since the sync: " << deleted.size()
                    << " (nothing was written to them)\n";
}

// An empty storeFileName syncs every account. When connected is given, each synced store is
// appended to it, and a remote that is passed in is used instead of loading the module again.
int syncCardDavStores(store::StoreSession &session, CommandContext &context, const QString &command,
                      const QString &storeFileName,
                      QList<std::shared_ptr<store::RemoteStore>> *connected,
                      std::shared_ptr<store::RemoteAccounts> remote)
{
    const QList<store::CardDavAccount> &accounts = session.profile().cardDavAccounts;
    // A profile without accounts to sync needs no module.
    if (std::none_of(accounts.begin(), accounts.end(), [&](const store::CardDavAccount &account) {
            return storeFileName.isEmpty() || account.store == storeFileName;
        }))
        return ExitCode::Done;
    if (!remote) {
        Result<std::shared_ptr<store::RemoteAccounts>> loaded = loadRemoteAccounts();
        if (!loaded)
            return failure(context, command, loaded.error().description);
        remote = *loaded;
    }
    // Progress is drawn only when standard error is a terminal, each step returning to the start
    // of the same line.
    const bool shown = ::isatty(STDERR_FILENO) != 0;
    Result<QList<store::RemoteAccounts::Synced>> synced =
        remote->syncAll(session, storeFileName, [&context, shown](int done, int total) {
            if (shown)
                context.err << "\rSyncing: " << done << " of " << total << Qt::flush;
        });
    // The closing carriage return puts the cursor back at the line start, so the next message
    // writes over the progress.
    if (shown)
        context.err << '\r';
    if (!synced)
        return failure(context, command, synced.error().description);
    // Accounts are reported in the order syncAll returns them.
    for (const store::RemoteAccounts::Synced &one : *synced) {
        printSynced(context, one);
        if (connected)
            connected->append(one.store);
    }
    return ExitCode::Done;
}

int runAccount(CommandContext &context)
{
    // The first list holds options that take a value, the second holds flags.
    Result<CommandLine> line = CommandLine::parse(
        context.arguments,
        {u"--url"_s, u"--user"_s, u"--store"_s, u"--password-file"_s, u"--ca-file"_s},
        {u"--password-stdin"_s, u"--insecure-http"_s});
    if (!line)
        return usageError(context, u"account"_s, line.error().description);
    // value(0) gives an empty string when there is no positional word, so the count check after it
    // still catches that case.
    const QString action = line->positional().value(0);
    if (line->positional().size() != 1)
        return usageError(context, u"account"_s, u"give one of add, list, remove"_s);
    if (action == u"add")
        return addAccount(context, *line);
    if (action == u"list")
        return listAccounts(context, *line);
    if (action == u"remove")
        return removeAccount(context, *line);
    return usageError(context, u"account"_s, u"unknown action %1"_s.arg(action));
}

int runSync(CommandContext &context)
{
    const QString command = u"sync"_s;
    Result<CommandLine> line = CommandLine::parse(context.arguments, {u"--store"_s}, {}, 0);
    if (!line)
        return usageError(context, command, line.error().description);
    Result<LockedProfile> session = LockedProfile::open(line->profile(), command);
    if (!session)
        return failure(context, command, session.error().description);
    QString fileName;
    // A named store must be a CardDAV account's cache; plain stores are refused rather than
    // skipped.
    if (line->has(u"--store"_s)) {
        Result<QString> named = storeFileNamed(**session, line->value(u"--store"_s));
        if (!named)
            return failure(context, command, named.error().description);
        if (!(*session)->profile().cardDavAccountOf(*named))
            return failure(context, command,
                           u"the store %1 is no CardDAV account"_s.arg(line->value(u"--store"_s)));
        fileName = *named;
    }
    // With no --store, fileName stays empty and every account of the profile is synced.
    return syncCardDavStores(**session, context, command, fileName);
}

} // namespace quillmend::cli
