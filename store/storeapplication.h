/*
 * Declares the host application object for one profile; most of its answers come straight from the
 * shared session or from the two window collections it owns. The explorer and inspector
 * collections are made together with the object and are handed out as shared pointers. The session
 * is shared with anyone else who holds it.
 */
#pragma once

#include "core/host/application.h"
#include "store/storeexplorer.h"
#include "store/storeinspector.h"
#include "store/storesession.h"

#include <memory>

namespace quillmend::store {

// The host application over one profile: its session, its windows and forms, the version
// text and interface language the profile sets.
class StoreApplication final : public host::Application
{
public:
    explicit StoreApplication(std::shared_ptr<StoreSession> session);
    ~StoreApplication() override;

    [[nodiscard]] static Result<std::shared_ptr<StoreApplication>>
    open(const QString &profile, StoreSession::Purpose purpose = StoreSession::Purpose::Changes);

    [[nodiscard]] Result<host::NamespacePtr> Session() const override
    {
        // Returns the session itself as the namespace, so every caller works on the same session
        // object as this application.
        return host::NamespacePtr(mSession);
    }
    [[nodiscard]] Result<host::ExplorerPtr> ActiveExplorer() const override
    {
        // active() gives null when no explorer is open; that comes back as a successful result
        // holding a null pointer, not as an error.
        return host::ExplorerPtr(mExplorers->active());
    }
    [[nodiscard]] std::shared_ptr<host::ExplorerCollection> Explorers() const override
    {
        return mExplorers;
    }
    [[nodiscard]] std::shared_ptr<host::InspectorCollection> Inspectors() const override
    {
        return mInspectors;
    }
    [[nodiscard]] Result<QString> Version() const override
    {
        return QString(mSession->profile().versionText);
    }
    [[nodiscard]] Result<std::shared_ptr<host::LanguageSettingsObject>>
    LanguageSettings() const override;
    [[nodiscard]] Result<host::ItemPtr> CreateItem(host::ItemType kind) override;
    [[nodiscard]] QString composeFullName(const host::FullNameParts &parts) override
    {
        // Only the five name parts are passed to the session's rules, in the order title, first,
        // middle, last, suffix.
        return mSession->rules().composedFullName(
            {parts.title, parts.first, parts.middle, parts.last, parts.suffix});
    }

    [[nodiscard]] const std::shared_ptr<StoreSession> &session() const { return mSession; }

private:
    std::shared_ptr<StoreSession> mSession;
    std::shared_ptr<StoreExplorerCollection> mExplorers =
        std::make_shared<StoreExplorerCollection>();
    std::shared_ptr<StoreInspectorCollection> mInspectors =
        std::make_shared<StoreInspectorCollection>();
};

} // namespace quillmend::store
