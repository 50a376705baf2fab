#pragma once

#include "../support/qtprinters.h"
#include "batch/sessionparts.h"

#include "addin/addininterfaces.h"
#include "addin/comaddin.h"
#include "addin/inspectorwrappers.h"
#include "core/addinsession.h"
#include "core/componentregistry.h"
#include "core/dialogservice.h"
#include "core/errorreporter.h"
#include "core/fileversion.h"
#include "core/host/contactitem.h"
#include "core/host/explorer.h"
#include "core/host/folder.h"
#include "core/host/inspector.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "core/processwide.h"
#include "core/registry.h"
#include "core/registryfile.h"
#include "core/securesessionholder.h"
#include "core/settings.h"
#include "engine/questions.h"
#include "store/securecomponents.h"
#include "store/storeapplication.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMap>
#include <QTemporaryDir>

#include <concepts>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace quillmend::testing {

// The windows of the front end as the add-in sees them: the main dialog opens by marking
// itself open, as the real one does, and a window is found by the title it was opened with.
class RecordingFrontEnd final : public addin::AddInFrontEnd
{
public:
    void ShowFrmChange() override
    {
        ++shown;
        if (MarkFormVisible(Key::frmChange))
            OpenForms::registerForm(Key::frmChange.name, [this] { closeMainDialog(); });
        openTitles.append(QStringLiteral("Quillmend "));
    }
    bool restoreWindow(const QString &title) override
    {
        restored.append(title);
        return openTitles.contains(title);
    }
    void CallSetLanguage(const QString &languageText) override { languages.append(languageText); }
    [[nodiscard]] qint64 hostMainWindowHandle() const override { return handle; }

    void closeMainDialog()
    {
        openTitles.removeAll(QStringLiteral("Quillmend "));
        OpenForms::unregisterForm(Key::frmChange.name);
        MarkFormClosed(Key::frmChange);
        ++closed;
    }

    int shown = 0;
    int closed = 0;
    QStringList restored;
    QStringList openTitles;
    QStringList languages;
    qint64 handle = 4711;
};

// The installer's values: the program folder and whichever further values a test names.
struct InstallerValues
{
    QString language;
    QString updateVersion;
    QString autoUpdate;
    QString menuBar;
};

// Everything the add-in meets in the host: a real profile of the store in a temporary folder
// at a chosen host version, its own settings file, installer values and a program folder with
// icons and a version file, the secure components, and recording front end, dialogs and
// error reporter.
class AddInFixture : public ::testing::Test
{
protected:
    static constexpr char AddInFileVersion[] = "2.1.0.37";

    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        mCurrent.emplace(mSession);
        mSession.useSettings(std::make_shared<SettingsStore>(
            mDir.filePath(QStringLiteral("config/Orvel-Tools/settings.conf"))));
        writeProgramFolder();
        setInstallerValues({});
        store::registerSecureComponents(mSession.components(), [this] {
            return std::dynamic_pointer_cast<const store::StoreApplication>(mSession.application());
        });
        mSession.components().registerComponent<ErrorReporter>(
            ErrorReporterComponentName.toString(), [this] { return mReporter; });
        mSession.setDialogs(mDialogs);
        setQuestionDialogs(mSession, mQuestions);
        addin::AddInFrontEnd::set(mSession, mFrontEnd);
    }

    void TearDown() override
    {
        if (mAddIn)
            mAddIn->OnBeginShutdown();
        mAddIn.reset();
        addin::InspectorWrappers::of(mSession).release();
        mApplication.reset();
        mCurrent.reset();
        QLocale::setDefault(QLocale::c());
    }

    [[nodiscard]] QString programFolder() const { return mDir.filePath(QStringLiteral("program")); }
    [[nodiscard]] QString profileDir() const { return mDir.filePath(QStringLiteral("profile")); }

    void writeProgramFolder()
    {
        ASSERT_TRUE(QDir().mkpath(programFolder() + QStringLiteral("/Icons")));
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(programFolder() + QStringLiteral("/Icons/Quillmend.png")));
        ASSERT_TRUE(picture.save(programFolder() + QStringLiteral("/Icons/picProgram.bmp")));
        QImage mask(16, 16, QImage::Format_RGB32);
        mask.fill(Qt::white);
        ASSERT_TRUE(mask.save(programFolder() + QStringLiteral("/Icons/mskProgram.bmp")));
        QFile version(programFolder() + QStringLiteral("/Quillmend.version"));
        ASSERT_TRUE(version.open(QIODevice::WriteOnly));
        version.write(QByteArray("\x7f"
                                 "ELF...") +
                      VersionResourceMarker + AddInFileVersion);
    }

    void setInstallerValues(const InstallerValues &values)
    {
        const QString path = mDir.filePath(QStringLiteral("machine.reg"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray text = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvel-Tools\\Quillmend\\Settings]\n";
        text += "\"InstallPath\"=\"" + programFolder().toUtf8() + "\"\n";
        const QList<std::pair<const char *, QString>> named{{"Language", values.language},
                                                            {"UpdateVersion", values.updateVersion},
                                                            {"AutoUpdate", values.autoUpdate},
                                                            {"MenuBar", values.menuBar}};
        for (const auto &[name, value] : named) {
            if (!value.isNull())
                text += QByteArray("\"") + name + "\"=\"" + value.toUtf8() + "\"\n";
        }
        file.write(text);
        file.close();
        Registry::setSource(
            RegistryRoot::LocalMachine,
            std::make_shared<RegistryFile>(path, QStringLiteral("HKEY_LOCAL_MACHINE")));
    }

    // A new profile of the given host version and interface language, without any window.
    void createHost(const QString &version = QStringLiteral("15.0.0.0"), int languageId = 1033)
    {
        store::StoreSession::CreateOptions options;
        options.versionText = version;
        options.languageId = languageId;
        auto session = store::StoreSession::create(profileDir(), options);
        ASSERT_TRUE(session.ok()) << session.error().description.toStdString();
        mApplication = std::make_shared<store::StoreApplication>(*session);
    }

    // Loads the add-in as the host does at its start: connection, then start-up complete.
    void connect()
    {
        mAddIn = std::make_shared<addin::ComAddIn>();
        mAddIn->OnConnection(mApplication, addin::ConnectMode::Startup);
    }
    void start()
    {
        connect();
        mAddIn->OnStartupComplete();
    }

    host::ExplorerPtr openMainWindow(host::FolderPtr folder = {})
    {
        if (!folder)
            folder = contactsFolder();
        auto explorer = mApplication->Explorers()->Add(folder);
        EXPECT_TRUE(explorer.ok());
        return explorer.ok() ? *explorer : nullptr;
    }

    [[nodiscard]] host::FolderPtr contactsFolder() const
    {
        return mApplication->Session()
            .value()
            ->GetDefaultFolder(host::DefaultFolder::Contacts)
            .value();
    }

    // A contact with first and last name and a File as that the add-in rewrites.
    host::ContactItemPtr makeContact(const host::FolderPtr &folder, const QString &first,
                                     const QString &last)
    {
        auto contact = std::dynamic_pointer_cast<host::ContactItem>(
            folder->Items().value()->Add(host::ItemType::Contact).value());
        EXPECT_TRUE(contact->setFirstName(first).ok());
        EXPECT_TRUE(contact->setLastName(last).ok());
        EXPECT_TRUE(contact->setFileAs(first + QLatin1Char(' ') + last).ok());
        return contact;
    }

    // The File as of a contact as stored, read by another process.
    QString storedFileAs(const QString &entryId)
    {
        auto other = store::StoreApplication::open(profileDir());
        EXPECT_TRUE(other.ok());
        auto item = (*other)->Session().value()->GetItemFromID(entryId);
        EXPECT_TRUE(item.ok());
        auto contact = std::dynamic_pointer_cast<host::ContactItem>(item.value());
        return contact ? contact->FileAs().valueOr({}) : QString();
    }

    void set(const SettingKey &key, bool value) { ASSERT_TRUE(SaveSetting(key, value).ok()); }
    void set(const SettingKey &key, const QString &value)
    {
        ASSERT_TRUE(SaveSetting(key, value).ok());
    }

    QTemporaryDir mDir;
    // What the connection has; each test's own, so no test sees another's.
    AddInSession mSession;
    std::optional<SessionScope> mCurrent;
    std::shared_ptr<store::StoreApplication> mApplication;
    std::shared_ptr<addin::ComAddIn> mAddIn;
    std::shared_ptr<RecordingFrontEnd> mFrontEnd = std::make_shared<RecordingFrontEnd>();
    std::shared_ptr<ScriptedDialogService> mDialogs = std::make_shared<ScriptedDialogService>();
    std::shared_ptr<ScriptedQuestions> mQuestions = std::make_shared<ScriptedQuestions>();
    std::shared_ptr<ScriptedErrorReporter> mReporter =
        std::make_shared<ScriptedErrorReporter>(QList<bool>{}, false);
};

// A fixture over a table of rows, each named by its `name`.
template<class Row> class TableTest : public AddInFixture, public ::testing::WithParamInterface<Row>
{};

template<class Row> std::string rowName(const ::testing::TestParamInfo<Row> &info)
{
    return info.param.name;
}

} // namespace quillmend::testing

// Test listings show a row by its name.
template<class Row>
requires std::same_as<decltype(Row::name), const char *>
void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}
