#pragma once

#include <QString>

namespace quillmend::addin {

// The ribbon the add-in adds to the host's main window: one large button in its own group on
// the tab that the maker's add-ins share. The tab is named by a qualified identifier in their
// common namespace, so every add-in that uses it lands on the same tab. It goes before the
// Home tab when `beforeHomeTab`, else before the Add-ins tab; the button's label follows the
// language text.
[[nodiscard]] QString explorerRibbonDefinition(bool beforeHomeTab, const QString &language);

// The ribbon identifier of the host's main window; every other ribbon gets nothing.
inline constexpr QStringView ExplorerRibbonId = u"Microsoft.Outlook.Explorer";
// The button's identifier, which the callbacks look for.
inline constexpr QStringView RibbonButtonId = u"Quillmend";

} // namespace quillmend::addin
