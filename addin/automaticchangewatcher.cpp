#include "addin/automaticchangewatcher.h"

#include "addin/inspectorwrappers.h"
#include "addin/uninithandler.h"
#include "addin/writecontact.h"
#include "batch/sessionparts.h"
#include "core/addinsession.h"
#include "core/host/application.h"
#include "core/host/contactitem.h"
#include "core/host/explorer.h"
#include "core/host/folder.h"
#include "core/host/inspector.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "core/settings.h"
#include "core/settingsstore.h"
#include "engine/changecontact.h"

#include <tuple>

using namespace Qt::StringLiterals;

namespace quillmend::addin {

namespace {

// The category dialog's scratch contact, which must never be touched.
bool isScratchOrUnnamed(const QString &subject)
{
    return subject.trimmed().isEmpty() || subject.toLower() == u"~temp";
}

bool isContact(const host::ItemPtr &item)
{
    return item && item->Class() == host::ItemClass::Contact;
}

} // namespace

AutomaticChangeWatcher::AutomaticChangeWatcher(AddInSession &session)
    : mSession(session)
    , mApplication(session.application())
{
    const host::ApplicationPtr &application = session.application();
    if (!application)
        return;
    if (const Result<host::NamespacePtr> session = application->Session(); session && *session) {
        const Result<host::FolderPtr> contacts =
            (*session)->GetDefaultFolder(host::DefaultFolder::Contacts);
        if (contacts && *contacts) {
            if (Result<host::ItemsPtr> items = (*contacts)->Items(); items && *items) {
                mItems = *items;
                mItemAdd = mItems->ItemAdd().connect(
                    [this](const host::ItemPtr &item) { colItems_ItemAdd(item); });
            }
        }
    }
    mInspectors = application->Inspectors();
    if (mInspectors)
        mNewInspector = mInspectors->NewInspector().connect(
            [this](const host::InspectorPtr &inspector) { colInspectors_NewInspector(inspector); });
}

// New contacts are changed even while another add-in holds the event lock, and template
// marks are not looked at: a contact that has just arrived is nobody's template yet.
void AutomaticChangeWatcher::colItems_ItemAdd(const host::ItemPtr &item)
{
    if (!item)
        return;
    const Result<QString> subject = item->Subject();
    if (!subject || isScratchOrUnnamed(*subject))
        return;
    const SettingsStore &settings = mSession.settings();
    if (!settings.flag(Key::CheckBoxAutoChange) || !isContact(item))
        return;
    const auto contact = std::dynamic_pointer_cast<host::ContactItem>(item);
    // A contact saved for the first time by the change of its form arrives while that change
    // is still under way: it has been changed once already.
    ContactsInChange &inChange = InspectorWrappers::of(mSession).contactsInChange();
    if (!contact || inChange.contains(*contact))
        return;
    startSecureSessionIfNeeded(mSession);
    const ContactsInChange::Scope pass(inChange, contact);
    // The automatic change reports nothing; a save that fails leaves the contact as it came.
    std::ignore = ChangeContact(contact, activeStoreName(mSession),
                                ContactSettings::read(settings, mSession.language()),
                                pipelineContextOf(mSession), true);
}

void AutomaticChangeWatcher::colInspectors_NewInspector(const host::InspectorPtr &inspector)
{
    const SettingsStore &settings = mSession.settings();
    if (settings.flag(Key::LockEvents) && settings.text(Key::LockedProgram) != u"Quillmend")
        return;
    mInspectorClose.disconnect();
    mInspector = inspector;
    if (mInspector)
        mInspectorClose = mInspector->CloseEvent().connect([this] { objInspector_Close(); });
    if (!inspector)
        return;
    if (const Result<host::ItemPtr> item = inspector->CurrentItem(); item && isContact(*item))
        AddInspector(mSession, inspector);
}

// The closing form is still counted among the host's forms while its watchers hear of it.
void AutomaticChangeWatcher::objInspector_Close()
{
    if (const host::ApplicationPtr application = mApplication.lock()) {
        const auto explorers = application->Explorers();
        const auto inspectors = application->Inspectors();
        if (explorers && explorers->Count() == 0 && inspectors && inspectors->Count() <= 1)
            UninitHandler(mSession);
    }
    mInspectorClose.disconnect();
    mInspector.reset();
}

} // namespace quillmend::addin
