/*
 * Tests the mapping from form and page to a help topic, and ShowHelp's start of the help viewer.
 * StandInViewer swaps the viewer for a shell script that records its arguments. ProgramFolder
 * creates help/<language>/index.html, and MachineValues points the install path at it. The cases
 * cover the URL passed on, the fallback to English for other languages, a missing help file
 * reported through the dialog service, and a viewer that fails to start reported through the error
 * reporter.
 */
#include "core/addinsession.h"
#include "core/dialogservice.h"
#include "core/errorreporter.h"
#include "core/processwide.h"
#include "tests/ui/machinevaluesfixture.h"
#include "ui/help.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace quillmend;
using namespace quillmend::testing;
using namespace Qt::StringLiterals;

namespace {

// A viewer that writes the arguments it was started with, one a line, next to itself.
class StandInViewer
{
public:
    // The script writes to a .part file and then renames it to .args. The poll below therefore
    // sees the file only once it is complete.
    StandInViewer()
    {
        QFile script(program());
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0.args\"\n");
        script.close();
        // The script must be executable by its owner, or it cannot be started as a program.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        HelpViewer::setProgram(program());
    }
    // An empty program restores the default viewer for the tests that follow.
    ~StandInViewer() { HelpViewer::setProgram({}); }

    [[nodiscard]] QString program() const { return mDir.filePath(u"viewer"_s); }

    // The arguments of the one start, or nothing when the viewer was not started in time.
    [[nodiscard]] std::optional<QStringList> arguments(int waitMs = 10000) const
    {
        // Polls every 20 ms until the file appears or the deadline passes. Splitting with
        // SkipEmptyParts drops the empty piece after printf's final newline.
        QFile args(program() + u".args"_s);
        const QDeadlineTimer deadline(waitMs);
        while (!args.exists() && !deadline.hasExpired())
            QThread::msleep(20);
        if (!args.open(QIODevice::ReadOnly))
            return std::nullopt;
        return QString::fromUtf8(args.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir mDir;
};

// A program folder holding the start page of the help in the given languages.
class ProgramFolder
{
public:
    explicit ProgramFolder(const QStringList &languages)
    {
        for (const QString &language : languages) {
            // For each language, creates the folder and an empty start page; only the file's
            // existence is needed.
            QDir(mDir.path()).mkpath(u"help/"_s + language);
            QFile start(mDir.filePath(u"help/"_s + language + u"/index.html"_s));
            EXPECT_TRUE(start.open(QIODevice::WriteOnly));
        }
    }
    [[nodiscard]] QString path() const { return mDir.path(); }

private:
    QTemporaryDir mDir;
};

} // namespace

// Only frmChange depends on the page: pages 0 to 2 map to the three pages, and 3 or -1 give no
// topic. frmAskName and frmStatus have no topic at all.
TEST(HelpTest, EveryDialogHasItsTopic)
{
    struct Row
    {
        QString form;
        int page;
        QString topic;
    };
    const Row rows[] = {
        {u"frmChange"_s, 0, u"htm/process.html"_s},
        {u"frmChange"_s, 1, u"htm/settings.html"_s},
        {u"frmChange"_s, 2, u"htm/options.html"_s},
        {u"frmChange"_s, 3, u""_s},
        {u"frmChange"_s, -1, u""_s},
        {u"frmAskTitle"_s, -1, u"htm/settings.html#addtitle"_s},
        {u"frmAssignNames"_s, -1, u"htm/settings.html#assignnames"_s},
        {u"frmDisplayAs"_s, 0, u"htm/settings.html#displayas"_s},
        {u"frmUser"_s, -1, u"htm/process.html#user"_s},
        {u"frmAskName"_s, -1, u""_s},
        {u"frmStatus"_s, 1, u""_s},
    };
    for (const Row &row : rows)
        EXPECT_EQ(helpTopic(row.form, row.page), row.topic)
            << qPrintable(row.form) << ' ' << row.page;
}

TEST(HelpTest, StartsTheViewerOnTheDialogsPage)
{
    ProgramFolder program({u"German"_s, u"English"_s});
    MachineValues values(program.path());
    struct Row
    {
        QString form;
        QString language;
        int page;
        QString url;
    };
    const QString base = u"file://"_s + program.path() + u"/help/"_s;
    const Row rows[] = {
        {u"frmChange"_s, u"English"_s, 2, base + u"English/htm/options.html"_s},
        {u"frmChange"_s, u"German"_s, 0, base + u"German/htm/process.html"_s},
        {u"frmAskTitle"_s, u"German"_s, -1, base + u"German/htm/settings.html#addtitle"_s},
        {u"frmUser"_s, u"French"_s, -1, base + u"English/htm/process.html#user"_s},
        {u"frmAskName"_s, u"English"_s, -1, base + u"English/index.html"_s},
    };
    // Each row gets a fresh viewer script and a fresh dialog service. A successful start must
    // raise no dialog.
    for (const Row &row : rows) {
        StandInViewer viewer;
        auto dialogs = std::make_shared<ScriptedDialogService>();
        Dialogs::set(dialogs);
        ShowHelp(row.form, row.language, row.page);
        const auto arguments = viewer.arguments();
        ASSERT_TRUE(arguments.has_value()) << qPrintable(row.form);
        EXPECT_EQ(*arguments, QStringList{row.url}) << qPrintable(row.form);
        EXPECT_TRUE(dialogs->requests().isEmpty());
    }
    Dialogs::set(nullptr);
}

TEST(HelpTest, AnInstallPathEndingInASlashStillFindsTheHelp)
{
    ProgramFolder program({u"English"_s});
    MachineValues values(program.path() + u'/');
    // The install path's trailing slash is kept, giving a double slash, and the file is still
    // found.
    EXPECT_EQ(helpFilePath(u"English"_s), program.path() + u"//help/English/index.html"_s);
    StandInViewer viewer;
    ShowHelp(u"frmAskName"_s, u"English"_s);
    const auto arguments = viewer.arguments();
    ASSERT_TRUE(arguments.has_value());
    ASSERT_EQ(arguments->size(), 1);
    EXPECT_TRUE(arguments->first().endsWith(u"/help/English/index.html"_s));
}

// Only the German help exists. An English request therefore reports the missing file, and the
// viewer is never started.
TEST(HelpTest, MissingHelpIsReportedWithItsPath)
{
    ProgramFolder program({u"German"_s});
    MachineValues values(program.path());
    StandInViewer viewer;
    {
        // English interface with only the German help installed.
        auto dialogs = std::make_shared<ScriptedDialogService>();
        Dialogs::set(dialogs);
        ShowHelp(u"frmChange"_s, u"English"_s, 1);
        // The message names the full expected path in parentheses after a carriage return, in the
        // interface language.
        ASSERT_EQ(dialogs->requests().size(), 1);
        EXPECT_EQ(dialogs->requests().first().text, u"The help file could not be found.\r("_s +
                                                        program.path() +
                                                        u"/help/English/index.html)"_s);
        EXPECT_EQ(dialogs->requests().first().title, u"Show help"_s);
        EXPECT_EQ(dialogs->requests().first().icon, MessageIcon::Error);
    }
    {
        // Without an install path, the reported path starts at /help.
        MachineValues noInstallPath{QString()};
        auto dialogs = std::make_shared<ScriptedDialogService>();
        Dialogs::set(dialogs);
        ShowHelp(u"frmChange"_s, u"German"_s, 1);
        ASSERT_EQ(dialogs->requests().size(), 1);
        EXPECT_EQ(dialogs->requests().first().text,
                  u"Die Hilfedatei konnte nicht gefunden werden.\r(/help/German/index.html)"_s);
        EXPECT_EQ(dialogs->requests().first().title, u"Hilfe anzeigen"_s);
    }
    Dialogs::set(nullptr);
    // A short wait is enough here: no call above may have started the viewer.
    EXPECT_FALSE(viewer.arguments(300).has_value());
}

TEST(HelpTest, PagesExistInBothLanguagesWithTheirAnchors)
{
    // QUILLMEND_HELP_PAGES gives the folder of the help pages built with the program, not a
    // temporary one.
    const QString pages = QStringLiteral(QUILLMEND_HELP_PAGES);
    const QString topics[] = {u"index.html"_s,
                              u"htm/process.html"_s,
                              u"htm/settings.html"_s,
                              u"htm/options.html"_s,
                              u"htm/settings.html#addtitle"_s,
                              u"htm/settings.html#assignnames"_s,
                              u"htm/settings.html#displayas"_s,
                              u"htm/process.html#user"_s};
    for (const QString &language : {u"German"_s, u"English"_s}) {
        for (const QString &topic : topics) {
            // A topic's fragment, if there is one, must appear as an id in the page. The page
            // itself must declare the lang code matching its folder.
            const QStringList parts = topic.split(u'#');
            QFile page(pages + u'/' + language + u'/' + parts.first());
            ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << qPrintable(page.fileName());
            const QString html = QString::fromUtf8(page.readAll());
            EXPECT_TRUE(
                html.contains(u"<html lang=\""_s + (language == u"German" ? u"de"_s : u"en"_s)))
                << qPrintable(page.fileName());
            if (parts.size() == 2) {
                EXPECT_TRUE(html.contains(u"id=\""_s + parts.last() + u'"'))
                    << qPrintable(language) << ' ' << qPrintable(topic);
            }
        }
    }
}

TEST(HelpTest, AViewerThatCannotStartIsReported)
{
    ProgramFolder program({u"German"_s});
    MachineValues values(program.path());
    // This path does not exist, so the start fails.
    HelpViewer::setProgram(program.path() + u"/no-such-viewer"_s);
    auto reporter = std::make_shared<ScriptedErrorReporter>(QList<bool>{true});
    ErrorReporting::set(reporter);
    auto dialogs = std::make_shared<ScriptedDialogService>();
    Dialogs::set(dialogs);

    ShowHelp(u"frmDisplayAs"_s, u"German"_s);

    // The failure goes to the error reporter once, with a description naming the program. No
    // dialog is shown.
    ASSERT_EQ(reporter->reports().size(), 1);
    EXPECT_EQ(reporter->reports().first().source, u"basFunctions.ShowHelp"_s);
    EXPECT_TRUE(reporter->reports().first().description.contains(u"no-such-viewer"_s));
    EXPECT_TRUE(dialogs->requests().isEmpty());
    // Each global that was replaced is put back, so later tests see the defaults.
    ErrorReporting::release();
    Dialogs::set(nullptr);
    HelpViewer::setProgram({});
}
