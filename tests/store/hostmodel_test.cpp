/*
 * Exercises the host object model that StoreSession and StoreApplication expose over a profile's
 * stores: folders, items and their properties, events, explorers, inspectors, command bars and the
 * categories dialog. Every test runs on the StoreFixture base, mostly calling createProfile first
 * and then reaching the model through mApplication, session() and defaultFolder. Persistence is
 * checked by saving, calling reopen and fetching the item again by its EntryID, so a value counts
 * as stored only once it comes back that way. Collections here are indexed from 1, and the tests
 * expect lookups by name to ignore case.
 */
#include "storefixture.h"

#include "core/dialogservice.h"
#include "core/host/explorer.h"
#include "core/host/hosterror.h"
#include "core/host/inspector.h"
#include "core/host/properties.h"

#include <functional>

using namespace quillmend;
using namespace quillmend::host;
using namespace quillmend::store;
using namespace Qt::StringLiterals;

using HostModelTest = StoreFixture;

TEST_F(HostModelTest, NewProfileHasOneStoreWithTheDefaultFolders)
{
    createProfile();
    auto tops = session()->Folders().value();
    // A fresh profile holds a single store, so the top level has one entry, and Item(1) is that
    // store's root folder.
    ASSERT_EQ(tops->Count().value(), 1);
    auto top = tops->Item(1).value();
    EXPECT_EQ(top->Name().value(), u"Personal Folders"_s);
    // The root of a store has no parent; the default folders checked below must point back at it.
    EXPECT_EQ(top->Parent().value(), nullptr);

    const struct
    {
        DefaultFolder kind;
        QString name;
        QString messageClass;
    } cases[] = {
        {DefaultFolder::Contacts, u"Contacts"_s, u"IPM.Contact"_s},
        {DefaultFolder::Calendar, u"Calendar"_s, u"IPM.Appointment"_s},
        {DefaultFolder::DeletedItems, u"Deleted Items"_s, u"IPM.Note"_s},
    };
    for (const auto &row : cases) {
        auto folder = defaultFolder(row.kind);
        EXPECT_EQ(folder->Name().value(), row.name);
        EXPECT_EQ(folder->DefaultMessageClass().value(), row.messageClass);
        // Each default folder must be in the same store as the root and be a direct child of it.
        EXPECT_EQ(folder->StoreID().value(), top->StoreID().value());
        EXPECT_EQ(folder->Parent().value()->EntryID().value(), top->EntryID().value());
        // Looking the folder up under the root by its name in upper case checks that folder names
        // are matched without regard to case.
        EXPECT_EQ(top->Folders().value()->Item(row.name.toUpper()).value()->EntryID().value(),
                  folder->EntryID().value());
    }
}

TEST_F(HostModelTest, GermanProfileNamesItsFoldersInGerman)
{
    StoreSession::CreateOptions options;
    // The language id goes in through CreateOptions when the profile is made; the test expects it
    // to set both the default folder names and the interface language reported by
    // LanguageSettings.
    options.languageId = 1031;
    createProfile(options);
    EXPECT_EQ(defaultFolder(DefaultFolder::DeletedItems)->Name().value(), u"Gelöschte Objekte"_s);
    EXPECT_EQ(
        mApplication->LanguageSettings().value()->LanguageID(LanguageKind::UserInterface).value(),
        1031);
}

TEST_F(HostModelTest, ContactPropertiesSurviveSaveAndReopen)
{
    createProfile();
    auto contact = newContact();
    EXPECT_EQ(contact->Class(), ItemClass::Contact);
    // A new contact has no EntryID until its first successful Save.
    EXPECT_TRUE(contact->EntryID().value().isEmpty());
    ASSERT_TRUE(contact->setFirstName(u"Hans"_s).ok());
    ASSERT_TRUE(contact->setLastName(u"Müller"_s).ok());
    // The CR LF pair checks that a line break in FileAs comes back unchanged.
    ASSERT_TRUE(contact->setFileAs(u"Müller, Hans\r\nACME"_s).ok());
    // The property name is given in lower case and the address has blanks at both ends; both the
    // name lookup and the stored value must cope, since the address is expected back with its
    // blanks.
    ASSERT_TRUE(contact->setProperty(u"email1address"_s, u" hans@example.org "_s).ok());
    ASSERT_TRUE(contact->setProperty(u"Gender"_s, 2).ok());
    ASSERT_TRUE(contact->setBirthday(QDateTime(QDate(1970, 5, 17), QTime(0, 0))).ok());
    ASSERT_TRUE(contact->setProperty(u"HomeAddressCity"_s, u"Köln"_s).ok());
    ASSERT_TRUE(contact->Save().ok());
    const QString entryId = contact->EntryID().value();
    EXPECT_FALSE(entryId.isEmpty());

    // After reopen, only what was written to the store can be read back.
    reopen();
    auto stored = std::dynamic_pointer_cast<ContactItem>(session()->GetItemFromID(entryId).value());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->FirstName().value(), u"Hans"_s);
    // FullName and Subject are never set here; the test expects both to be composed from the first
    // and last name.
    EXPECT_EQ(stored->FullName().value(), u"Hans Müller"_s);
    EXPECT_EQ(stored->Subject().value(), u"Hans Müller"_s);
    EXPECT_EQ(stored->FileAs().value(), u"Müller, Hans\r\nACME"_s);
    EXPECT_EQ(stored->Email1Address().value(), u" hans@example.org "_s);
    EXPECT_EQ(stored->property(u"Gender"_s).value().toInt(), 2);
    EXPECT_EQ(stored->Birthday().value().date(), QDate(1970, 5, 17));
    // An unset date reads back as noDate() rather than failing.
    EXPECT_EQ(stored->Anniversary().value(), noDate());
    EXPECT_EQ(stored->HomeAddress().value(), u"Köln"_s);
    // Only HomeAddressCity was set; the test expects HomeAddress to read as that city and
    // MailingAddressCity to give the same city.
    EXPECT_EQ(stored->property(u"MailingAddressCity"_s).value().toString(), u"Köln"_s);
    EXPECT_EQ(stored->Parent().value()->Name().value(), u"Contacts"_s);
    // An item freshly read from the store carries no unsaved changes.
    EXPECT_FALSE(stored->isDirty());
}

TEST_F(HostModelTest, UnknownPropertyFailsWithTheHostNumber)
{
    createProfile();
    auto contact = newContact();
    // Reading a property a contact lacks fails with NotSupported instead of returning an empty
    // value.
    const Result<QVariant> read = contact->property(u"Start"_s);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().kind, ErrorKind::NotSupported);
    EXPECT_EQ(contact->setProperty(u"NoSuchField"_s, 1).error().kind, ErrorKind::NotSupported);
    // Writing EntryID by name must fail; the kind of error is left unchecked.
    EXPECT_FALSE(contact->setProperty(u"EntryID"_s, u"x"_s).ok());
}

TEST_F(HostModelTest, FullNameIsComposedInTheProfilesNameOrder)
{
    const struct
    {
        const char *style;
        // Each row gives the name order style for the profile, the five parts, and the full name
        // expected from them.
        QString title, first, middle, last, suffix, fullName;
    } cases[] = {
        {"E", u"Dr."_s, u"Hans"_s, u"Peter"_s, u"Müller"_s, u"jr."_s,
         u"Dr. Hans Peter Müller jr."_s},
        {"E", {}, u"Hans"_s, {}, u"Müller"_s, {}, u"Hans Müller"_s},
        {"H", {}, u"Hans"_s, u"Peter"_s, u"Müller"_s, {}, u"Müller Hans Peter"_s},
        {"S", {}, u"Juan"_s, {}, u"García López"_s, {}, u"Juan García López"_s},
        {"E", {}, {}, {}, u"Müller"_s, {}, u"Müller"_s},
        {"E", u"Herr"_s, {}, {}, {}, u"jr."_s, {}},
        {"H", {}, u" Hans "_s, {}, u"\tMüller"_s, {}, u"Müller Hans"_s},
    };
    // The counter gives each row a profile folder of its own, p0, p1 and so on.
    int n = 0;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.fullName.toStdString());
        // The previous row's application is released before the next profile is created.
        mApplication.reset();
        StoreSession::CreateOptions options;
        options.nameParserStyle = QString::fromLatin1(row.style);
        auto created = StoreSession::create(mDir.filePath(u"p%1"_s.arg(n++)), options);
        ASSERT_TRUE(created.ok());
        mApplication = std::make_shared<StoreApplication>(*created);
        auto contact = std::dynamic_pointer_cast<ContactItem>(
            mApplication->CreateItem(ItemType::Contact).value());
        ASSERT_TRUE(contact);
        ASSERT_TRUE(contact->setTitle(row.title).ok());
        ASSERT_TRUE(contact->setFirstName(row.first).ok());
        ASSERT_TRUE(contact->setMiddleName(row.middle).ok());
        ASSERT_TRUE(contact->setLastName(row.last).ok());
        ASSERT_TRUE(contact->setSuffix(row.suffix).ok());
        // With style H the last name leads: Hans, Peter and Müller give "Müller Hans Peter". A row
        // with only title and suffix expects an empty name, and the blanks and tab in the last row
        // are expected to be dropped.
        EXPECT_EQ(contact->FullName().value(), row.fullName);
        // The host's composition without a contact gives the same.
        EXPECT_EQ(
            mApplication->composeFullName({row.title, row.first, row.middle, row.last, row.suffix}),
            row.fullName);
    }
}

TEST_F(HostModelTest, ClearedFullNameIsComposedAgainWhenThePartsAreSet)
{
    createProfile();
    auto contact = newContact();
    ASSERT_TRUE(contact->setFullName(u"Müller Hans"_s).ok());
    EXPECT_EQ(contact->FullName().value(), u"Müller Hans"_s);
    // Setting an empty FullName drops the explicit value, so the next changes to the parts compose
    // it again, giving "Hans Müller".
    ASSERT_TRUE(contact->setFullName(QString()).ok());
    ASSERT_TRUE(contact->setFirstName(u"Hans"_s).ok());
    ASSERT_TRUE(contact->setLastName(u"Müller"_s).ok());
    EXPECT_EQ(contact->FullName().value(), u"Hans Müller"_s);
}

TEST_F(HostModelTest, UnsavedChangesAreLostWithTheObject)
{
    createProfile();
    auto contact = newContact();
    ASSERT_TRUE(contact->setLastName(u"Alt"_s).ok());
    ASSERT_TRUE(contact->Save().ok());
    ASSERT_TRUE(contact->setLastName(u"Neu"_s).ok());
    EXPECT_TRUE(contact->isDirty());
    // A new object fetched by EntryID reads the store, so it shows the saved "Alt" and not the
    // unsaved "Neu" still held in the first object.
    auto again = std::dynamic_pointer_cast<ContactItem>(
        session()->GetItemFromID(contact->EntryID().value()).value());
    EXPECT_EQ(again->LastName().value(), u"Alt"_s);
}

TEST_F(HostModelTest, UserPropertiesAndTheListOfAllProperties)
{
    createProfile();
    auto contact = newContact();
    ASSERT_TRUE(contact->setLastName(u"Müller"_s).ok());
    auto fields = contact->UserProperties();
    auto rating = fields->Add(u"Rating"_s, UserPropertyType::Text).value();
    ASSERT_TRUE(rating->setValue(u"A"_s).ok());
    // Adding a field whose name differs only in case returns the existing field with its value
    // "A", not a second field; the count of 1 after reopen confirms it.
    EXPECT_EQ(fields->Add(u"rating"_s, UserPropertyType::Text).value()->Value().toString(), u"A"_s);
    ASSERT_TRUE(contact->Save().ok());

    reopen();
    auto stored = session()->GetItemFromID(contact->EntryID().value()).value();
    auto storedFields = stored->UserProperties();
    ASSERT_EQ(storedFields->Count(), 1);
    EXPECT_EQ(storedFields->Item(u"RATING"_s).value()->Value().toString(), u"A"_s);
    EXPECT_EQ(storedFields->Find(u"Missing"_s), nullptr);
    // Only one user property exists, at index 1, so index 2 fails.
    EXPECT_FALSE(storedFields->Item(2).ok());

    auto all = stored->ItemProperties();
    // ItemProperties lists every built-in contact property first and the user properties after
    // them, so Rating sits at builtIn + 1.
    const int builtIn = int(contactProperties().size());
    ASSERT_EQ(all->Count(), builtIn + 1);
    EXPECT_EQ(all->Item(builtIn + 1).value()->Name(), u"Rating"_s);
    bool found = false;
    for (int i = 1; i <= all->Count(); ++i) {
        auto property = all->Item(i).value();
        // Property names are compared without case, so the built-in LastName is found whatever its
        // spelling in the list.
        if (property->Name().compare(u"lastname"_s, Qt::CaseInsensitive) == 0) {
            found = true;
            EXPECT_EQ(property->Value().value().toString(), u"Müller"_s);
        }
    }
    EXPECT_TRUE(found);
    // Index 0 fails because the list starts at 1.
    EXPECT_FALSE(all->Item(0).ok());
}

TEST_F(HostModelTest, ItemsOfEachKindCarryTheirClassNumber)
{
    createProfile();
    const struct
    {
        ItemType type;
        ItemClass itemClass;
        QString messageClass;
    } cases[] = {
        {ItemType::Contact, ItemClass::Contact, u"IPM.Contact"_s},
        {ItemType::Mail, ItemClass::Mail, u"IPM.Note"_s},
        {ItemType::DistributionList, ItemClass::DistributionList, u"IPM.DistList"_s},
        {ItemType::Appointment, ItemClass::Appointment, u"IPM.Appointment"_s},
    };
    for (const auto &row : cases) {
        auto item = mApplication->CreateItem(row.type).value();
        // The subject carries the class number so each reopened item can be told apart from the
        // others.
        ASSERT_TRUE(item->setSubject(u"Item %1"_s.arg(int(row.itemClass))).ok());
        ASSERT_TRUE(item->Save().ok());
        // Reopening inside the loop checks each kind after a round trip; the EntryID read from the
        // older object still finds the item.
        reopen();
        auto stored = session()->GetItemFromID(item->EntryID().value()).value();
        EXPECT_EQ(int(stored->Class()), int(row.itemClass));
        EXPECT_EQ(stored->MessageClass().value(), row.messageClass);
        EXPECT_EQ(stored->property(u"Class"_s).value().toInt(), int(row.itemClass));
        EXPECT_EQ(stored->Subject().value(), u"Item %1"_s.arg(int(row.itemClass)));
    }
    // Of the four items made, the test expects exactly two to be stored in the Contacts folder.
    EXPECT_EQ(defaultFolder(DefaultFolder::Contacts)->Items().value()->Count().value(), 2);
}

TEST_F(HostModelTest, EnumerationKeepsTheOrderOfArrival)
{
    createProfile();
    // The names are out of alphabetical order, so an enumeration sorted by name would fail the
    // comparison.
    const QStringList names = {u"Zander"_s, u"Adler"_s, u"Meier"_s};
    for (const QString &name : names) {
        auto contact = newContact();
        ASSERT_TRUE(contact->setLastName(name).ok());
        ASSERT_TRUE(contact->Save().ok());
    }
    auto contacts = defaultFolder(DefaultFolder::Contacts);
    QStringList seen;
    for (const ItemPtr &item : itemsOf(contacts))
        seen.append(item->property(u"LastName"_s).value().toString());
    EXPECT_EQ(seen, names);
    auto items = contacts->Items().value();
    // Item(2) is the second contact to arrive, and Item(4) fails because only three exist.
    EXPECT_EQ(items->Item(2).value()->property(u"LastName"_s).value().toString(), u"Adler"_s);
    EXPECT_FALSE(items->Item(4).ok());
}

TEST_F(HostModelTest, VersionNineHasNoConflictFlag)
{
    // Each pair gives the version text the profile reports and whether IsConflict is expected to
    // be supported under it.
    for (const auto &[version, supported] :
         {std::pair{u"9.0.0.2711"_s, false}, std::pair{u"15.0.0.0"_s, true}}) {
        mApplication.reset();
        StoreSession::CreateOptions options;
        options.versionText = version;
        // The profile folder is named after the version text, so the two rounds never share a
        // profile.
        auto created = StoreSession::create(mDir.filePath(version), options);
        ASSERT_TRUE(created.ok());
        mApplication = std::make_shared<StoreApplication>(*created);
        EXPECT_EQ(mApplication->Version().value(), version);
        auto contact = newContact();
        const Result<bool> conflict = contact->IsConflict();
        EXPECT_EQ(conflict.ok(), supported);
        if (supported) {
            EXPECT_FALSE(*conflict);
        } else {
            // Under the first version text IsConflict fails with NotSupported instead of reporting
            // false.
            EXPECT_EQ(conflict.error().kind, ErrorKind::NotSupported);
        }
    }
}

TEST_F(HostModelTest, ConflictItemsAreMarkedAndStored)
{
    createProfile();
    auto contact = newContact();
    // The conflict flag is set by property name and read back after reopen through IsConflict.
    ASSERT_TRUE(contact->setProperty(u"IsConflict"_s, true).ok());
    ASSERT_TRUE(contact->Save().ok());
    reopen();
    EXPECT_TRUE(session()->GetItemFromID(contact->EntryID().value()).value()->IsConflict().value());
}

TEST_F(HostModelTest, ItemAddFiresForCreatedAndMovedItemsUntilTheWatcherLetsGo)
{
    createProfile();
    auto contacts = defaultFolder(DefaultFolder::Contacts);
    // The Family subfolder is where a contact is made and then moved into Contacts.
    auto sub = contacts->Folders().value()->Add(u"Family"_s, ItemType::Contact).value();
    QStringList arrivals;
    auto items = contacts->Items().value();
    // The handler stays connected only while the EventConnection is held and not disconnected.
    EventConnection watching = items->ItemAdd().connect([&](const ItemPtr &item) {
        arrivals.append(item->property(u"LastName"_s).value().toString());
    });

    auto first = newContact();
    ASSERT_TRUE(first->setLastName(u"Erster"_s).ok());
    ASSERT_TRUE(first->Save().ok());
    ASSERT_TRUE(first->setLastName(u"Erster2"_s).ok());
    ASSERT_TRUE(first->Save().ok()); // a second save is no arrival

    auto elsewhere = newContact(sub);
    ASSERT_TRUE(elsewhere->setLastName(u"Woanders"_s).ok());
    ASSERT_TRUE(elsewhere->Save().ok());
    // A move into the watched folder counts as an arrival there, and Move returns the item in its
    // new place.
    auto moved = elsewhere->Move(contacts);
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ((*moved)->Parent().value()->Name().value(), u"Contacts"_s);

    // After disconnecting, the late contact's save is not recorded.
    watching.disconnect();
    auto late = newContact();
    ASSERT_TRUE(late->Save().ok());
    // Two arrivals are expected: one for the first save of the new contact, one for the moved
    // contact.
    EXPECT_EQ(arrivals, (QStringList{u"Erster"_s, u"Woanders"_s}));
}

TEST_F(HostModelTest, WriteFiresOnSaveAndCanCancelIt)
{
    createProfile();
    auto contact = newContact();
    ASSERT_TRUE(contact->setLastName(u"Alt"_s).ok());
    ASSERT_TRUE(contact->Save().ok());
    int writes = 0;
    bool cancelNext = false;
    // The handler counts each Write and cancels the save whenever cancelNext is set.
    EventConnection watching = contact->Write().connect([&](bool &cancel) {
        ++writes;
        cancel = cancelNext;
    });
    ASSERT_TRUE(contact->setLastName(u"Neu"_s).ok());
    ASSERT_TRUE(contact->Save().ok());
    cancelNext = true;
    ASSERT_TRUE(contact->setLastName(u"Abgelehnt"_s).ok());
    const Status cancelled = contact->Save();
    EXPECT_FALSE(cancelled.ok());
    // The save made before connecting is not counted, so writes is 2: one save that went through
    // and one that was cancelled.
    EXPECT_EQ(writes, 2);
    reopen();
    auto stored = std::dynamic_pointer_cast<ContactItem>(
        session()->GetItemFromID(contact->EntryID().value()).value());
    // Only the save that was not cancelled reached the store.
    EXPECT_EQ(stored->LastName().value(), u"Neu"_s);
}

TEST_F(HostModelTest, DeleteMovesToDeletedItemsAndThenRemovesForGood)
{
    createProfile();
    auto contact = newContact();
    ASSERT_TRUE(contact->setLastName(u"Weg"_s).ok());
    ASSERT_TRUE(contact->Save().ok());
    // The first Delete moves the item into Deleted Items, and the object it was called on can no
    // longer be read.
    ASSERT_TRUE(contact->Delete().ok());
    EXPECT_FALSE(contact->LastName().ok());
    auto deleted = defaultFolder(DefaultFolder::DeletedItems);
    auto inTrash = itemsOf(deleted);
    ASSERT_EQ(inTrash.size(), 1);
    EXPECT_EQ(itemsOf(defaultFolder(DefaultFolder::Contacts)).size(), 0);
    // Deleting an item that is already in Deleted Items removes it for good.
    ASSERT_TRUE(inTrash.first()->Delete().ok());
    EXPECT_EQ(itemsOf(deleted).size(), 0);
}

TEST_F(HostModelTest, ExplorersAndInspectorsRaiseTheirEvents)
{
    createProfile();
    auto contacts = defaultFolder(DefaultFolder::Contacts);
    QStringList events;
    EventConnection newExplorer = mApplication->Explorers()->NewExplorer().connect(
        [&](const ExplorerPtr &) { events.append(u"NewExplorer"_s); });
    EventConnection newInspector = mApplication->Inspectors()->NewInspector().connect(
        [&](const InspectorPtr &) { events.append(u"NewInspector"_s); });

    // Before any explorer is added there is no active one.
    EXPECT_EQ(mApplication->ActiveExplorer().value(), nullptr);
    auto explorer = mApplication->Explorers()->Add(contacts).value();
    EventConnection activate =
        explorer->ActivateEvent().connect([&] { events.append(u"Activate"_s); });
    EventConnection close = explorer->CloseEvent().connect([&] { events.append(u"Close"_s); });
    // Adding an explorer makes it the active one.
    EXPECT_EQ(mApplication->ActiveExplorer().value(), explorer);
    ASSERT_TRUE(explorer->Activate().ok());

    auto contact = newContact();
    ASSERT_TRUE(contact->Save().ok());
    ASSERT_TRUE(explorer->setSelection({contact}).ok());
    EXPECT_EQ(explorer->Selection().value()->Count(), 1);
    // Selecting an item from another folder, here Calendar, is refused.
    EXPECT_FALSE(explorer->setSelection({newContact(defaultFolder(DefaultFolder::Calendar))}).ok());

    // Display opens an inspector for the item and adds it to Inspectors until it is closed.
    auto inspector = contact->Display().value();
    EventConnection inspectorClose =
        inspector->CloseEvent().connect([&] { events.append(u"InspectorClose"_s); });
    EXPECT_EQ(inspector->CurrentItem().value(), contact);
    EXPECT_EQ(mApplication->Inspectors()->Count(), 1);
    ASSERT_TRUE(inspector->Close().ok());
    EXPECT_EQ(mApplication->Inspectors()->Count(), 0);

    ASSERT_TRUE(explorer->Close().ok());
    EXPECT_EQ(mApplication->Explorers()->Count(), 0);
    EXPECT_EQ(mApplication->ActiveExplorer().value(), nullptr);
    EXPECT_FALSE(explorer->CurrentFolder().ok());
    // Exactly one Activate is expected, between NewExplorer and NewInspector, and the inspector's
    // close comes before the explorer's.
    EXPECT_EQ(events, (QStringList{u"NewExplorer"_s, u"Activate"_s, u"NewInspector"_s,
                                   u"InspectorClose"_s, u"Close"_s}));
}

TEST_F(HostModelTest, CommandBarsFindControlsByTag)
{
    createProfile();
    auto explorer = mApplication->Explorers()->Add(defaultFolder(DefaultFolder::Contacts)).value();
    auto bars = explorer->CommandBars().value();
    auto menuBar = bars->Item(u"Menu Bar"_s).value();
    auto popup = menuBar->Controls()->Add(ControlType::Popup, 1, 0, true).value();
    popup->setTag(u"Orvel-Tools"_s);
    auto button = popup->Controls().value()->Add(ControlType::Button).value();
    button->setTag(u"cbbQuillmend0"_s);
    int clicks = 0;
    EventConnection click = button->Click().connect([&] { ++clicks; });
    // Without a type, FindControl also searches controls nested in popups: the button sits inside
    // the popup yet is found from the menu bar.
    EXPECT_EQ(menuBar->FindControl({}, 0, u"cbbQuillmend0"_s), button);
    EXPECT_EQ(menuBar->FindControl(ControlType::Popup, 0, u"Orvel-Tools"_s), popup);
    EXPECT_EQ(menuBar->FindControl({}, 0, u"cbbQuillmend1"_s), nullptr);
    // A button holds no controls of its own, so asking for them fails.
    EXPECT_FALSE(button->Controls().ok());
    // Execute raises Click on the button's handlers.
    button->Execute();
    EXPECT_EQ(clicks, 1);
    auto toolbar = bars->Add(u"Orvel-Tools"_s, BarPosition::Top).value();
    // A bar whose name differs only in case from an existing one is refused, and lookup by name
    // ignores case.
    EXPECT_FALSE(bars->Add(u"orvel-tools"_s, BarPosition::Top).ok());
    EXPECT_EQ(bars->Item(u"ORVEL-TOOLS"_s).value(), toolbar);
}

TEST_F(HostModelTest, MenuBarStartsWithTheHostsPopupsAndHelpLast)
{
    createProfile();
    auto explorer = mApplication->Explorers()->Add(defaultFolder(DefaultFolder::Contacts)).value();
    auto menuBar = explorer->CommandBars().value()->Item(u"Menu Bar"_s).value();
    QStringList captions;
    for (int i = 1; i <= menuBar->Controls()->Count(); ++i) {
        auto control = menuBar->Controls()->Item(i).value();
        EXPECT_EQ(control->Type(), ControlType::Popup);
        captions.append(control->Caption());
    }
    EXPECT_EQ(captions, (QStringList{u"&File"_s, u"&Edit"_s, u"&View"_s, u"&Go"_s, u"&Tools"_s,
                                     u"&Actions"_s, u"&Help"_s}));
    // The id passed finds the Help popup, as the following checks confirm.
    auto help = menuBar->FindControl({}, 30010);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Caption(), u"&Help"_s);
    // Index counts from 1, so Help as the seventh popup is at 7.
    EXPECT_EQ(help->Index(), 7);
    // An add-in's popup placed before Help lands between Actions and Help.
    auto popup = menuBar->Controls()->Add(ControlType::Popup, 1, help->Index(), true).value();
    // Added at Help's index, the new popup takes 7 and pushes Help on to 8.
    EXPECT_EQ(popup->Index(), 7);
    EXPECT_EQ(help->Index(), 8);
    // Each window has menus of its own.
    auto second = mApplication->Explorers()->Add(defaultFolder(DefaultFolder::Contacts)).value();
    // The second explorer's menu bar still has the host's seven popups, so the popup added to the
    // first is not shared.
    EXPECT_EQ(second->CommandBars().value()->Item(u"Menu Bar"_s).value()->Controls()->Count(), 7);

    // A deleted control leaves its bar, and the others close up.
    ASSERT_TRUE(popup->Delete().ok());
    // After the delete Help moves back to 7.
    EXPECT_EQ(help->Index(), 7);
    EXPECT_EQ(menuBar->Controls()->Count(), 7);
    // Deleting the same control twice fails the second time.
    EXPECT_FALSE(popup->Delete().ok());
}

TEST_F(HostModelTest, CategoriesDialogGoesThroughTheDialogService)
{
    StoreSession::CreateOptions options;
    options.categoryMasterList = u"Family;Business"_s;
    createProfile(options);
    auto service = std::make_shared<ScriptedDialogService>();
    // The scripted service answers the first dialog with a choice and the second with no choice,
    // which stands for a cancel.
    service->setCategoryChoices({u"Family, Business"_s, std::nullopt});
    auto contact =
        std::dynamic_pointer_cast<ContactItem>(mApplication->CreateItem(ItemType::Contact).value());
    // Without the program's dialogs the host's own dialog chooses nothing.
    ASSERT_TRUE(contact->setCategories(u"Family"_s).ok());
    // Without a dialog service set, the dialog succeeds but leaves the categories as they were and
    // offers nothing to the service.
    ASSERT_TRUE(contact->ShowCategoriesDialog().ok());
    EXPECT_EQ(contact->Categories().value(), u"Family"_s);
    EXPECT_TRUE(service->offeredCategories().isEmpty());

    // The lambda captures the shared pointer by reference and returns a raw pointer, so the
    // service must outlive its use in this test.
    mApplication->session()->setDialogs([&service] { return service.get(); });
    contact =
        std::dynamic_pointer_cast<ContactItem>(mApplication->CreateItem(ItemType::Contact).value());
    // The subject is set so that it can be checked as untouched by the dialog.
    ASSERT_TRUE(contact->setSubject(u"~Temp"_s).ok());
    ASSERT_TRUE(contact->setCategories(u"Family"_s).ok());
    ASSERT_TRUE(contact->ShowCategoriesDialog().ok());
    EXPECT_EQ(contact->Categories().value(), u"Family, Business"_s);
    // The service is offered the profile's master list, split into its parts.
    EXPECT_EQ(service->offeredCategories(), (QStringList{u"Family"_s, u"Business"_s}));
    ASSERT_TRUE(contact->ShowCategoriesDialog().ok()); // cancelled: unchanged
    EXPECT_EQ(contact->Categories().value(), u"Family, Business"_s);
    EXPECT_EQ(contact->Subject().value(), u"~Temp"_s);
}

TEST_F(HostModelTest, SecondStoreIsAnotherTopFolder)
{
    createProfile();
    // Adding a folder at the top level makes a new store, which appears after reopen as a second
    // top folder.
    auto archive = session()->Folders().value()->Add(u"Archive"_s, ItemType::Contact).value();
    auto backup = archive->Folders().value()->Add(u"Backup 2009"_s, ItemType::Contact).value();
    auto contact = newContact(backup);
    ASSERT_TRUE(contact->setLastName(u"Alt"_s).ok());
    ASSERT_TRUE(contact->Save().ok());
    reopen();
    auto tops = session()->Folders().value();
    ASSERT_EQ(tops->Count().value(), 2);
    EXPECT_EQ(tops->Item(2).value()->Name().value(), u"Archive"_s);
    auto reopened =
        tops->Item(u"Archive"_s).value()->Folders().value()->Item(u"Backup 2009"_s).value();
    // The nested folder of the new store has a StoreID of its own, different from the default
    // store's.
    EXPECT_NE(reopened->StoreID().value(),
              defaultFolder(DefaultFolder::Contacts)->StoreID().value());
    EXPECT_EQ(itemsOf(reopened).size(), 1);
    // A second folder with a name already used under the same parent is refused.
    EXPECT_FALSE(archive->Folders().value()->Add(u"Backup 2009"_s, ItemType::Contact).ok());
}

TEST_F(HostModelTest, ASaveNeverOverwritesAContactSavedElsewhereSinceItWasRead)
{
    createProfile();
    auto contact = newContact();
    ASSERT_TRUE(contact->setFirstName(u"Hans"_s).ok());
    ASSERT_TRUE(contact->setLastName(u"Muller"_s).ok());
    ASSERT_TRUE(contact->Save().ok());
    const QString entryId = contact->EntryID().value();
    // Another connection to the store, as another process has, and another object of the
    // item in this one.
    auto other = StoreApplication::open(profileDir());
    ASSERT_TRUE(other.ok()) << other.error().description.toStdString();
    // Each row names the other source of a change and supplies the session that item is fetched
    // from.
    const struct
    {
        const char *name;
        std::function<NamespacePtr()> session;
    } elsewhere[] = {
        {"another connection", [&] { return (*other)->Session().value(); }},
        {"another object", [&] { return session(); }},
    };
    // The round number makes each round's first name differ, so a stale value cannot pass for the
    // new one.
    int round = 0;
    for (const auto &where : elsewhere) {
        SCOPED_TRACE(where.name);
        ++round;
        // The item is read first; the other copy is changed and saved afterwards, so the read copy
        // is stale.
        const auto read =
            std::dynamic_pointer_cast<ContactItem>(session()->GetItemFromID(entryId).value());
        const auto meanwhile =
            std::dynamic_pointer_cast<ContactItem>(where.session()->GetItemFromID(entryId).value());
        ASSERT_TRUE(read && meanwhile);
        const QString newer = u"Johann %1"_s.arg(round);
        ASSERT_TRUE(meanwhile->setFirstName(newer).ok());
        ASSERT_TRUE(meanwhile->Save().ok());

        ASSERT_TRUE(read->setLastName(u"Müller"_s).ok());
        const Status saved = read->Save();
        ASSERT_FALSE(saved.ok());
        // A save of a copy read before the other save is refused with ChangedElsewhere.
        EXPECT_EQ(saved.error().kind, ErrorKind::ChangedElsewhere);
        // The item shows what the store holds now; nothing of the older copy was written.
        EXPECT_EQ(read->FirstName().value(), newer);
        EXPECT_EQ(read->LastName().value(), u"Muller"_s);
        EXPECT_FALSE(read->isDirty());
        const auto stored =
            std::dynamic_pointer_cast<ContactItem>(session()->GetItemFromID(entryId).value());
        EXPECT_EQ(stored->FirstName().value(), newer);
        EXPECT_EQ(stored->LastName().value(), u"Muller"_s);

        // Decided again on what it shows now, it is saved.
        ASSERT_TRUE(read->setLastName(u"Müller"_s).ok());
        ASSERT_TRUE(read->Save().ok());
        const auto again =
            std::dynamic_pointer_cast<ContactItem>(session()->GetItemFromID(entryId).value());
        EXPECT_EQ(again->FirstName().value(), newer);
        EXPECT_EQ(again->LastName().value(), u"Müller"_s);
        // The last name is set back to "Muller" so the next round starts from the same stored last
        // name.
        ASSERT_TRUE(read->setLastName(u"Muller"_s).ok());
        ASSERT_TRUE(read->Save().ok());
    }
}
