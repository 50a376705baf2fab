/*
 * Checks the settings functions on top of the fixture's store. It covers how booleans are read and
 * written, that names match without regard to case, where each application's sections go, what
 * unwritten keys read as, and that failed writes are reported. The later tests drive the
 * window-state keys. MarkFormVisible and MarkFormClosed set and clear these keys one at a time,
 * while CloseAllForms and ResetAllForms clear them in bulk. CloseAllForms also calls the unload
 * callbacks registered with OpenForms.
 */
#include "settingsfixture.h"

#include "core/settings.h"

#include <QFile>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

// String forms of the application and section, for the calls that take names rather than a
// SettingKey.
const QString Own = App::Own.toString();
const QString SettingsSection = Section::Settings.toString();

} // namespace

using BoolReadTest = SettingsFixture;

// Only True or Wahr, in any capitals, reads as true. Every other stored word, including 1, yes and
// a padded " True", reads as false whatever the default. Only an empty value falls back to the
// default.
TEST_F(BoolReadTest, StoredWordsReadByTheBooleanRule)
{
    const struct
    {
        const char *name;
        QString stored;
        bool readAsTrueDefault;
        bool readAsFalseDefault;
    } cases[] = {
        {"English true", u"True"_s, true, true},
        {"German true", u"Wahr"_s, true, true},
        {"shouting", u"TRUE"_s, true, true},
        {"mixed German", u"wAhR"_s, true, true},
        {"English false", u"False"_s, false, false},
        {"German false", u"Falsch"_s, false, false},
        {"one", u"1"_s, false, false},
        {"yes", u"yes"_s, false, false},
        {"ja", u"ja"_s, false, false},
        {"minus one", u"-1"_s, false, false},
        {"padded true", u" True"_s, false, false},
        {"empty", QString(), true, false},
    };
    for (const auto &row : cases) {
        // Each row overwrites the same Probe key, so rows do not affect one another.
        ASSERT_TRUE(SaveSetting(Own, SettingsSection, u"Probe"_s, row.stored).ok());
        EXPECT_EQ(GetBoolSetting(Own, SettingsSection, u"Probe"_s, true), row.readAsTrueDefault)
            << row.name;
        EXPECT_EQ(GetBoolSetting(Own, SettingsSection, u"Probe"_s, false), row.readAsFalseDefault)
            << row.name;
    }
    EXPECT_TRUE(GetBoolSetting(Own, SettingsSection, u"NeverWritten"_s, true));
    EXPECT_FALSE(GetBoolSetting(Own, SettingsSection, u"NeverWritten"_s, false));
}

// A boolean is stored as the word of the current default locale: Wahr or Falsch under German, True
// under English. Each word is read back correctly after the locale changes.
TEST_F(BoolReadTest, BooleansAreWrittenInTheLocalesWordAndReadOnAnyLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(SaveSetting(Key::CheckBoxFileAs, true).ok());
    ASSERT_TRUE(SaveSetting(Key::CheckBoxDisplayAs, false).ok());
    EXPECT_EQ(GetSetting(Key::CheckBoxFileAs), u"Wahr"_s);
    EXPECT_EQ(GetSetting(Key::CheckBoxDisplayAs), u"Falsch"_s);

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_TRUE(GetBoolSetting(Key::CheckBoxFileAs));
    EXPECT_FALSE(GetBoolSetting(Key::CheckBoxDisplayAs));
    ASSERT_TRUE(SaveSetting(Key::CheckBoxConfirm, true).ok());
    EXPECT_EQ(GetSetting(Key::CheckBoxConfirm), u"True"_s);

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    EXPECT_TRUE(GetBoolSetting(Key::CheckBoxConfirm));
}

using SettingsTest = SettingsFixture;

TEST_F(SettingsTest, NamesMatchWithoutRegardToCase)
{
    ASSERT_TRUE(
        SaveSetting(u"Orvel-Tools\\Quillmend"_s, u"Settings"_s, u"CheckBoxFileAs"_s, u"False"_s)
            .ok());
    EXPECT_EQ(GetSetting(u"orvel-tools\\QUILLMEND"_s, u"settings"_s, u"checkboxfileas"_s),
              u"False"_s);
    // Reading through the key table's own spelling returns the value written in other capitals.
    EXPECT_FALSE(GetBoolSetting(Key::CheckBoxFileAs));
    // A write in other capitals changes the same setting.
    ASSERT_TRUE(
        SaveSetting(u"ORVEL-TOOLS\\quillmend"_s, u"SETTINGS"_s, u"CHECKBOXFILEAS"_s, u"True"_s)
            .ok());
    EXPECT_TRUE(GetBoolSetting(Key::CheckBoxFileAs));
    // Both writes landed in one section, so differing capitals never create a second one.
    EXPECT_EQ(mStore->snapshot().sections().size(), 1u);
}

// One key lives in the shared application's General section and the other in this application's.
// This application's section appears as a path below the shared name.
TEST_F(SettingsTest, TheOwnApplicationSitsBelowTheSharedOne)
{
    ASSERT_TRUE(SaveSetting(Key::HwndOutlook, u"4242"_s).ok());
    ASSERT_TRUE(SaveSetting(Key::Runs, u"3"_s).ok());
    QStringList sections;
    const SettingsFile snapshot = mStore->snapshot();
    for (const auto &[folded, section] : snapshot.sections())
        sections << section.name;
    EXPECT_EQ(sections,
              (QStringList{u"Orvel-Tools\\General"_s, u"Orvel-Tools\\Quillmend\\General"_s}));
}

// Nothing is written, so every read falls back to its table default. Text keys give their listed
// text, and boolean keys split into those on by default and those off by default.
TEST_F(SettingsTest, UnwrittenKeysReadAsTheirDefaults)
{
    const struct
    {
        SettingKey key;
        QString text;
    } textDefaults[] = {
        {Key::Selection, u"Selection"_s},
        {Key::ComboBoxSequenceGerman, u"Nachname, Vorname"_s},
        {Key::ComboBoxSequenceEnglish, u"Last, First"_s},
        {Key::ComboBoxFirstNameGerman, u"unbekannt"_s},
        {Key::ComboBoxLastNameEnglish, u"unknown"_s},
        {Key::TextBoxFormat, u"%Vorname% %Nachname%"_s},
        {Key::UserTitlesGerman, u"Doktor;Professor"_s},
        {Key::UserTitlesEnglish, u"Dr.;Miss;Mrs.;Prof."_s},
        {Key::ComboBoxPreview, u"Notepad"_s},
        {Key::Runs, u"0"_s},
        {Key::MultiPage, u"0"_s},
        {Key::AutoUpdate, u"On"_s},
        {Key::CommandBarRowIndex, u"-1"_s},
        {Key::CommandBarPosition, u"1"_s},
        {Key::LockedProgram, u"Quillmend"_s},
        {Key::Categories, QString()},
        {Key::frmChange, QString()},
    };
    for (const auto &row : textDefaults)
        EXPECT_EQ(GetSetting(row.key), row.text) << qPrintable(row.key.name.toString());

    const SettingKey onByDefault[] = {
        Key::FirstRun,
        Key::ShowUpdateHint,
        Key::Preview,
        Key::OptionButtonAND,
        Key::CheckBoxAskTitle,
        Key::CheckBoxFileAs,
        Key::CheckBoxCommaFileAs,
        Key::CheckBoxDisplayAs,
        Key::CheckBoxMiddleAndSuffix,
        Key::CheckBoxIgnore,
        Key::CheckBoxAskName,
        Key::CheckBoxWarnings,
        Key::CheckBoxAutoChange,
        Key::CheckBoxMenuBar,
        Key::CheckBoxDeletePreviewFiles,
        Key::ShowBackupWarning,
    };
    for (const auto &key : onByDefault)
        EXPECT_TRUE(GetBoolSetting(key)) << qPrintable(key.name.toString());

    const SettingKey offByDefault[] = {
        Key::AddInLoaded,
        Key::CheckBoxCatFilter,
        Key::OptionButtonOR,
        Key::CheckBoxAddTitle,
        Key::CheckBoxAssignNames,
        Key::CheckBoxNameSequence,
        Key::CheckBoxTitleFileAs,
        Key::CheckBoxCommaDisplayAs,
        Key::CheckBoxTitleDisplayAs,
        Key::CheckBoxAllEMails,
        Key::NameOnly,
        Key::EmailAddressOnly,
        Key::CheckBoxCompany,
        Key::IconAndCaption,
        Key::CheckBoxConfirm,
        Key::CheckBoxFirstTab,
        Key::LockEvents,
    };
    for (const auto &key : offByDefault)
        EXPECT_FALSE(GetBoolSetting(key)) << qPrintable(key.name.toString());

    // The report header reads a missing AND choice as false.
    EXPECT_FALSE(GetBoolSetting(Key::OptionButtonAND, false));
    // Reading defaults never creates the settings file.
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

// Builds each key's full path with SettingsFile::sectionPath and compares it case-folded. Two keys
// differing only in capitals would therefore also count as a repeat.
TEST_F(SettingsTest, EveryKeyOfTheTableIsListedOnce)
{
    QSet<QString> seen;
    for (const SettingKey &key : allSettingKeys()) {
        const QString id =
            SettingsFile::sectionPath(key.application.toString(), key.section.toString()) + u'\\' +
            key.name.toString();
        EXPECT_FALSE(seen.contains(id.toCaseFolded())) << qPrintable(id);
        seen.insert(id.toCaseFolded());
    }
}

TEST_F(SettingsTest, AWriteThatCannotBeStoredIsAClearFailure)
{
    // A plain file where the settings folder should be.
    QFile blocker(mDir.filePath(u"blocked"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The store's folder would have to be made under the plain file, so setValue fails and its
    // description names that file.
    SettingsStore store(mDir.filePath(u"blocked/Orvel-Tools/settings.conf"_s));
    const Status status = store.setValue(Own, SettingsSection, u"Key"_s, u"v"_s);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().description.contains(mDir.filePath(u"blocked"_s)))
        << qPrintable(status.error().description);

    // A section name with a closing bracket is refused as well.
    EXPECT_FALSE(mStore->setValue(u"Bad]Name"_s, SettingsSection, u"Key"_s, u"v"_s).ok());
}

namespace {

// Stands in for a dialog: unloading it ends it, which clears its key.
struct FakeForm
{
    // Marks its key visible, expecting to be the first to do so. It then registers an unload
    // callback that records the name, clears the mark and unregisters itself, as a real dialog
    // ending would. The callback keeps a reference to unloaded, which must outlive it.
    FakeForm(const SettingKey &key, QStringList &unloaded)
    {
        EXPECT_TRUE(MarkFormVisible(key));
        OpenForms::registerForm(key.name, [key, &unloaded] {
            unloaded << key.name.toString();
            MarkFormClosed(key);
            OpenForms::unregisterForm(key.name);
        });
    }
};

} // namespace

using WindowStateTest = SettingsFixture;

TEST_F(WindowStateTest, ADialogMarkedOpenIsNotSetUpAgain)
{
    // The first mark succeeds and stores "visible". A second mark fails while that mark stands,
    // and marking works again after MarkFormClosed.
    EXPECT_TRUE(MarkFormVisible(Key::frmDisplayAs));
    EXPECT_EQ(GetSetting(Key::frmDisplayAs), u"visible"_s);
    EXPECT_FALSE(MarkFormVisible(Key::frmDisplayAs));
    MarkFormClosed(Key::frmDisplayAs);
    EXPECT_TRUE(MarkFormVisible(Key::frmDisplayAs));
}

TEST_F(WindowStateTest, CloseAllFormsUnloadsOpenDialogsInKeyOrder)
{
    QStringList unloaded;
    FakeForm user(Key::frmUser, unloaded);
    FakeForm status(Key::frmStatus, unloaded);
    FakeForm change(Key::frmChange, unloaded);
    FakeForm askName(Key::frmAskName, unloaded);
    // A stale mark without a window: nothing to unload, but the key is cleared.
    ASSERT_TRUE(MarkFormVisible(Key::frmCategories));

    CloseAllForms();

    // The forms were registered as user, status, change, askName but unload as askName, change,
    // status, user. So the order comes from the keys, not from registration.
    EXPECT_EQ(unloaded,
              (QStringList{u"frmAskName"_s, u"frmChange"_s, u"frmStatus"_s, u"frmUser"_s}));
    // Every window-state key ends cleared, including frmCategories, which had no window.
    for (const SettingKey &key : WindowStateKeys)
        EXPECT_FALSE(IsFormVisible(key)) << qPrintable(key.name.toString());
}

TEST_F(WindowStateTest, ResetAllFormsLeavesTheTemplateDialogAlone)
{
    for (const SettingKey &key : WindowStateKeys)
        ASSERT_TRUE(MarkFormVisible(key));
    // Every mark except frmUser is cleared.
    ResetAllForms();
    for (const SettingKey &key : WindowStateKeys)
        EXPECT_EQ(IsFormVisible(key), key.name == u"frmUser") << qPrintable(key.name.toString());
}

TEST_F(WindowStateTest, ClosingTheTemplateDialogKeepsTheMainDialogMarked)
{
    ASSERT_TRUE(MarkFormVisible(Key::frmChange));
    ASSERT_TRUE(MarkFormVisible(Key::frmUser));
    // Closing frmUser clears only its own mark, and frmChange stays marked.
    MarkFormClosed(Key::frmUser);
    EXPECT_TRUE(IsFormVisible(Key::frmChange));
    EXPECT_FALSE(IsFormVisible(Key::frmUser));
}
