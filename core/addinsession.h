#pragma once

#include "core/componentregistry.h"
#include "core/dialogstate.h"
#include "core/host/hostfwd.h"
#include "core/registry.h"
#include "core/settingsstore.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace quillmend {

class DialogService;
class ErrorReporter;
class GermanFirstNames;
class QuestionDialogs;

namespace host {
class SecureSession;
}

namespace addin {
class AddInFrontEnd;
class InspectorWrappers;
} // namespace addin

// What one connection of the add-in has, from the host's connecting it until it lets go:
// the host application, the language, the versions, the settings store, the dialog service
// and questions, the error reporter, the components and the secure session. Built by the
// add-in's connection or by the headless assembler, and handed on by reference.
//
// The parts of the layers above this one (questions, first-name lookups, front end, form
// wrappers) are only named here; their own modules create them on first use, so that this
// layer depends on none of them.
class AddInSession
{
public:
    AddInSession();
    ~AddInSession();
    AddInSession(const AddInSession &) = delete;
    AddInSession &operator=(const AddInSession &) = delete;

    [[nodiscard]] const host::ApplicationPtr &application() const { return mApplication; }
    void setApplication(host::ApplicationPtr application) { mApplication = std::move(application); }

    // "German" or "English".
    [[nodiscard]] const QString &language() const { return mLanguage; }
    void setLanguage(const QString &language) { mLanguage = language; }

    [[nodiscard]] const QString &addInVersion() const { return mAddInVersion; }
    void setAddInVersion(const QString &version) { mAddInVersion = version; }

    // The host's version text, empty when there is no host or it cannot tell.
    [[nodiscard]] QString hostVersion() const;

    // The per-user settings file unless another was installed.
    [[nodiscard]] SettingsStore &settings();
    void useSettings(std::shared_ptr<SettingsStore> store) { mSettings = std::move(store); }
    // Receives the one message about a damaged settings file; the default logs it.
    [[nodiscard]] const SettingsStore::ProblemHandler &settingsProblemHandler() const
    {
        return mSettingsProblems;
    }
    void setSettingsProblemHandler(SettingsStore::ProblemHandler handler);

    // The default-answer service until one is set.
    [[nodiscard]] DialogService &dialogs() const;
    void setDialogs(std::shared_ptr<DialogService> service);

    // The logging reporter until one is set.
    [[nodiscard]] ErrorReporter &errorReporter() const;
    void setErrorReporter(std::shared_ptr<ErrorReporter> reporter);

    [[nodiscard]] ComponentRegistry &components() { return mComponents; }

    [[nodiscard]] const std::shared_ptr<host::SecureSession> &secureSession() const
    {
        return mSecureSession;
    }
    void setSecureSession(std::shared_ptr<host::SecureSession> session)
    {
        mSecureSession = std::move(session);
    }

    // The machine's values come from the machine configuration file until replaced; the
    // user's from nowhere until a profile is opened.
    [[nodiscard]] std::shared_ptr<const RegistrySource> registrySource(RegistryRoot root);
    void setRegistrySource(RegistryRoot root, std::shared_ptr<const RegistrySource> source);

    // The program to open help pages with; empty: the environment's or the desktop's.
    [[nodiscard]] const std::optional<QString> &helpViewer() const { return mHelpViewer; }
    void setHelpViewer(std::optional<QString> program) { mHelpViewer = std::move(program); }

    // How to unload each open dialog, by form name.
    using FormUnload = std::function<void()>;
    [[nodiscard]] std::map<QString, FormUnload> &openForms() { return mOpenForms; }

    [[nodiscard]] DialogState &dialogState() { return mDialogState; }

    // The parts that the modules above create on first use.
    [[nodiscard]] std::shared_ptr<QuestionDialogs> &questionsSlot() { return mQuestions; }
    [[nodiscard]] std::shared_ptr<GermanFirstNames> &germanFirstNamesSlot()
    {
        return mGermanFirstNames;
    }
    [[nodiscard]] std::shared_ptr<addin::AddInFrontEnd> &frontEndSlot() { return mFrontEnd; }
    [[nodiscard]] std::shared_ptr<addin::InspectorWrappers> &inspectorWrappersSlot()
    {
        return mInspectorWrappers;
    }

private:
    host::ApplicationPtr mApplication;
    QString mLanguage;
    QString mAddInVersion;
    std::shared_ptr<SettingsStore> mSettings;
    SettingsStore::ProblemHandler mSettingsProblems;
    std::shared_ptr<DialogService> mDialogs;
    std::shared_ptr<DialogService> mDefaultDialogs;
    std::shared_ptr<ErrorReporter> mErrorReporter;
    std::shared_ptr<ErrorReporter> mLoggingReporter;
    ComponentRegistry mComponents;
    std::shared_ptr<host::SecureSession> mSecureSession;
    std::shared_ptr<const RegistrySource> mMachineSource;
    bool mMachineSourceSet = false;
    std::shared_ptr<const RegistrySource> mUserSource;
    std::optional<QString> mHelpViewer;
    std::map<QString, FormUnload> mOpenForms;
    DialogState mDialogState;
    // Last, so that they go first: they may hold on to the host's objects above.
    std::shared_ptr<QuestionDialogs> mQuestions;
    std::shared_ptr<GermanFirstNames> mGermanFirstNames;
    std::shared_ptr<addin::AddInFrontEnd> mFrontEnd;
    std::shared_ptr<addin::InspectorWrappers> mInspectorWrappers;
};

} // namespace quillmend
