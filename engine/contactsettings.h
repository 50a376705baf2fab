#pragma once

#include "core/filestamp.h"
#include "engine/displayas.h"
#include "engine/fileas.h"
#include "engine/nameorder.h"

#include <QString>

#include <optional>

namespace quillmend {

class SettingsStore;

// What "Display as" is written from in one run.
enum class DisplayAsVariant
{
    AsStored,        // the stored choice
    NameOnly,        // without the e-mail address
    EmailAddressOnly // without the name
};

// What one run is asked for beside the stored settings, by the main dialog's buttons or the
// command line. It holds for that run only and is never written to the settings.
struct RunChoice
{
    bool preview = true;
    DisplayAsVariant displayAs = DisplayAsVariant::AsStored;
};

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
    [[nodiscard]] static ContactSettings read(const SettingsStore &store, const QString &language);
    // The same with a run's own choices laid over them.
    void choose(const RunChoice &choice);
};

// The settings of a run, read once and read again only when the settings file has been
// replaced since: another process (or a dialog of this one) that stores a setting during a
// run is seen from the next contact on, and a run of many contacts costs one stat() per
// contact instead of a dozen lookups.
class RunSettings
{
public:
    RunSettings(const SettingsStore &store, QString language, RunChoice choice);

    // The settings for the next contact.
    [[nodiscard]] const ContactSettings &forNextContact();

private:
    void read();

    const SettingsStore &mStore;
    QString mLanguage;
    RunChoice mChoice;
    ContactSettings mSettings;
    std::optional<FileStamp> mStamp;
};

} // namespace quillmend
