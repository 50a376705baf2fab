// A real run killed at random moments: afterwards the store opens cleanly and every contact
// is entirely as it was or entirely as the finished run leaves it.
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "../support/clienvironment.h"

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// Ten thousand contacts make a run last long enough that kills between 100 and 4000 ms can fall
// inside it; the final check that some kill left a mix of old and new contacts depends on this.
constexpr int Contacts = 10'000;
constexpr int Kills = 20;
const QString Folder = u"Personal Folders/Many"_s;

// Every profile, the card file and each killed copy live under mDir, so all of them go away with
// the fixture.
class CrashSafetyTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }

    QProcessEnvironment environment() const { return quillmend::testsupport::cliEnvironment(mDir); }

    // The caller owns the returned process. Standard input comes from the null device, so any
    // prompt reads end of input instead of waiting forever.
    QProcess *start(const QStringList &arguments)
    {
        auto *process = new QProcess;
        process->setProcessEnvironment(environment());
        process->setStandardInputFile(QProcess::nullDevice());
        process->start(QStringLiteral(QUILLMEND_CLI), arguments);
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }

    // Waits up to ten minutes for the process and returns its exit code; standard output is
    // collected only when out is given.
    int run(const QStringList &arguments, QString *out = nullptr)
    {
        std::unique_ptr<QProcess> process(start(arguments));
        EXPECT_TRUE(process->waitForFinished(600'000));
        if (out)
            *out = QString::fromUtf8(process->readAllStandardOutput());
        return process->exitCode();
    }

    // Changes settings through the program's own settings command and requires it to exit with 0.
    void setting(const QString &section, const QString &key, const QString &value)
    {
        ASSERT_EQ(run({u"settings"_s, u"set"_s, u"Orvel-Tools\\Quillmend"_s, section, key, value}),
                  0);
    }

    // Every contact of the folder by entry ID, without the time of its last change.
    QMap<QString, QJsonObject> contactsOf(const QString &profile)
    {
        QString out;
        EXPECT_EQ(
            run({u"list"_s, u"--profile"_s, profile, u"--folder"_s, Folder, u"--json"_s}, &out), 0);
        QMap<QString, QJsonObject> contacts;
        // Expects one JSON object per line. The modification time is dropped because two separate
        // runs stamp the same change with different times, and the comparison with the finished
        // run must ignore that.
        for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
            QJsonObject contact = QJsonDocument::fromJson(line.toUtf8()).object();
            contact.remove(u"LastModificationTime"_s);
            contacts.insert(contact.value(u"EntryID"_s).toString(), contact);
        }
        return contacts;
    }

    // Copies only the files directly inside the folder, not subfolders, so every killed run starts
    // from the same copy of the original.
    static void copyFolder(const QString &from, const QString &to)
    {
        QDir().mkpath(to);
        for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(entry.filePath(), to + u'/' + entry.fileName()));
    }

    QStringList runArguments(const QString &profile) const
    {
        return {u"run"_s, u"--profile"_s, profile,    u"--folder"_s,
                Folder,   u"--scope"_s,   u"folder"_s};
    }

    QTemporaryDir mDir;
};

} // namespace

TEST_F(CrashSafetyTest, AKilledRunLeavesEveryContactWholeAsBeforeOrAsChanged)
{
    QFile cards(mDir.filePath(u"cards.vcf"_s));
    ASSERT_TRUE(cards.open(QIODevice::WriteOnly));
    for (int i = 0; i < Contacts; ++i) {
        // Swapped names, lower case, a second address: every stage has work.
        cards.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%1;muster%2;;;\r\nFN:x\r\n"
                                   "EMAIL:p%2@example.org\r\nEMAIL:q%2@example.org\r\n"
                                   "ORG:ACME %3\r\nEND:VCARD\r\n")
                        .arg(i % 2 ? u"hans"_s : u"maria"_s)
                        .arg(i)
                        .arg(i % 10)
                        .toUtf8());
    }
    cards.close();
    const QString original = mDir.filePath(u"original"_s);
    ASSERT_EQ(run({u"demo"_s, u"--profile"_s, original}), 0);
    ASSERT_EQ(run({u"import"_s, u"--profile"_s, original, u"--folder"_s, Folder, u"--create"_s,
                   cards.fileName()}),
              0);

    // Turns on every stage of the run. Title questions and the backup warning are switched off so
    // the run never waits for an answer.
    for (const char *key : {"CheckBoxAssignNames", "CheckBoxAddTitle", "CheckBoxNameSequence",
                            "CheckBoxFileAs", "CheckBoxDisplayAs", "CheckBoxAllEMails",
                            "CheckBoxTitleFileAs", "CheckBoxTitleDisplayAs"})
        setting(u"Settings"_s, QString::fromLatin1(key), u"True"_s);
    setting(u"Settings"_s, u"CheckBoxAskTitle"_s, u"False"_s);
    setting(u"Settings"_s, u"ComboBoxFirstNameEnglish"_s, u"Lastname"_s);
    setting(u"Settings"_s, u"ComboBoxLastNameEnglish"_s, u"Firstname"_s);
    setting(u"Options"_s, u"ShowBackupWarning"_s, u"False"_s);

    const QMap<QString, QJsonObject> before = contactsOf(original);
    ASSERT_EQ(before.size(), Contacts);
    const QString finished = mDir.filePath(u"finished"_s);
    copyFolder(original, finished);
    ASSERT_EQ(run(runArguments(finished)), 0);
    const QMap<QString, QJsonObject> after = contactsOf(finished);
    ASSERT_EQ(after.size(), Contacts);
    // If the finished run had changed nothing, before and after would be equal and every check
    // below would pass trivially.
    ASSERT_NE(after.first(), before.first());

    // A fixed seed makes the kill times the same in every test run.
    QRandomGenerator random(20261213);
    int partlyChanged = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        const QString profile = mDir.filePath(u"killed%1"_s.arg(kill));
        copyFolder(original, profile);
        std::unique_ptr<QProcess> process(start(runArguments(profile)));
        QThread::msleep(random.bounded(100, 4000));
        ::kill(pid_t(process->processId()), SIGKILL);
        process->waitForFinished();

        const QMap<QString, QJsonObject> now = contactsOf(profile);
        ASSERT_EQ(now.size(), Contacts) << "kill " << kill;
        int changed = 0;
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            // A key missing from before or after gives an empty object, so an unknown entry ID
            // matches neither and fails the assertion.
            const bool asBefore = it.value() == before.value(it.key());
            const bool asChanged = it.value() == after.value(it.key());
            ASSERT_TRUE(asBefore || asChanged)
                << "kill " << kill << ": " << QJsonDocument(it.value()).toJson().toStdString();
            changed += asChanged && !asBefore;
        }
        // A kill counts here only when some contacts, but not all of them, were changed.
        partlyChanged += changed > 0 && changed < Contacts;
        // Each killed copy is deleted right away, so twenty full profiles never sit on disk at
        // once.
        QDir(profile).removeRecursively();
    }
    // The kills fell into the middle of runs, not only before or after them.
    EXPECT_GT(partlyChanged, 0);
}
