#include "engine/contactsettings.h"

#include "core/language.h"
#include "core/settings.h"

namespace quillmend {

ContactSettings ContactSettings::read(const QString &language)
{
    const bool german = isGerman(language);
    ContactSettings s;
    s.preview = GetBoolSetting(Key::Preview);
    s.assignNames = GetBoolSetting(Key::CheckBoxAssignNames);
    s.addTitle = GetBoolSetting(Key::CheckBoxAddTitle);
    s.nameSequence = GetBoolSetting(Key::CheckBoxNameSequence);
    s.fileAs = GetBoolSetting(Key::CheckBoxFileAs);
    s.displayAs = GetBoolSetting(Key::CheckBoxDisplayAs);
    s.allEMails = GetBoolSetting(Key::CheckBoxAllEMails);
    s.order = nameOrderFromLabel(
        GetSetting(german ? Key::ComboBoxSequenceGerman : Key::ComboBoxSequenceEnglish));

    const bool middleAndSuffix = GetBoolSetting(Key::CheckBoxMiddleAndSuffix);
    s.fileAsRules = {middleAndSuffix, GetBoolSetting(Key::CheckBoxTitleFileAs),
                     GetBoolSetting(Key::CheckBoxCommaFileAs)};
    s.displayAsRules.middleAndSuffix = middleAndSuffix;
    s.displayAsRules.titleDisplayAs = GetBoolSetting(Key::CheckBoxTitleDisplayAs);
    s.displayAsRules.commaDisplayAs = GetBoolSetting(Key::CheckBoxCommaDisplayAs);
    s.displayAsRules.nameOnly = GetBoolSetting(Key::NameOnly);
    s.displayAsRules.emailAddressOnly = GetBoolSetting(Key::EmailAddressOnly);
    s.displayAsRules.company = GetBoolSetting(Key::CheckBoxCompany);
    s.displayAsRules.allEMails = s.allEMails;

    s.firstNameField =
        GetSetting(german ? Key::ComboBoxFirstNameGerman : Key::ComboBoxFirstNameEnglish);
    s.lastNameField =
        GetSetting(german ? Key::ComboBoxLastNameGerman : Key::ComboBoxLastNameEnglish);
    s.ignoreWithTitle = GetBoolSetting(Key::CheckBoxIgnore);
    s.askName = GetBoolSetting(Key::CheckBoxAskName);
    s.askTitle = GetBoolSetting(Key::CheckBoxAskTitle);
    s.userFormat = GetSetting(Key::TextBoxFormat);
    s.confirm = GetBoolSetting(Key::CheckBoxConfirm);
    return s;
}

RunSettings::RunSettings(const SettingsStore &store, QString language)
    : mStore(store)
    , mLanguage(std::move(language))
{
    read();
}

void RunSettings::read()
{
    // The stamp of the content the reads give, taken first: a write that lands meanwhile can
    // only make the reading newer than the stamp, and is then read again next time.
    mStamp = mStore.contentStamp();
    mSettings = ContactSettings::read(mLanguage);
}

const ContactSettings &RunSettings::forNextContact()
{
    // Inside a hold (a walk holds the settings for each contact) the stamp costs nothing more.
    if (mStore.contentStamp() != mStamp)
        read();
    return mSettings;
}

} // namespace quillmend
