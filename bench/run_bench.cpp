// Preview and real run over one store of N contacts, beside the raw store read and the raw
// durable update of the same rows, with peak memory. One size and one set of options per
// process, so that the peak memory is this run's:
//     bench_runs N defaults|all
#include "batch/rundriver.h"
#include "core/dialogservice.h"
#include "core/host/contactitem.h"
#include "core/host/explorer.h"
#include "core/host/folder.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "core/hostcontext.h"
#include "core/runstate.h"
#include "core/securesessionholder.h"
#include "core/settings.h"
#include "engine/questions.h"
#include "store/securecomponents.h"
#include "store/storeapplication.h"
#include "store/storefile.h"
#include "store/storesession.h"

#include "bench/benchrow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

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

double rawRead(const QString &storePath, qint64 expected)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(storePath).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT entry_id, title, first_name, middle_name, last_name, suffix, "
                       "full_name, company_name, file_as, props FROM items WHERE class = 40 "
                       "ORDER BY folder_id, id",
                       -1, &statement, nullptr);
    QElapsedTimer timer;
    timer.start();
    qint64 rows = 0;
    qint64 bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        for (int column = 0; column < 10; ++column)
            bytes += sqlite3_column_bytes(statement, column);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (rows != expected)
        qFatal("raw read found %lld rows instead of %lld", rows, expected);
    return seconds;
}

// One durable transaction per row, as a run saves each contact.
double rawDurableUpdate(const QString &storePath)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(storePath).constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr, nullptr,
                 nullptr);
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

    QTemporaryDir dir;
    Settings::useStore(std::make_shared<SettingsStore>(dir.filePath(u"config/settings.conf"_s)));
    (void)SaveSetting(Key::ShowBackupWarning, false);
    (void)SaveSetting(Key::Selection, u"Folder"_s);
    if (allOptions)
        everyOptionOn();
    // Questions are answered without a person: skip, and yes to the run's own.
    Dialogs::set(std::make_shared<ScriptedDialogService>());
    QuestionDialogs::set(std::make_shared<FixedAnswerQuestions>());

    auto session = store::StoreSession::create(dir.filePath(u"profile"_s), {}).value();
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
    const long afterLoad = bench::peakKiB();

    store::registerSecureComponents();
    HostContext::setApplication(application);
    StartRDOSession(*application, u"English"_s);
    (void)application->Explorers()->Add(contacts).value()->Activate();
    const QString storePath = session->profile().storePath(session->profile().defaultStore);

    const double read = rawRead(storePath, count);

    ProgressWindowModel progress(u"English"_s);
    StoredMainDialog dialog;
    NoViewer viewer;
    RunDriver driver(application, dialog, progress, viewer, dir.filePath(u"reports"_s));
    QElapsedTimer timer;
    timer.start();
    driver.CommandButtonPreview_Click({});
    const double preview = timer.nsecsElapsed() / 1e9;
    const qint32 wouldChange = SharedState::run().lngChanged;
    const long afterPreview = bench::peakKiB();

    progress.close(false);
    timer.restart();
    driver.CommandButtonRun_Click({});
    const double run = timer.nsecsElapsed() / 1e9;
    const qint32 changed = SharedState::run().lngChanged;
    const long afterRun = bench::peakKiB();

    const double update = rawDurableUpdate(storePath);

    const QString options = allOptions ? u"every option on"_s : u"default options"_s;
    const QString size = QString::number(count);
    const auto memory = [](long kib) { return QString::number(kib / 1024); };
    bench::print({.measure = u"preview, "_s + options,
                  .size = size,
                  .figure = count / preview,
                  .unit = u"contacts/s"_s,
                  .counterpart = u"raw SQLite read"_s,
                  .counterpartFigure = count / read,
                  .target = u">= 100000/s, <= 2x"_s,
                  .note = u"%1 to change; peak MiB after load %2, after preview %3"_s.arg(
                      QString::number(wouldChange), memory(afterLoad), memory(afterPreview))});
    bench::print({.measure = u"real run, "_s + options,
                  .size = size,
                  .figure = count / run,
                  .unit = u"contacts/s"_s,
                  .counterpart = u"raw durable UPDATE per row"_s,
                  .counterpartFigure = count / update,
                  .target = u"<= 3x"_s,
                  .note = u"%1 changed; peak MiB after run %2"_s.arg(QString::number(changed),
                                                                     memory(afterRun))});
    SecureSessionHolder::release();
    store::unregisterSecureComponents();
    HostContext::setApplication(nullptr);
    return 0;
}
