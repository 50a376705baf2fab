#pragma once

#include <QStringView>

namespace quillmend {
class ComponentRegistry;
}

namespace quillmend::addin {

// How the add-in is entered in the host profile's list of add-ins, and the name under which
// the host creates its object.
inline constexpr QStringView ProgId = u"Quillmend.Connect";
inline constexpr QStringView FriendlyName = u"Quillmend";
inline constexpr QStringView Description = u"Ändert die Namensfelder";
// Loaded at the host's start.
inline constexpr int LoadBehavior = 3;

// The file of the program folder that carries the add-in's version.
inline constexpr QStringView VersionFile = u"Quillmend.version";

// Makes the add-in object creatable under `ProgId` (as a `ComAddInObject`).
void registerAddInComponent(ComponentRegistry &registry);

} // namespace quillmend::addin
