/*
 * Implements the host's secure session and secure contact components over the store session, and
 * adds them to or removes them from a component registry under their names. The session gets its
 * store session in one of three ways: it joins the running host's session, it opens a profile, or
 * it is handed a `StoreSession` as its `MAPIOBJECT`. It must hold a session before it can look
 * anything up. Folders it returns carry only their backslash path. Items are wrapped so that
 * deleting them also removes them from Deleted Items. The contact reads its e-mail properties
 * straight from the item set on it.
 */
#include "store/securecomponents.h"

#include "core/host/contactitem.h"
#include "core/host/folder.h"
#include "core/host/hosterror.h"
#include "core/host/securecontact.h"
#include "core/host/securesession.h"
#include "store/storeapplication.h"
#include "store/storesession.h"

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

class SecureFolderPath final : public host::SecureFolder
{
public:
    explicit SecureFolderPath(QString path)
        : mPath(std::move(path))
    {}
    [[nodiscard]] Result<QString> FolderPath() const override { return mPath; }

private:
    QString mPath;
};

// Deleting through the secure session removes an item for good, also where the host would
// only move it to Deleted Items.
class SecureItem final : public host::SecureMessage
{
public:
    SecureItem(std::shared_ptr<const StoreSession> session, host::ItemPtr item)
        : mSession(std::move(session))
        , mItem(std::move(item))
    {}
    [[nodiscard]] Status Delete() override
    {
        // The id is read before the first delete because the lookup that follows needs it; when it
        // cannot be read, it is empty.
        const QString entryId = mItem->EntryID().valueOr(QString());
        if (Status deleted = mItem->Delete(); !deleted)
            return deleted;
        // Moved to Deleted Items: deleting it there removes it.
        Result<host::ItemPtr> moved = mSession->GetItemFromID(entryId);
        if (moved && *moved)
            return (*moved)->Delete();
        return {};
    }

private:
    std::shared_ptr<const StoreSession> mSession;
    host::ItemPtr mItem;
};

class StoreSecureSession final : public host::SecureSession
{
public:
    explicit StoreSecureSession(RunningHost runningHost)
        : mRunningHost(std::move(runningHost))
    {}

    // Without a profile name and without a new session, the log-on joins the session of the
    // host that runs in this process, as the mail client's shared session does: that is the
    // profile in use, also one that only a command line option named. The default profile
    // is opened only when no host runs here.
    Status Logon(const QString &profileName, const QString &, bool, bool newSession,
                 qint64) override
    {
        // Only a shared log-on to the default profile tries the running host; without one, or when
        // it has no session, the profile is opened.
        if (profileName.isEmpty() && !newSession) {
            if (auto running = runningHostSession()) {
                mSession = std::move(running);
                return {};
            }
        }
        Result<std::shared_ptr<StoreSession>> session = StoreSession::open(
            Profile::location(profileName), StoreSession::Purpose::ChangesWherePossible);
        if (!session)
            return session.error();
        mSession = std::move(*session);
        return {};
    }

    Status setMAPIOBJECT(const std::shared_ptr<host::MapiObject> &session) override
    {
        // Only a `StoreSession` is accepted; any other object is refused, and the session held
        // until then is kept.
        auto storeSession = std::dynamic_pointer_cast<StoreSession>(session);
        if (!storeSession)
            return Error{ErrorKind::TypeMismatch,
                         u"The session handed over is not a host session."_s};
        mSession = std::move(storeSession);
        return {};
    }

    [[nodiscard]] bool isLoggedOn() const override { return mSession != nullptr; }

    Result<std::shared_ptr<host::SecureFolder>>
    GetFolderFromID(const QString &entryId, const QString &storeId) const override
    {
        if (!mSession)
            return notLoggedOn();
        Result<host::FolderPtr> folder = mSession->GetFolderFromID(entryId, storeId);
        if (!folder)
            return folder.error();
        QStringList names;
        // The walk climbs through `Parent` until it is null and prepends each name, so the root
        // comes first: "Contacts" under "Mailbox" gives \\Mailbox\Contacts. Any failing `Name` or
        // `Parent` ends the call with that error.
        for (host::FolderPtr current = *folder; current;) {
            Result<QString> name = current->Name();
            if (!name)
                return name.error();
            names.prepend(*name);
            Result<host::FolderPtr> parent = current->Parent();
            if (!parent)
                return parent.error();
            current = *parent;
        }
        return std::shared_ptr<host::SecureFolder>(
            std::make_shared<SecureFolderPath>(u"\\\\"_s + names.join(u'\\')));
    }

    Result<std::shared_ptr<host::SecureMessage>>
    GetMessageFromID(const QString &entryId, const QString &storeId) const override
    {
        if (!mSession)
            return notLoggedOn();
        Result<host::ItemPtr> item = mSession->GetItemFromID(entryId, storeId);
        if (!item)
            return item.error();
        // The item gets the shared session, which lets its `Delete` look the item up again and
        // keeps the session alive as long as the item lives.
        return std::shared_ptr<host::SecureMessage>(std::make_shared<SecureItem>(mSession, *item));
    }

private:
    [[nodiscard]] std::shared_ptr<StoreSession> runningHostSession() const
    {
        // The callback may be empty, which is the default of `registerSecureComponents`, and the
        // application it returns may be null; either case yields no session.
        const auto application = mRunningHost ? mRunningHost() : nullptr;
        return application ? application->session() : nullptr;
    }

    static Error notLoggedOn()
    {
        return Error{ErrorKind::OperationFailed, u"The secure session is not logged on."_s};
    }

    RunningHost mRunningHost;
    std::shared_ptr<StoreSession> mSession;
};

// Reads the contact as it stands in memory, so that nothing pending on it is stored.
class StoreSecureContact final : public host::SecureContact
{
public:
    Status setItem(const host::ContactItemPtr &contact) override
    {
        mContact = contact;
        return {};
    }
    [[nodiscard]] host::ContactItemPtr Item() const override { return mContact; }
    // The view needs nothing stored: it reads the item itself.
    Status Save() override
    {
        // Saving only checks that an item has been set.
        if (!mContact)
            return noItem();
        return {};
    }

    Result<QString> Email1Address() const override { return read(u"Email1Address"_s); }
    Result<QString> Email2Address() const override { return read(u"Email2Address"_s); }
    Result<QString> Email3Address() const override { return read(u"Email3Address"_s); }
    Result<QString> Email1DisplayName() const override { return read(u"Email1DisplayName"_s); }
    Result<QString> Email2DisplayName() const override { return read(u"Email2DisplayName"_s); }
    Result<QString> Email3DisplayName() const override { return read(u"Email3DisplayName"_s); }

private:
    static Error noItem()
    {
        return Error{ErrorKind::ObjectRequired, u"The secure contact has no item."_s};
    }
    [[nodiscard]] Result<QString> read(const QString &name) const
    {
        // Every read fails when no item is set; an invalid value reads as empty text.
        if (!mContact)
            return noItem();
        Result<QVariant> value = mContact->property(name);
        if (!value)
            return value.error();
        return value->toString();
    }

    host::ContactItemPtr mContact;
};

} // namespace

void registerSecureComponents(ComponentRegistry &registry, const RunningHost &runningHost)
{
    // Each request creates a new object. The session factory captures `runningHost` by value, so
    // it does not depend on the caller's reference.
    registry.registerComponent<host::SecureSession>(
        host::SecureSessionComponentName.toString(),
        [runningHost] { return std::make_shared<StoreSecureSession>(runningHost); });
    registry.registerComponent<host::SecureContact>(
        host::SecureContactComponentName.toString(),
        [] { return std::make_shared<StoreSecureContact>(); });
}

void unregisterSecureComponents(ComponentRegistry &registry)
{
    registry.unregisterComponent(host::SecureSessionComponentName.toString());
    registry.unregisterComponent(host::SecureContactComponentName.toString());
}

} // namespace quillmend::store
