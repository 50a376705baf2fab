#pragma once

#include "core/error.h"
#include "core/host/event.h"
#include "core/host/hostfwd.h"
#include "core/host/itemclass.h"

#include <QString>

#include <memory>

namespace quillmend::host {

class LanguageSettingsObject
{
public:
    virtual ~LanguageSettingsObject() = default;
    // 1031 for German, 1033 for English.
    [[nodiscard]] virtual Result<int> LanguageID(LanguageKind kind) const = 0;
};

// The parts a contact's full name is composed of.
struct FullNameParts
{
    QString title;
    QString first;
    QString middle;
    QString last;
    QString suffix;
};

// The host application: the entry to its namespace, its windows and its version.
class Application
{
public:
    virtual ~Application() = default;

    [[nodiscard]] virtual Result<NamespacePtr> Session() const = 0;
    // Null when no main window is open.
    [[nodiscard]] virtual Result<ExplorerPtr> ActiveExplorer() const = 0;
    [[nodiscard]] virtual std::shared_ptr<ExplorerCollection> Explorers() const = 0;
    [[nodiscard]] virtual std::shared_ptr<InspectorCollection> Inspectors() const = 0;
    // The host's version text, such as "15.0.0.0"; its first two characters read as a number
    // are the host version number.
    [[nodiscard]] virtual Result<QString> Version() const = 0;
    [[nodiscard]] virtual Result<std::shared_ptr<LanguageSettingsObject>>
    LanguageSettings() const = 0;
    // An unsaved item; a contact is created in the default contacts folder when saved.
    [[nodiscard]] virtual Result<ItemPtr> CreateItem(ItemType kind) = 0;

    // The full name the host composes from these parts, as it shows on a new contact that is
    // never saved; empty when it cannot make one. A host that knows its rule answers without
    // making the contact.
    [[nodiscard]] virtual QString composeFullName(const FullNameParts &parts);
};

// The host version number: the first two characters of the version text read as a number
// ("9.0" gives 9, "11.0" gives 11); 0 when they are no number.
[[nodiscard]] int hostVersionNumber(const QString &versionText);

} // namespace quillmend::host
