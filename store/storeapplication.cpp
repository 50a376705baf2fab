/*
 * Puts the host application over a store session. open() makes the session for a profile and wraps
 * it, the constructor hands the session the inspector collection, and the destructor closes every
 * inspector and then every explorer. The interface language and new items are answered from that
 * session's profile and default folders.
 */
#include "store/storeapplication.h"

#include "core/host/hosterror.h"

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

class ProfileLanguage final : public host::LanguageSettingsObject
{
public:
    explicit ProfileLanguage(int languageId)
        : mLanguageId(languageId)
    {}
    [[nodiscard]] Result<int> LanguageID(host::LanguageKind) const override { return mLanguageId; }

private:
    int mLanguageId = host::EnglishLanguageId;
};

} // namespace

StoreApplication::StoreApplication(std::shared_ptr<StoreSession> session)
    : mSession(std::move(session))
{
    // The session gets the same collection that Inspectors() hands out, so both see one set of
    // forms.
    mSession->setInspectors(mInspectors);
}

StoreApplication::~StoreApplication()
{
    // Forms and windows hold items and folders; they end with the application.
    mInspectors->closeAll();
    mExplorers->closeAll();
}

Result<std::shared_ptr<StoreApplication>> StoreApplication::open(const QString &profile,
                                                                 StoreSession::Purpose purpose)
{
    Result<std::shared_ptr<StoreSession>> session = StoreSession::open(profile, purpose);
    if (!session)
        return session.error();
    return std::make_shared<StoreApplication>(std::move(*session));
}

Result<std::shared_ptr<host::LanguageSettingsObject>> StoreApplication::LanguageSettings() const
{
    // Each call makes a new object that holds the language id read from the profile at that
    // moment.
    return std::shared_ptr<host::LanguageSettingsObject>(
        std::make_shared<ProfileLanguage>(mSession->profile().languageId));
}

// Appointments go to the default calendar folder; every kind other than Mail and Appointment goes
// to the default contacts folder.
Result<host::ItemPtr> StoreApplication::CreateItem(host::ItemType kind)
{
    // Mail has no folder of its own here; it waits in the top folder of the default store.
    const Result<FolderRow> folder =
        kind == host::ItemType::Mail ? mSession->defaultStore().topFolder()
        : kind == host::ItemType::Appointment
            ? mSession->defaultFolderRow(host::DefaultFolder::Calendar)
            : mSession->defaultFolderRow(host::DefaultFolder::Contacts);
    if (!folder)
        return folder.error();
    return mSession->newItem(mSession->defaultStore(), folder->id, StoreSession::classOf(kind));
}

} // namespace quillmend::store
