#pragma once

#include "../store/storefixture.h"
#include "../support/qtprinters.h"
#include "batch/sessionparts.h"

#include "batch/batchrun.h"
#include "core/addinsession.h"
#include "core/dialogservice.h"
#include "core/errorreporter.h"
#include "core/processwide.h"
#include "core/securesessionholder.h"
#include "core/settings.h"
#include "engine/changecontact.h"
#include "engine/questions.h"
#include "store/securecomponents.h"

#include <QFile>
#include <QLocale>

#include <optional>

// The fields of a contact a test sets and reads back.
struct Fields
{
    QString title, first, middle, last, suffix, company, fileAs, email1, display1;

    friend bool operator==(const Fields &, const Fields &) = default;
};

// A real profile, its own settings file, the secure components, scripted questions and
// message boxes: everything a contact change meets in a run.
class PipelineFixture : public StoreFixture
{
protected:
    // The settings file is the test's own from the start, so that what a derived fixture
    // binds to the session's settings is that file and never the user's.
    PipelineFixture()
    {
        mSession.useSettings(std::make_shared<quillmend::SettingsStore>(
            mDir.filePath(QStringLiteral("config/Orvel-Tools/settings.conf"))));
    }

    void SetUp() override
    {
        StoreFixture::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        mCurrent.emplace(mSession);
        quillmend::store::registerSecureComponents(mSession.components(), [this] {
            return std::dynamic_pointer_cast<const quillmend::store::StoreApplication>(
                mSession.application());
        });
        mDialogs = std::make_shared<quillmend::ScriptedDialogService>();
        mSession.setDialogs(mDialogs);
        mQuestions = std::make_shared<quillmend::ScriptedQuestions>();
        quillmend::setQuestionDialogs(mSession, mQuestions);
        mRun.emplace(false);
    }
    void TearDown() override
    {
        if (mRun)
            quillmend::ignoreFailure(mRun->report().close());
        mCurrent.reset();
    }

    // What the pipeline meets in the current run.
    [[nodiscard]] quillmend::PipelineContext pipeline()
    {
        return quillmend::pipelineContextOf(mSession, mRun->separatorWidth());
    }
    // The settings as stored now, in the session's language.
    [[nodiscard]] quillmend::ContactSettings storedSettings()
    {
        return quillmend::ContactSettings::read(mSession.settings(), mSession.language());
    }
    // Changes one contact outside a walk and counts its outcome in the current run.
    quillmend::ContactChange changeInRun(const quillmend::host::ContactItemPtr &contact,
                                         const QString &storeName, bool autoMode = false)
    {
        quillmend::ContactChange change =
            quillmend::ChangeContact(contact, storeName, storedSettings(), pipeline(), autoMode);
        mRun->record(change);
        return change;
    }

    // Opens the profile as the host of this process, in the given language.
    void startHost(const QString &language = QStringLiteral("English"),
                   const QString &version = QStringLiteral("15.0.0.0"))
    {
        quillmend::store::StoreSession::CreateOptions options;
        options.versionText = version;
        options.languageId = language == u"German" ? 1031 : 1033;
        createProfile(options);
        mSession.setApplication(mApplication);
        mSession.setLanguage(language);
        // The host's own dialogs are the session's, as the assembly of a program wires them.
        mApplication->session()->setDialogs([this] { return &mSession.dialogs(); });
        mSession.setSecureSession(quillmend::StartRDOSession(
            mSession.secureSession(), *mApplication, language, *mDialogs, mSession.components()));
    }

    void set(const quillmend::SettingKey &key, bool value)
    {
        ASSERT_TRUE(quillmend::SaveSetting(key, value).ok());
    }
    void set(const quillmend::SettingKey &key, const QString &value)
    {
        ASSERT_TRUE(quillmend::SaveSetting(key, value).ok());
    }

    // Only the stages a test names: everything else off.
    void onlyStages(bool assign, bool title, bool fullName, bool fileAs, bool displayAs)
    {
        set(quillmend::Key::CheckBoxAssignNames, assign);
        set(quillmend::Key::CheckBoxAddTitle, title);
        set(quillmend::Key::CheckBoxNameSequence, fullName);
        set(quillmend::Key::CheckBoxFileAs, fileAs);
        set(quillmend::Key::CheckBoxDisplayAs, displayAs);
    }

    // A saved contact of the default contacts folder.
    quillmend::host::ContactItemPtr savedContact(const Fields &fields)
    {
        auto contact = newContact();
        EXPECT_TRUE(contact->setTitle(fields.title).ok());
        EXPECT_TRUE(contact->setFirstName(fields.first).ok());
        EXPECT_TRUE(contact->setMiddleName(fields.middle).ok());
        EXPECT_TRUE(contact->setLastName(fields.last).ok());
        EXPECT_TRUE(contact->setSuffix(fields.suffix).ok());
        EXPECT_TRUE(contact->setCompanyName(fields.company).ok());
        EXPECT_TRUE(contact->setFileAs(fields.fileAs).ok());
        EXPECT_TRUE(contact->setEmail1Address(fields.email1).ok());
        EXPECT_TRUE(contact->setEmail1DisplayName(fields.display1).ok());
        EXPECT_TRUE(contact->Save().ok());
        return contact;
    }

    // The contact as stored, read by another process.
    Fields stored(const quillmend::host::ContactItemPtr &contact)
    {
        const QString id = contact->EntryID().value();
        auto other = quillmend::store::StoreApplication::open(profileDir());
        EXPECT_TRUE(other.ok());
        auto item = (*other)->Session().value()->GetItemFromID(id).value();
        auto c = std::dynamic_pointer_cast<quillmend::host::ContactItem>(item);
        return {c->Title().value(),    c->FirstName().value(),     c->MiddleName().value(),
                c->LastName().value(), c->Suffix().value(),        c->CompanyName().value(),
                c->FileAs().value(),   c->Email1Address().value(), c->Email1DisplayName().value()};
    }

    // Declared after the profile's parts, so that it lets go of them first.
    quillmend::AddInSession mSession;
    std::optional<quillmend::SessionScope> mCurrent;
    // The run the contacts are changed in; a test starts another with emplace().
    std::optional<quillmend::BatchRun> mRun;
    std::shared_ptr<quillmend::ScriptedDialogService> mDialogs;
    std::shared_ptr<quillmend::ScriptedQuestions> mQuestions;
};
