/*
 * Turns the stored settings into one ContactSettings value for the interface language and lays a
 * run's own choices over it. RunSettings reads on construction and again only when the store's
 * content stamp differs from the one taken before its last read. Each contact of a run therefore
 * sees the settings as they are by then, with the run's choice applied after every read.
 */
#include "engine/contactsettings.h"

#include "core/language.h"
#include "core/settingsstore.h"

namespace quillmend {

ContactSettings ContactSettings::read(const SettingsStore &store, const QString &language)
{
    // The sequence and the two name-field declarations are stored once per interface language;
    // isGerman picks the German keys, and any other language text the English ones.
    const bool german = isGerman(language);
    ContactSettings s;
    s.preview = store.flag(Key::Preview);
    s.assignNames = store.flag(Key::CheckBoxAssignNames);
    s.addTitle = store.flag(Key::CheckBoxAddTitle);
    s.nameSequence = store.flag(Key::CheckBoxNameSequence);
    s.fileAs = store.flag(Key::CheckBoxFileAs);
    s.displayAs = store.flag(Key::CheckBoxDisplayAs);
    s.allEMails = store.flag(Key::CheckBoxAllEMails);
    s.order = nameOrderFromLabel(
        store.text(german ? Key::ComboBoxSequenceGerman : Key::ComboBoxSequenceEnglish));

    // One checkbox serves both compositions, so File as and Display as always agree on whether
    // middle name and suffix are joined.
    const bool middleAndSuffix = store.flag(Key::CheckBoxMiddleAndSuffix);
    s.fileAsRules = {middleAndSuffix, store.flag(Key::CheckBoxTitleFileAs),
                     store.flag(Key::CheckBoxCommaFileAs)};
    s.displayAsRules.middleAndSuffix = middleAndSuffix;
    s.displayAsRules.titleDisplayAs = store.flag(Key::CheckBoxTitleDisplayAs);
    s.displayAsRules.commaDisplayAs = store.flag(Key::CheckBoxCommaDisplayAs);
    s.displayAsRules.nameOnly = store.flag(Key::NameOnly);
    s.displayAsRules.emailAddressOnly = store.flag(Key::EmailAddressOnly);
    s.displayAsRules.company = store.flag(Key::CheckBoxCompany);
    // Display as reads the all-e-mails flag from its own rules; the copy keeps it equal to the
    // stage flag.
    s.displayAsRules.allEMails = s.allEMails;

    s.firstNameField =
        store.text(german ? Key::ComboBoxFirstNameGerman : Key::ComboBoxFirstNameEnglish);
    s.lastNameField =
        store.text(german ? Key::ComboBoxLastNameGerman : Key::ComboBoxLastNameEnglish);
    s.ignoreWithTitle = store.flag(Key::CheckBoxIgnore);
    s.askName = store.flag(Key::CheckBoxAskName);
    s.askTitle = store.flag(Key::CheckBoxAskTitle);
    s.userFormat = store.text(Key::TextBoxFormat);
    s.confirm = store.flag(Key::CheckBoxConfirm);
    return s;
}

void ContactSettings::choose(const RunChoice &choice)
{
    preview = choice.preview;
    // Each variant sets both flags because mode() checks emailAddressOnly before nameOnly: with
    // address-only stored, a NameOnly that set only nameOnly would still give AddressOnly.
    switch (choice.displayAs) {
    case DisplayAsVariant::AsStored:
        break;
    case DisplayAsVariant::NameOnly:
        displayAsRules.nameOnly = true;
        displayAsRules.emailAddressOnly = false;
        break;
    case DisplayAsVariant::EmailAddressOnly:
        displayAsRules.nameOnly = false;
        displayAsRules.emailAddressOnly = true;
        break;
    }
}

RunSettings::RunSettings(const SettingsStore &store, QString language, RunChoice choice)
    : mStore(store)
    , mLanguage(std::move(language))
    , mChoice(choice)
{
    read();
}

void RunSettings::read()
{
    // The stamp of the content the reads give, taken first: a write that lands meanwhile can
    // only make the reading newer than the stamp, and is then read again next time.
    mStamp = mStore.contentStamp();
    mSettings = ContactSettings::read(mStore, mLanguage);
    // The choice is laid over after every read, so a reread never loses the run's preview or
    // Display-as choice.
    mSettings.choose(mChoice);
}

// The returned reference is to the member, so a caller still holding it from an earlier contact
// sees the new values once a later call rereads.
const ContactSettings &RunSettings::forNextContact()
{
    // Inside a hold (a walk holds the settings for each contact) the stamp costs nothing more.
    if (mStore.contentStamp() != mStamp)
        read();
    return mSettings;
}

} // namespace quillmend
