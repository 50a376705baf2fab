// How fast the host walks a contacts folder through its object model, next to a raw SQLite
// read of the same rows, how long one contact's save takes beside a raw durable update of
// one row, whether memory stays flat while walking, and how long opening the profile takes
// (alone, and as the whole of `quillmend folders` when the command is given):
//     bench_store [--cli QUILLMEND] [CONTACTS...]     (default: 10000 100000)
#include "core/host/contactitem.h"
#include "core/host/folder.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "store/profile.h"
#include "store/sqlite/storefile.h"
#include "store/storeapplication.h"

#include "bench/benchrow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

using namespace quillmend;
using namespace quillmend::store;
using namespace Qt::StringLiterals;

namespace {

// Ten first and ten last names; fill indexes both with values reduced modulo 10, so the arrays
// must keep ten entries each.
const QString firstNames[] = {u"Hans"_s,  u"Kelly"_s, u"Jürgen"_s, u"James"_s, u"Jody"_s,
                              u"Klaus"_s, u"Anna"_s,  u"Maria"_s,  u"Peter"_s, u"Sabine"_s};
const QString lastNames[] = {u"Müller"_s,   u"Smith"_s, u"Becker"_s, u"Miller"_s,  u"Brown"_s,
                             u"Hoffmann"_s, u"Weber"_s, u"Schulz"_s, u"Fischer"_s, u"Wagner"_s};

// Writes `contacts` contact records into the session's default contacts folder, all between one
// beginBulk and endBulk pair, ignoring each call's result.
void fill(StoreSession &session, int contacts)
{
    StoreFile &store = session.defaultStore();
    const qint64 folderId = session.defaultFolderRow(host::DefaultFolder::Contacts)->id;
    (void)store.beginBulk();
    // For i = 23, first is firstNames[3] "James" and last is lastNames[2] + "23", "Becker23",
    // giving FullName "James Becker23" and FileAs "Becker23, James"; the number keeps every last
    // name distinct.
    for (int i = 0; i < contacts; ++i) {
        ItemRecord record;
        record.folderId = folderId;
        record.itemClass = host::ItemClass::Contact;
        const QString first = firstNames[i % 10];
        const QString last = lastNames[(i / 10) % 10] + QString::number(i);
        record.setValue(u"FirstName"_s, first);
        record.setValue(u"LastName"_s, last);
        record.setValue(u"FullName"_s, QString(first + u' ' + last));
        record.setValue(u"FileAs"_s, QString(last + u", "_s + first));
        // Title is set on every third contact and CompanyName on every seventh; the others get an
        // empty string.
        record.setValue(u"Title"_s, i % 3 == 0 ? u"Herr"_s : QString());
        record.setValue(u"CompanyName"_s, i % 7 == 0 ? u"ACME GmbH"_s : QString());
        record.setValue(u"Email1Address"_s, u"contact%1@example.org"_s.arg(i));
        record.setValue(u"BusinessAddressCity"_s, u"Köln"_s);
        (void)store.saveItem(record);
    }
    (void)store.endBulk();
}

// The result of one pass over the folder; peakGrowthKib is filled only by walkObjectModel.
struct Walk
{
    double seconds = 0;
    qint64 contacts = 0;
    qint64 characters = 0; // keeps the reads from being optimised away
    qint64 peakGrowthKib = 0;
};

// The open and the folder lookup happen before the timer starts, so only the walk itself is timed;
// each .value() call takes the successful result of its step.
Walk walkObjectModel(const QString &profile)
{
    auto application = StoreApplication::open(profile).value();
    auto folder = application->session()->GetDefaultFolder(host::DefaultFolder::Contacts).value();
    auto items = folder->Items().value();
    Walk walk;
    // Resident memory is read before the peak is reset; the difference between the new peak and
    // this value is the walk's growth.
    const qint64 before = bench::statusKiB("VmRSS:");
    bench::resetPeak();
    QElapsedTimer timer;
    timer.start();
    (void)host::forEachItem(*items, [&](const host::ItemPtr &item) {
        // The cast relies on every item in the folder being a contact, which holds for folders
        // filled by fill; valueOr({}) counts a missing field as zero characters.
        const auto *contact = static_cast<const host::ContactItem *>(item.get());
        walk.characters +=
            contact->Title().valueOr({}).size() + contact->FirstName().valueOr({}).size() +
            contact->MiddleName().valueOr({}).size() + contact->LastName().valueOr({}).size() +
            contact->Suffix().valueOr({}).size() + contact->FullName().valueOr({}).size() +
            contact->CompanyName().valueOr({}).size() + contact->FileAs().valueOr({}).size();
        ++walk.contacts;
        return true;
    });
    walk.seconds = timer.nsecsElapsed() / 1e9;
    walk.peakGrowthKib = bench::peakKiB() - before;
    return walk;
}

// Reads the same rows straight from the store file, opened read-only, through one prepared query
// ordered by id.
Walk walkRaw(const QString &path, qint64 folderId)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT id, class, entry_id, title, first_name, middle_name, last_name, "
                       "suffix, full_name, company_name, file_as FROM items WHERE folder_id = ? "
                       "ORDER BY id",
                       -1, &statement, nullptr);
    sqlite3_bind_int64(statement, 1, folderId);
    Walk walk;
    QElapsedTimer timer;
    timer.start();
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Columns 2 to 10 are the nine text columns entry_id through file_as; id and class are not
        // read.
        for (int column = 2; column <= 10; ++column) {
            const auto *text =
                static_cast<const char16_t *>(sqlite3_column_text16(statement, column));
            // sqlite3_column_text16 is called before sqlite3_column_bytes16, so the byte count
            // matches the UTF-16 text; halving it gives the number of UTF-16 code units.
            const QString value =
                QString::fromUtf16(text, sqlite3_column_bytes16(statement, column) / 2);
            walk.characters += value.size();
        }
        ++walk.contacts;
    }
    walk.seconds = timer.nsecsElapsed() / 1e9;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return walk;
}

// The best of several runs, so that other work on the machine disturbs the figure less.
template<class Measure> Walk bestOf(int runs, Measure measure)
{
    // Keeps the pass with the fewest seconds, so runs must be at least 1; with 5 runs the function
    // measures five times.
    Walk best = measure();
    for (int run = 1; run < runs; ++run) {
        const Walk next = measure();
        if (next.seconds < best.seconds)
            best = next;
    }
    return best;
}

// Loads the profile, changes only syncMode and saves it; the result of the save is ignored.
void setSync(const QString &profile, const QString &mode)
{
    Profile settings = Profile::load(profile).value();
    settings.syncMode = mode;
    (void)settings.save();
}

// The median of many single saves of one contact whose last name changes each time.
double saveMilliseconds(const QString &profile)
{
    auto application = StoreApplication::open(profile).value();
    auto folder = application->session()->GetDefaultFolder(host::DefaultFolder::Contacts).value();
    // Item(1) is the contact that every save below changes.
    auto contact =
        std::static_pointer_cast<host::ContactItem>(folder->Items().value()->Item(1).value());
    QList<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < 200; ++i) {
        (void)contact->setLastName(u"Saved %1"_s.arg(i));
        timer.start();
        (void)contact->Save();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return bench::median(times);
}

// The median of many single durable updates of one row, each in its own transaction, the
// way the host saves one contact.
double rawSaveMilliseconds(const QString &path, qint64 folderId)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // WAL with synchronous FULL makes each commit durable, for comparison with the host's synced
    // save.
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt *update = nullptr;
    // The update targets the lowest id in the folder.
    sqlite3_prepare_v2(db,
                       "UPDATE items SET last_name = ? WHERE id = (SELECT min(id) FROM items "
                       "WHERE folder_id = ?)",
                       -1, &update, nullptr);
    QList<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < 200; ++i) {
        const QByteArray name = "Raw " + QByteArray::number(i);
        timer.start();
        // BEGIN and COMMIT wrap each update, so every update pays for its own durable commit, and
        // both fall inside the timing.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_text(update, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(update, 2, folderId);
        sqlite3_step(update);
        // Resetting after the step lets the same statement run again in the next round;
        // SQLITE_TRANSIENT makes SQLite copy the name, which goes out of scope each round.
        sqlite3_reset(update);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        times.append(timer.nsecsElapsed() / 1e6);
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
    return bench::median(times);
}

// The median of many opens of the whole profile, as each command starts with one.
double openMilliseconds(const QString &profile)
{
    QList<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < 21; ++i) {
        timer.start();
        // The time is taken before `application` leaves scope, so closing the profile is not
        // counted, and a failed open is detected only after its time is recorded.
        auto application = StoreApplication::open(profile);
        times.append(timer.nsecsElapsed() / 1e6);
        if (!application)
            qFatal("cannot open the profile: %s", qPrintable(application.error().description));
    }
    return bench::median(times);
}

// The same open straight on SQLite: the file opened and its store ID read.
double rawOpenMilliseconds(const QString &path)
{
    QList<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < 21; ++i) {
        timer.start();
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // With no callback the selected row is discarded; closing the file happens before the time
        // is taken, so it is counted here.
        sqlite3_exec(db, "SELECT value FROM meta WHERE key = 'store_id'", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return bench::median(times);
}

// The median of several whole runs of `quillmend folders`, which also counts each folder's
// items.
double foldersMilliseconds(const QString &cli, const QString &profile)
{
    QList<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < 7; ++i) {
        QProcess process;
        // Output goes to the null device so it does not mix with the benchmark's rows; a run that
        // times out after 120 s, crashes or exits non-zero stops the benchmark.
        process.setStandardOutputFile(QProcess::nullDevice());
        timer.start();
        process.start(cli, {u"folders"_s, u"--profile"_s, profile});
        if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            qFatal("quillmend folders failed: %s", process.readAllStandardError().constData());
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return bench::median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    QString cli;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // "--cli" takes the next argument as the command, or an empty string if it is the last; every
    // other argument is read as a contact count, and text that is not a number gives 0.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"--cli")
            cli = arguments.value(++i);
        else
            sizes.append(arguments.at(i).toInt());
    }
    if (sizes.isEmpty())
        sizes = {10'000, 100'000};
    for (const int contacts : std::as_const(sizes)) {
        // Each size gets a fresh temporary directory, so earlier stores do not affect later
        // figures.
        QTemporaryDir dir;
        const QString profile = dir.filePath(u"profile"_s);
        qint64 folderId = 0;
        QString storePath;
        {
            // The session lives only inside this block, so it is destroyed before the walks open
            // the profile again.
            auto session = StoreSession::create(profile, {}).value();
            fill(*session, contacts);
            folderId = session->defaultFolderRow(host::DefaultFolder::Contacts)->id;
            storePath = session->defaultStore().path();
        }
        (void)walkRaw(storePath, folderId); // warms the file cache for both
        // The raw read is measured before the object-model walk, and each result is the best of
        // five passes.
        const Walk raw = bestOf(5, [&] { return walkRaw(storePath, folderId); });
        const Walk walk = bestOf(5, [&] { return walkObjectModel(profile); });
        const QString size = QString::number(contacts);
        // The figure is contacts per second; for example, 100,000 contacts walked in 0.5 s gives
        // 200,000/s, the lowest value the target allows.
        bench::print({.measure = u"store enumeration (8 name fields)"_s,
                      .size = size,
                      .figure = walk.contacts / walk.seconds,
                      .unit = u"contacts/s"_s,
                      .counterpart = u"raw SQLite read"_s,
                      .counterpartFigure = raw.contacts / raw.seconds,
                      .target = u">= 200000/s, <= 2x"_s,
                      .note = u"walk grew the memory by %1 KiB"_s.arg(walk.peakGrowthKib)});
        // The row is printed before this check, so a count mismatch is reported after the figure.
        if (walk.contacts != contacts || raw.contacts != contacts)
            qFatal("walked %lld and read %lld of %d contacts", walk.contacts, raw.contacts,
                   contacts);

        bench::print({.measure = u"open the profile"_s,
                      .size = size,
                      .figure = openMilliseconds(profile),
                      .unit = u"ms"_s,
                      .better = bench::Better::Lower,
                      .counterpart = u"raw open and one read"_s,
                      .counterpartFigure = rawOpenMilliseconds(storePath),
                      .target = u"flat in the store's size"_s});
        if (!cli.isEmpty())
            bench::print({.measure = u"quillmend folders, whole command"_s,
                          .size = size,
                          .figure = foldersMilliseconds(cli, profile),
                          .unit = u"ms"_s,
                          .better = bench::Better::Lower,
                          .note = u"includes counting every folder's items"_s});

        // The raw saves run before the host's saves, on the same first row of the folder.
        const double rawSave = rawSaveMilliseconds(storePath, folderId);
        bench::print({.measure = u"save one contact, synced"_s,
                      .size = size,
                      .figure = saveMilliseconds(profile),
                      .unit = u"ms"_s,
                      .better = bench::Better::Lower,
                      .counterpart = u"raw durable UPDATE of one row"_s,
                      .counterpartFigure = rawSave,
                      .target = u"<= 2 ms"_s});
        // The second save figure is taken after syncMode "normal" is stored in the profile, which
        // saveMilliseconds then opens again.
        setSync(profile, u"normal"_s);
        bench::print({.measure = u"save one contact, syncMode normal"_s,
                      .size = size,
                      .figure = saveMilliseconds(profile),
                      .unit = u"ms"_s,
                      .better = bench::Better::Lower});
    }
    return 0;
}
