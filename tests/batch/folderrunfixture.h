/*
 * Shared fixture for tests that run a batch over one folder. startWithContacts starts the host,
 * fills a fresh folder from two per-index callbacks and enables a single stage with onlyStages. It
 * then selects the folder scope, opens the folder in an explorer, installs a scripted error
 * reporter, and only then builds the RunDriver. TearDown takes these apart in reverse order:
 * driver, reporter, then the base fixture. fillStoreUpTo caps the store's SQLite file so that
 * later writes run out of room.
 */
#pragma once

#include "../engine/pipelinefixture.h"

#include "batch/previewviewer.h"
#include "batch/rundriver.h"
#include "core/host/explorer.h"

#include <functional>
#include <optional>

// A viewer that reports every start as successful and returns 0 as its window, so runs open
// nothing.
class NoViewer final : public quillmend::ReportViewer
{
public:
    quillmend::ViewerStart start(quillmend::ViewerKind, const QString &) override
    {
        return quillmend::ViewerStart::Started;
    }
    qint64 raiseViewerWindow() override { return 0; }
};

// A folder "Many" of contacts named Anna, shown in the active main window, whose runs file
// them anew and nothing else, with a run driver over it and a reporter that ends on errors.
class FolderRunFixture : public PipelineFixture
{
protected:
    // Makes count contacts, all with the first name Anna; lastName(i) and fileAs(i) supply the
    // rest for index i. Every setter and Save must succeed.
    void startWithContacts(int count, const std::function<QString(int)> &lastName,
                           const std::function<QString(int)> &fileAs)
    {
        using namespace Qt::StringLiterals;
        startHost();
        mFolder = freshFolder(u"Many"_s);
        for (int i = 0; i < count; ++i) {
            auto contact = newContact(mFolder);
            ASSERT_TRUE(contact->setFirstName(u"Anna"_s).ok());
            ASSERT_TRUE(contact->setLastName(lastName(i)).ok());
            ASSERT_TRUE(contact->setFileAs(fileAs(i)).ok());
            ASSERT_TRUE(contact->Save().ok());
        }
        onlyStages(false, false, false, true, false);
        set(quillmend::Key::ShowBackupWarning, false);
        set(quillmend::Key::Selection, u"Folder"_s);
        auto explorer = mApplication->Explorers()->Add(mFolder).value();
        ASSERT_TRUE(explorer->Activate().ok());
        // Installed as the global reporter before the driver exists, so anything reported during a
        // run lands in mReporter.
        mReporter = std::make_shared<quillmend::ScriptedErrorReporter>(QList<bool>{}, false);
        quillmend::ErrorReporting::set(mReporter);
        // Built last, once the host, settings, explorer and reporter are in place. Its reports go
        // under "reports" in the fixture's directory.
        mDriver.emplace(mSession, mMainDialog, mProgress, mViewer, mDir.filePath(u"reports"_s));
    }
    void TearDown() override
    {
        // The driver goes first, while the session it was built on still exists. The global
        // reporter is then cleared so no later test inherits it.
        mDriver.reset();
        quillmend::ErrorReporting::set(nullptr);
        PipelineFixture::TearDown();
    }

    [[nodiscard]] quillmend::store::SqliteDatabase &database() const
    {
        return mApplication->session()->defaultStore().database();
    }

    // Leaves the store room for `pages` more pages of the file.
    void fillStoreUpTo(int pages)
    {
        using namespace Qt::StringLiterals;
        // Example: a store of 120 pages with pages = 3 gets max_page_count 123, so any write that
        // needs a 124th page fails.
        const quillmend::Result<QVariant> count = database().scalar(u"PRAGMA page_count"_s);
        ASSERT_TRUE(count.ok());
        ASSERT_TRUE(database()
                        .execute(u"PRAGMA max_page_count = %1"_s.arg(count->toLongLong() + pages))
                        .ok());
    }

    quillmend::host::FolderPtr mFolder;
    std::shared_ptr<quillmend::ScriptedErrorReporter> mReporter;
    // Built from the session's settings when the fixture is constructed, before startWithContacts
    // runs.
    quillmend::ProgressWindowModel mProgress{mSession.settings(), QStringLiteral("English")};
    quillmend::StoredMainDialog mMainDialog{mSession.settings()};
    NoViewer mViewer;
    // Optional so the driver can be built only once the host is running, and destroyed explicitly
    // in TearDown.
    std::optional<quillmend::RunDriver> mDriver;
};
