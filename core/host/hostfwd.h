#pragma once

#include <memory>

namespace quillmend::host {

// The host's collections are named `Items`, `Folders`, `Explorers`... as members; their
// classes carry "Collection" so that a member and its type never share a name.
class Application;
class AppointmentItem;
class CommandBar;
class CommandBarCollection;
class CommandBarControl;
class CommandBarControlCollection;
class ContactItem;
class Explorer;
class ExplorerCollection;
class Folder;
class FolderCollection;
class Inspector;
class InspectorCollection;
class Item;
class ItemCollection;
class ItemCursor;
class ItemProperty;
class ItemPropertyCollection;
class LanguageSettingsObject;
class MapiObject;
class Namespace;
class SelectionCollection;
class UserProperty;
class UserPropertyCollection;

using ApplicationPtr = std::shared_ptr<Application>;
using AppointmentItemPtr = std::shared_ptr<AppointmentItem>;
using CommandBarPtr = std::shared_ptr<CommandBar>;
using CommandBarControlPtr = std::shared_ptr<CommandBarControl>;
using ContactItemPtr = std::shared_ptr<ContactItem>;
using ExplorerPtr = std::shared_ptr<Explorer>;
using FolderPtr = std::shared_ptr<Folder>;
using InspectorPtr = std::shared_ptr<Inspector>;
using ItemPtr = std::shared_ptr<Item>;
using ItemsPtr = std::shared_ptr<ItemCollection>;
using NamespacePtr = std::shared_ptr<Namespace>;

} // namespace quillmend::host
