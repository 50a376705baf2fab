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
    store::registerSecureComponents(components);
    registerGermanNameService(components, GermanNameDictionary::defaultPath(GetProgramFolder()));
    session.setRegistrySource(
        RegistryRoot::CurrentUser,
        std::make_shared<store::ProfileRegistrySource>(application->session()));
    session.setApplication(application);
    // The language choice reads the profile's values, so it comes after them.
    session.setLanguage(addin::chooseLanguage(application.get()));
}

} // namespace quillmend
