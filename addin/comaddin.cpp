/*
 * Implements the loaded add-in on top of the process-wide session. Connection stores the host
 * application and the language, start-up records the version and builds the window trackers, and
 * shutdown tears these down. Ribbon calls arrive by callback name, are matched without regard to
 * case and are routed to the button handlers; unknown names fail through host::notSupported.
 */
#include "addin/comaddin.h"

#include "addin/addinregistration.h"
#include "addin/applicationwrapper.h"
#include "addin/languagechoice.h"
#include "addin/pictures.h"
#include "addin/quillmendclick.h"
#include "addin/ribbondefinition.h"
#include "addin/writecontact.h"
#include "core/addinsession.h"
#include "core/errorreporter.h"
#include "core/filelocations.h"
#include "core/fileversion.h"
#include "core/host/contactitem.h"
#include "core/host/hosterror.h"
#include "core/processwide.h"
#include "core/securesessionholder.h"
#include "core/settings.h"

using namespace Qt::StringLiterals;

namespace quillmend::addin {

namespace {

const QString RibbonHandlerName = u"RibbonHandler"_s;
const QString ImageHandlerName = u"ImageHandler"_s;

// The host finds callbacks by name without regard to case.
bool isCallback(const QString &callback, const QString &name)
{
    return callback.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

ComAddIn::ComAddIn() = default;
ComAddIn::~ComAddIn() = default;

void ComAddIn::OnConnection(const host::ApplicationPtr &Application, ConnectMode)
{
    // The first main window after this connection does the start-up work again.
    ignoreFailure(SaveSetting(Key::AddInLoaded, false));
    AddInSession &session = ProcessWide::session();
    session.setApplication(Application);
    ErrorReporting::obtain();
    session.setLanguage(chooseLanguage(Application.get()));
    ResetAllForms();
}

void ComAddIn::OnStartupComplete()
{
    const QString programFolder = GetProgramFolder();
    // Without a program folder there is no version file to read, only "0.0.0".
    AddInSession &session = ProcessWide::session();
    session.setAddInVersion(
        GetFileVersion(programFolder.isEmpty() ? QString() : programFolder + VersionFile));
    // Tracks the windows of whatever application OnConnection stored in the session; with none it
    // tracks nothing.
    mApplication = std::make_unique<ApplicationWrapper>(session);
}

void ComAddIn::OnBeginShutdown()
{
    // The trackers go first, while the session still holds the application they were made from.
    mApplication.reset();
    SecureSessionHolder::release();
    ProcessWide::session().setApplication(nullptr);
}

QString ComAddIn::GetCustomUI(const QString &RibbonID)
{
    // Only the main window's ribbon gets a definition; an empty answer adds nothing to the others.
    if (RibbonID != ExplorerRibbonId)
        return {};
    return explorerRibbonDefinition(GetBoolSetting(Key::CheckBoxFirstTab),
                                    ProcessWide::session().language());
}

Status ComAddIn::invokeAction(const QString &callback, const RibbonControl &control)
{
    if (!isCallback(callback, RibbonHandlerName))
        return host::notSupported(callback);
    // Every control reaches RibbonHandler, which ignores all but the program button, so the call
    // succeeds either way.
    RibbonHandler(control);
    return {};
}

Result<std::optional<QImage>> ComAddIn::invokeImage(const QString &callback,
                                                    const RibbonControl &control)
{
    if (!isCallback(callback, ImageHandlerName))
        return host::notSupported(callback);
    return ImageHandler(control);
}

void ComAddIn::RibbonHandler(const RibbonControl &Ctrl)
{
    if (Ctrl.Id == RibbonButtonId)
        Quillmend_Click(ProcessWide::session());
}

std::optional<QImage> ComAddIn::ImageHandler(const RibbonControl &Ctrl)
{
    // Each failure below yields no picture rather than an error, so invokeImage fails only on an
    // unknown callback name.
    if (Ctrl.Id != RibbonButtonId)
        return std::nullopt;
    const QString path = iconPath(u"Quillmend.png"_s);
    if (path.isEmpty())
        return std::nullopt;
    Result<QImage> picture = LoadPicturePlus(path);
    if (!picture)
        return std::nullopt;
    return std::move(picture).value();
}

void ComAddIn::ConvertContact_Extern(const host::ItemPtr &contactItem)
{
    if (!contactItem)
        return;
    // Casting an item that is not a contact gives null.
    Write_Contact(ProcessWide::session(),
                  std::dynamic_pointer_cast<host::ContactItem>(contactItem));
}

void ComAddIn::CallSetLanguage(const QString &languageText)
{
    // A failed save is ignored, so the session and the dialogs still switch to the new language.
    ignoreFailure(SaveSetting(Key::Language, languageText));
    AddInSession &session = ProcessWide::session();
    session.setLanguage(languageText);
    // A windowless front end does nothing here.
    AddInFrontEnd::of(session).CallSetLanguage(languageText);
}

} // namespace quillmend::addin
