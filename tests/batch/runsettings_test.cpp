// The settings of a run are read once and again only when the settings file was replaced:
// a change that another process stores during a run is seen from the next contact on.
#include "../engine/pipelinefixture.h"

#include "batch/previewviewer.h"
#include "batch/rundriver.h"
#include "core/host/explorer.h"
#include "core/settingschangecheck.h"
#include "engine/changeblocksink.h"
#include "engine/contactsettings.h"

#include <QFile>

#include <functional>
#include <optional>
#include <thread>

using namespace quillmend;
using namespace quillmend::host;
using namespace Qt::StringLiterals;

namespace {

const QString Own = u"Orvel-Tools\\Quillmend"_s;

class NoViewer final : public ReportViewer
{
public:
    ViewerStart start(ViewerKind, const QString &) override { return ViewerStart::Started; }
    qint64 raiseViewerWindow() override { return 0; }
};

// Keeps each block of a preview and lets a test act after each one.
class WatchingSink final : public ChangeBlockSink
{
public:
    [[nodiscard]] Status add(const ChangeBlock &block) override
    {
        mBlocks.append(block);
        if (mAfterBlock)
            mAfterBlock(int(mBlocks.size()));
        return {};
    }

    QList<ChangeBlock> mBlocks;
    std::function<void(int blocks)> mAfterBlock;
};

class RunSettingsFixture : public PipelineFixture
{
protected:
    void SetUp() override
    {
        PipelineFixture::SetUp();
        // The same file as another process of the maker's add-ins sees it, with its own cache.
        mOtherProcess.emplace(quillmend::Settings::store().filePath());
    }

    void storeElsewhere(const QString &section, const QString &key, const QString &value)
    {
        ASSERT_TRUE(mOtherProcess->setValue(Own, section, key, value).ok());
    }

    // Three contacts "Anna Muster0" to "Anna Muster2" with a blank File as (and the categories
    // given, one each) in a fresh folder, which becomes the scope of a File-as-only run.
    void threeContactsIn(const QString &folderName, const QStringList &categories = {})
    {
        startHost();
        const FolderPtr folder = freshFolder(folderName);
        for (int i = 0; i < 3; ++i) {
            auto contact = newContact(folder);
            ASSERT_TRUE(contact->setFirstName(u"Anna"_s).ok());
            ASSERT_TRUE(contact->setLastName(u"Muster%1"_s.arg(i)).ok());
            ASSERT_TRUE(contact->setFileAs(QString()).ok());
            if (!categories.isEmpty()) {
                ASSERT_TRUE(contact->setCategories(categories.at(i)).ok());
            }
            ASSERT_TRUE(contact->Save().ok());
        }
        onlyStages(false, false, false, true, false);
        set(Key::Selection, u"Folder"_s);
        ASSERT_TRUE(mApplication->Explorers()->Add(folder).value()->Activate().ok());
    }

    // A whole preview of the scope through the run driver, the sink watching its blocks.
    void preview(WatchingSink &sink)
    {
        ProgressWindowModel progress{mSession.settings(), u"English"_s};
        StoredMainDialog mainDialog(mSession.settings());
        NoViewer viewer;
        RunDriver driver(mSession, mainDialog, progress, viewer, mDir.filePath(u"reports"_s));
        driver.addPreviewSink(sink);
        driver.CommandButtonPreview_Click({});
        mOutcome = driver.lastOutcome();
        mRun = driver.lastRun();
    }

    std::optional<SettingsStore> mOtherProcess;
    RunDriver::Outcome mOutcome{};
    RunSummary mRun;
};

TEST_F(RunSettingsFixture, EachChangeOfTheFileIsSeenByTheNextContactAndOnlyThen)
{
    RunSettings run(mSession.settings(), u"English"_s, RunChoice{});
    EXPECT_TRUE(run.forNextContact().fileAs) << "no file yet: the defaults";

    // Writes in quick succession, within one tick of a coarse clock: each replaces the file,
    // so each is a new file to the stamp.
    const struct
    {
        const char *what;
        QString fileAs;
        QString order;
        bool expectFileAs;
        NameOrder expectOrder;
    } steps[] = {
        {"file as off", u"False"_s, u"Last, First"_s, false, NameOrder::LastFirst},
        {"file as on again", u"True"_s, u"Last, First"_s, true, NameOrder::LastFirst},
        {"another order", u"True"_s, u"Company"_s, true, NameOrder::Company},
    };
    for (const auto &step : steps) {
        storeElsewhere(u"Settings"_s, u"CheckBoxFileAs"_s, step.fileAs);
        storeElsewhere(u"Processing"_s, u"ComboBoxSequenceEnglish"_s, step.order);
        const ContactSettings &seen = run.forNextContact();
        EXPECT_EQ(seen.fileAs, step.expectFileAs) << step.what;
        EXPECT_EQ(seen.order, step.expectOrder) << step.what;
    }

    // Removed from outside the program, which bumps no counter: seen once the file's stamp is
    // compared again.
    ASSERT_TRUE(QFile::remove(mSession.settings().filePath()));
    std::this_thread::sleep_for(SettingsChangeCheck::longestUnseen() +
                                std::chrono::milliseconds(2));
    EXPECT_EQ(run.forNextContact().order, NameOrder::LastFirst) << "a removed file: defaults";
}

TEST_F(RunSettingsFixture, TheSettingsAreTakenForTheLanguageOfTheRun)
{
    set(Key::ComboBoxSequenceGerman, u"Firma"_s);
    set(Key::ComboBoxSequenceEnglish, u"First, Last"_s);
    set(Key::ComboBoxFirstNameGerman, u"Nachname"_s);
    set(Key::ComboBoxFirstNameEnglish, u"Firstname"_s);
    RunSettings german(mSession.settings(), u"German"_s, RunChoice{});
    RunSettings english(mSession.settings(), u"English"_s, RunChoice{});
    EXPECT_EQ(german.forNextContact().order, NameOrder::Company);
    EXPECT_EQ(german.forNextContact().firstNameField, u"Nachname"_s);
    EXPECT_EQ(english.forNextContact().order, NameOrder::FirstLast);
    EXPECT_EQ(english.forNextContact().firstNameField, u"Firstname"_s);
}

// A run's own choice (preview or not, "Display as" without the name or the address) holds
// for its contacts over what is stored, also after the file changes, and is never written.
TEST_F(RunSettingsFixture, TheRunsChoiceHoldsOverTheStoredSettingsAndIsNotStored)
{
    const struct
    {
        const char *name;
        QString storedPreview, storedNameOnly, storedEmailOnly;
        RunChoice choice;
        bool preview, nameOnly, emailOnly;
    } rows[] = {
        {"stored preview, real run asked",
         u"True"_s,
         u"False"_s,
         u"False"_s,
         {false, DisplayAsVariant::AsStored},
         false,
         false,
         false},
        {"stored real run, preview asked",
         u"False"_s,
         u"False"_s,
         u"False"_s,
         {true, DisplayAsVariant::AsStored},
         true,
         false,
         false},
        {"stored choice kept",
         u"False"_s,
         u"True"_s,
         u"False"_s,
         {false, DisplayAsVariant::AsStored},
         false,
         true,
         false},
        {"name only asked over e-mail only",
         u"False"_s,
         u"False"_s,
         u"True"_s,
         {false, DisplayAsVariant::NameOnly},
         false,
         true,
         false},
        {"e-mail only asked over name only",
         u"False"_s,
         u"True"_s,
         u"False"_s,
         {false, DisplayAsVariant::EmailAddressOnly},
         false,
         false,
         true},
    };
    for (const auto &row : rows) {
        storeElsewhere(u"General"_s, u"Preview"_s, row.storedPreview);
        storeElsewhere(u"Settings"_s, u"NameOnly"_s, row.storedNameOnly);
        storeElsewhere(u"Settings"_s, u"EmailAddressOnly"_s, row.storedEmailOnly);
        RunSettings run(mSession.settings(), u"English"_s, row.choice);
        for (int contact = 0; contact < 2; ++contact) {
            const ContactSettings &seen = run.forNextContact();
            EXPECT_EQ(seen.preview, row.preview) << row.name;
            EXPECT_EQ(seen.displayAsRules.nameOnly, row.nameOnly) << row.name;
            EXPECT_EQ(seen.displayAsRules.emailAddressOnly, row.emailOnly) << row.name;
            // Another process changes something else: read again, the choice stays.
            storeElsewhere(u"Settings"_s, u"CheckBoxFileAs"_s, contact ? u"True"_s : u"False"_s);
        }
        EXPECT_EQ(ContactSettings::read(mSession.settings(), u"English"_s).preview,
                  row.storedPreview == u"True")
            << row.name << ": the stored value is what the file says";
        const SettingsStore fresh(mSession.settings().filePath());
        EXPECT_EQ(fresh.value(Own, u"General"_s, u"Preview"_s), row.storedPreview) << row.name;
        EXPECT_EQ(fresh.value(Own, u"Settings"_s, u"NameOnly"_s), row.storedNameOnly) << row.name;
    }
}

// A whole preview: after the first contact, another process switches File as off.
TEST_F(RunSettingsFixture, ASettingStoredElsewhereDuringARunCountsFromTheNextContactOn)
{
    ASSERT_NO_FATAL_FAILURE(threeContactsIn(u"Many"_s));

    WatchingSink sink;
    sink.mAfterBlock = [&](int blocks) {
        if (blocks == 1)
            storeElsewhere(u"Settings"_s, u"CheckBoxFileAs"_s, u"False"_s);
    };
    preview(sink);

    EXPECT_EQ(mOutcome, RunDriver::Outcome::Finished);
    ASSERT_EQ(sink.mBlocks.size(), 1);
    EXPECT_EQ(sink.mBlocks.first().newFileAs, u"Muster0, Anna"_s);
    EXPECT_EQ(mRun.contactsVisited, 3);
    EXPECT_EQ(mRun.contactsChanged, 1);
}

// The walk's own reads (the category filter, the run's kind for the progress line) follow the
// same rule: here the filter is switched on elsewhere after the first contact.
TEST_F(RunSettingsFixture, ACategoryFilterStoredElsewhereDuringARunCountsFromTheNextContactOn)
{
    ASSERT_NO_FATAL_FAILURE(
        threeContactsIn(u"Filtered"_s, {u"Kunde"_s, u"Privat"_s, u"Kunde; Privat"_s}));

    WatchingSink sink;
    sink.mAfterBlock = [&](int blocks) {
        if (blocks == 1) {
            storeElsewhere(u"Processing"_s, u"Categories"_s, u"Kunde"_s);
            storeElsewhere(u"Processing"_s, u"CheckBoxCatFilter"_s, u"True"_s);
        }
    };
    preview(sink);

    EXPECT_EQ(mOutcome, RunDriver::Outcome::Finished);
    QStringList changed;
    for (const ChangeBlock &block : sink.mBlocks)
        changed << block.newFileAs;
    EXPECT_EQ(changed, (QStringList{u"Muster0, Anna"_s, u"Muster2, Anna"_s}))
        << "the second contact is not of the category";
    EXPECT_EQ(mRun.contactsVisited, 3);
}

} // namespace
