#include "apps/assembly/headlessassembly.h"

#include "addin/languagechoice.h"
#include "apps/germannames/germannamedictionary.h"
#include "core/addinsession.h"
#include "core/filelocations.h"
#include "store/profileregistrysource.h"
#include "store/securecomponents.h"
#include "store/storeapplication.h"

namespace quillmend {

void assembleHeadlessSession(AddInSession &session,
                             const std::shared_ptr<store::StoreApplication> &application)
{
    ComponentRegistry &components = session.components();
    // A secure session logs on to the host the session runs, whichever that is then.
    store::registerSecureComponents(components, [&session] {
        return std::dynamic_pointer_cast<const store::StoreApplication>(session.application());
    });
    registerGermanNameService(components, GermanNameDictionary::defaultPath(GetProgramFolder()));
    session.setRegistrySource(
        RegistryRoot::CurrentUser,
        std::make_shared<store::ProfileRegistrySource>(application->session()));
    // The host's own dialogs are the session's, whichever it has when one is shown.
    application->session()->setDialogs([&session] { return &session.dialogs(); });
    session.setApplication(application);
    // The language choice reads the profile's values, so it comes after them.
    session.setLanguage(addin::chooseLanguage(application.get()));
}

} // namespace quillmend
