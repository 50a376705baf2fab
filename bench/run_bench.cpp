// Preview and real run over one store of N contacts, beside the raw store read and the raw
// durable update of the same rows, with peak memory and the largest write-ahead log seen
// during the run. One size and one set of options per process, so that the peak memory is
// this run's; "normal" uses the profile's syncMode "normal" (no sync per commit):
//     bench_runs N defaults|all [normal]
#include "batch/batchrun.h"
#include "batch/rundriver.h"
#include "batch/sessionparts.h"
#include "core/addinsession.h"
#include "core/dialogservice.h"
#include "core/host/contactitem.h"
#include "core/host/explorer.h"
#include "core/host/folder.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "core/processwide.h"
#include "core/securesessionholder.h"
#include "core/settings.h"
#include "engine/questions.h"
#include "store/profile.h"
#include "store/securecomponents.h"
#include "store/sqlite/storefile.h"
#include "store/storeapplication.h"
#include "store/storesession.h"

#include "bench/benchrow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

// Names with the untidiness the product is for: swapped, lower case, both in one field.
void fill(host::ContactItem &contact, int i)
{
    static const QString firsts[] = {u"Hans"_s, u"maria"_s, u"Peter"_s, u"Anna"_s, u"jody"_s};
    static const QString lasts[] = {u"Müller"_s, u"Schmidt"_s, u"weber"_s, u"Fischer"_s};
    const QString first = firsts[i % 5] + (i % 7 == 0 ? u" "_s + lasts[i % 4] : QString());
    const QString last = i % 7 == 0 ? QString() : lasts[i % 4] + QString::number(i);
    if (i % 3 == 0) {
        (void)contact.setFirstName(last);
        (void)contact.setLastName(first);
    } else {
        (void)contact.setFirstName(first);
        (void)contact.setLastName(last);
    }
    (void)contact.setEmail1Address(u"person%1@example.org"_s.arg(i));
    if (i % 5 == 0)
        (void)contact.setCompanyName(u"ACME %1"_s.arg(i % 50));
}

class NoViewer final : public ReportViewer
{
public:
    ViewerStart start(ViewerKind, const QString &) override { return ViewerStart::Started; }
    qint64 raiseViewerWindow() override { return 0; }
};

// What the preview reads of each contact, as the store reads it: every column of the item
// row, the texts (entry ID, the name fields, subject, e-mail, categories, message class, time
// of the last change) as QStrings, the encoded rest, user fields and kept values as bytes.
double rawRead(const QString &storePath, qint64 expected)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(storePath).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT id, folder_id, class, entry_id, title, first_name, middle_name, "
                       "last_name, suffix, full_name, company_name, file_as, subject, "
                       "email1_address, email2_address, email3_address, email1_display_name, "
                       "email2_display_name, email3_display_name, categories, message_class, "
                       "last_modification_time, props, user_props, sidecar, is_conflict "
                       "FROM items WHERE class = 40 ORDER BY folder_id, id",
                       -1, &statement, nullptr);
    QElapsedTimer timer;
    timer.start();
    qint64 rows = 0;
    qint64 bytes = 0;
    constexpr int FirstText = 3;
    constexpr int FirstBlob = 22;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        bytes += sqlite3_column_int64(statement, 0) + sqlite3_column_int64(statement, 1) +
                 sqlite3_column_int64(statement, 2) + sqlite3_column_int64(statement, 25);
        for (int column = FirstText; column < FirstBlob; ++column) {
            const auto *text =
                static_cast<const char16_t *>(sqlite3_column_text16(statement, column));
            bytes += QString::fromUtf16(text, sqlite3_column_bytes16(statement, column) / 2).size();
        }
        for (int column = FirstBlob; column < FirstBlob + 3; ++column) {
            const char *blob = static_cast<const char *>(sqlite3_column_blob(statement, column));
            bytes += QByteArray(blob, sqlite3_column_bytes(statement, column)).size();
        }
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (rows != expected)
        qFatal("raw read found %lld rows instead of %lld", rows, expected);
    return seconds;
}

// One transaction per row, as a run saves each contact.
double rawDurableUpdate(const QString &storePath, bool syncEachCommit)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(storePath).constData(), &db);
    sqlite3_exec(db,
                 syncEachCommit ? "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                                : "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *update = nullptr;
    sqlite3_prepare_v2(
        db, "UPDATE items SET file_as = last_name || ', ' || first_name || ' ' || id WHERE id = ?",
        -1, &update, nullptr);
    sqlite3_stmt *ids = nullptr;
    sqlite3_prepare_v2(db, "SELECT id FROM items WHERE class = 40", -1, &ids, nullptr);
    QList<qint64> rows;
    while (sqlite3_step(ids) == SQLITE_ROW)
        rows << sqlite3_column_int64(ids, 0);
    sqlite3_finalize(ids);
    QElapsedTimer timer;
    timer.start();
    for (const qint64 id : rows) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(update, 1, id);
        sqlite3_step(update);
        sqlite3_reset(update);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    sqlite3_finalize(update);
    sqlite3_close(db);
    return seconds;
}

// Looks at the size of a file every millisecond from a thread of its own, for as long as it
// lives, and keeps the largest.
class FileSizeWatch
{
public:
    explicit FileSizeWatch(const QString &path)
        : mPath(QFile::encodeName(path))
        , mThread([this] {
            while (!mStop.load()) {
                struct stat info = {};
                if (::stat(mPath.constData(), &info) == 0 && info.st_size > mLargest.load())
                    mLargest.store(info.st_size);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        })
    {}
    ~FileSizeWatch() { stop(); }

    qint64 stop()
    {
        mStop.store(true);
        if (mThread.joinable())
            mThread.join();
        return mLargest.load();
    }

private:
    QByteArray mPath;
    std::atomic<bool> mStop = false;
    std::atomic<qint64> mLargest = 0;
    std::thread mThread;
};

void everyOptionOn()
{
    for (const SettingKey &key :
         {Key::CheckBoxAssignNames, Key::CheckBoxAddTitle, Key::CheckBoxNameSequence,
          Key::CheckBoxFileAs, Key::CheckBoxDisplayAs, Key::CheckBoxAllEMails,
          Key::CheckBoxTitleFileAs, Key::CheckBoxCompany})
        (void)SaveSetting(key, true);
    (void)SaveSetting(Key::ComboBoxFirstNameEnglish, u"unknown"_s);
    (void)SaveSetting(Key::ComboBoxLastNameEnglish, u"unknown"_s);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int count = args.value(1, u"10000"_s).toInt();
    const bool allOptions = args.value(2) == u"all";
    const bool syncEachCommit = args.value(3) != u"normal";
    // A preview alone, for stores too large to be changed one durable save at a time here.
    const bool previewOnly = args.value(3) == u"preview";

    QTemporaryDir dir;
    Settings::useStore(std::make_shared<SettingsStore>(dir.filePath(u"config/settings.conf"_s)));
    (void)SaveSetting(Key::ShowBackupWarning, false);
    (void)SaveSetting(Key::Selection, u"Folder"_s);
    if (allOptions)
        everyOptionOn();
    // Questions are answered without a person: skip, and yes to the run's own.
    Dialogs::set(std::make_shared<ScriptedDialogService>());
    setQuestionDialogs(ProcessWide::session(), std::make_shared<FixedAnswerQuestions>());

    if (!syncEachCommit) {
        // The profile is made first with its syncMode, as a user would set it.
        const QString profileDir = dir.filePath(u"profile"_s);
        (void)store::StoreSession::create(profileDir, {}).value();
        store::Profile profile = store::Profile::load(profileDir).value();
        profile.syncMode = u"normal"_s;
        if (!profile.save())
            qFatal("cannot set the profile's syncMode");
    }
    auto session = syncEachCommit
                       ? store::StoreSession::create(dir.filePath(u"profile"_s), {}).value()
                       : store::StoreSession::open(dir.filePath(u"profile"_s)).value();
    auto application = std::make_shared<store::StoreApplication>(session);
    auto contacts = session->GetDefaultFolder(host::DefaultFolder::Contacts).value();
    store::StoreFile &file = session->defaultStore();
    (void)file.beginBulk();
    for (int i = 0; i < count; ++i) {
        auto contact =
            std::dynamic_pointer_cast<host::ContactItem>(contacts->Items().value()->Add().value());
        fill(*contact, i);
        (void)contact->Save();
    }
    (void)file.endBulk();
    // The load was one transaction as long as the store; its log is emptied here, so that the
    // largest log seen during the run is the run's own.
    if (!file.database().execute(u"PRAGMA wal_checkpoint(TRUNCATE)"_s))
        qFatal("cannot checkpoint the loaded store");
    const long afterLoad = bench::peakKiB();

    store::registerSecureComponents(ProcessWide::session().components(), [] {
        return std::dynamic_pointer_cast<const store::StoreApplication>(
            ProcessWide::session().application());
    });
    ProcessWide::session().setApplication(application);
    StartRDOSession(ProcessWide::session(), *application);
    (void)application->Explorers()->Add(contacts).value()->Activate();
    const QString storePath = session->profile().storePath(session->profile().defaultStore);

    ProgressWindowModel progress(ProcessWide::session().settings(), u"English"_s);
    StoredMainDialog dialog(ProcessWide::session().settings());
    NoViewer viewer;
    RunDriver driver(ProcessWide::session(), dialog, progress, viewer, dir.filePath(u"reports"_s));
    QElapsedTimer timer;
    // A preview changes nothing, so it and the raw read take turns, three rounds each, and the
    // medians are compared: one round of a small store lasts a tenth of a second, where a
    // passing hiccup of the machine would decide the ratio.
    QList<double> reads;
    QList<double> previews;
    std::optional<qint32> firstCount;
    for (int round = 0; round < 3; ++round) {
        reads << rawRead(storePath, count);
        timer.start();
        driver.CommandButtonPreview_Click({});
        previews << timer.nsecsElapsed() / 1e9;
        // Every round must have done the whole preview, not been refused by the last one's
        // progress window.
        if (firstCount.value_or(driver.lastRun().contactsChanged) !=
                driver.lastRun().contactsChanged ||
            driver.lastRun().contactsChanged == 0)
            qFatal("preview round %d saw %d contacts to change", round,
                   int(driver.lastRun().contactsChanged));
        firstCount = driver.lastRun().contactsChanged;
        if (round < 2)
            progress.close(false);
    }
    const auto median = [](QList<double> rounds) {
        std::sort(rounds.begin(), rounds.end());
        return rounds.at(rounds.size() / 2);
    };
    const double read = median(reads);
    const double preview = median(previews);
    const qint32 wouldChange = driver.lastRun().contactsChanged;
    const long afterPreview = bench::peakKiB();
    const QString options = (allOptions ? u"every option on"_s : u"default options"_s) +
                            (syncEachCommit ? QString() : u", syncMode normal"_s);
    const QString size = QString::number(count);
    const auto memory = [](long kib) { return QString::number(kib / 1024); };
    bench::print({.measure = u"preview, "_s + options,
                  .size = size,
                  .figure = count / preview,
                  .unit = u"contacts/s"_s,
                  .counterpart = u"raw SQLite read"_s,
                  .counterpartFigure = count / read,
                  .target = allOptions ? u">= 100000/s, <= 3x"_s : u">= 150000/s, <= 2x"_s,
                  .note = u"%1 to change; peak MiB after load %2, after preview %3"_s.arg(
                      QString::number(wouldChange), memory(afterLoad), memory(afterPreview))});
    if (previewOnly) {
        SecureSessionHolder::release();
        store::unregisterSecureComponents(ProcessWide::session().components());
        ProcessWide::session().setApplication(nullptr);
        return 0;
    }

    progress.close(false);
    // The run's own peak: the peak starts over from what is resident now.
    const long beforeRun = bench::statusKiB("VmRSS:");
    bench::resetPeak();
    FileSizeWatch log(storePath + u"-wal"_s);
    timer.restart();
    driver.CommandButtonRun_Click({});
    const double run = timer.nsecsElapsed() / 1e9;
    const qint64 largestLog = log.stop();
    const qint32 changed = driver.lastRun().contactsChanged;
    const long runPeak = bench::peakKiB();

    const double update = rawDurableUpdate(storePath, syncEachCommit);

    bench::print({.measure = u"real run, "_s + options,
                  .size = size,
                  .figure = count / run,
                  .unit = u"contacts/s"_s,
                  .counterpart = syncEachCommit ? u"raw durable UPDATE per row"_s
                                                : u"raw UPDATE per row, not synced"_s,
                  .counterpartFigure = count / update,
                  // The real run's target is set against durable saves; a run that does not
                  // sync each contact is measured beside its unsynced counterpart only.
                  .target = syncEachCommit ? u"<= 2x"_s : u"-"_s,
                  .note = u"%1 changed; run alone: peak %2 MiB (%3 MiB at its start), "
                          u"largest log %4 MiB"_s.arg(
                              QString::number(changed), memory(runPeak), memory(beforeRun),
                              QString::number(largestLog / 1048576.0, 'f', 1))});
    SecureSessionHolder::release();
    store::unregisterSecureComponents(ProcessWide::session().components());
    ProcessWide::session().setApplication(nullptr);
    return 0;
}
