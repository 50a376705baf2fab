#pragma once

#include "core/filestamp.h"
#include "engine/displayas.h"
#include "engine/fileas.h"
#include "engine/nameorder.h"

#include <QString>

#include <optional>

namespace quillmend {

class SettingsStore;

// Everything the change of one contact reads from the settings, as one value: the stages,
// the composition rules, the name assignment's declarations and questions, the salutation
// question and the confirmation. Deciding a contact reads nothing else from the settings.
struct ContactSettings
{
    bool preview = true;      // General\Preview
    bool assignNames = false; // CheckBoxAssignNames
    bool addTitle = false;    // CheckBoxAddTitle
    bool nameSequence = false;
    bool fileAs = true;
    bool displayAs = true;
    bool allEMails = false;
    NameOrder order = NameOrder::LastFirst; // the sequence of the interface language
    FileAsSettings fileAsRules;
    DisplayAsSettings displayAsRules;
    // Name assignment: the declared contents of the two fields ("" when not declared), whether
    // contacts with a salutation are left alone and whether undecided names are asked about.
    QString firstNameField;
    QString lastNameField;
    bool ignoreWithTitle = true; // CheckBoxIgnore
    bool askName = true;         // CheckBoxAskName
    bool askTitle = true;        // CheckBoxAskTitle
    QString userFormat;          // TextBoxFormat, the template of the user order
    bool confirm = false;        // Options\CheckBoxConfirm

    // The stored settings as they are now, for the interface language given.
    [[nodiscard]] static ContactSettings read(const QString &language);
};

// The settings of a run, read once and read again only when the settings file has been
// replaced since: another process (or a dialog of this one) that stores a setting during a
// run is seen from the next contact on, and a run of many contacts costs one stat() per
// contact instead of a dozen lookups.
class RunSettings
{
public:
    RunSettings(const SettingsStore &store, QString language);

    // The settings for the next contact.
    [[nodiscard]] const ContactSettings &forNextContact();

private:
    void read();

    const SettingsStore &mStore;
    QString mLanguage;
    ContactSettings mSettings;
    std::optional<FileStamp> mStamp;
};

} // namespace quillmend
