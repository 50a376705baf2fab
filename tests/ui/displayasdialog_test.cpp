/*
 * Checks that the display-as dialog opens on the option matching the stored name-only and
 * address-only flags, and that it keeps the company rule. Under name-and-address the company box
 * is disabled and its stored value is forced to "False"; the other two options leave it enabled
 * and untouched. Option clicks write both flags at once. Only one instance loads while the form's
 * visible key is set, and terminate clears that key.
 */
#include "ui/models/displayasdialog.h"

#include "uifixture.h"

using namespace quillmend;
using namespace quillmend::ui;
using namespace Qt::StringLiterals;

namespace {
class DisplayAsDialogTest : public UiFixture
{};
} // namespace

TEST_F(DisplayAsDialogTest, OpensOnTheStoredFormAndAppliesTheCompanyRule)
{
    // The stored flags are the inputs. The option expected to be checked, the company box's
    // enabled state and the company value left in the store are the outputs.
    const struct
    {
        const char *name;
        QString nameOnly;
        QString emailOnly;
        QString company;
        QString selected;
        bool companyEnabled;
        QString companyStored;
    } cases[] = {
        {"name and address clears the company", u""_s, u""_s, u"True"_s,
         u"OptionButtonNameAndEmail"_s, false, u"False"_s},
        {"name only keeps it", u"True"_s, u""_s, u"True"_s, u"OptionButtonNameOnly"_s, true,
         u"True"_s},
        {"address only", u"False"_s, u"Wahr"_s, u""_s, u"OptionButtonEmailOnly"_s, true, u""_s},
        {"both set: name only wins", u"True"_s, u"True"_s, u""_s, u"OptionButtonNameOnly"_s, true,
         u""_s},
    };
    for (const auto &row : cases) {
        store(Key::NameOnly, row.nameOnly);
        store(Key::EmailAddressOnly, row.emailOnly);
        store(Key::CheckBoxCompany, row.company);
        // Clears the visible key left by the previous row's dialog; without this each load after
        // the first returns false.
        MarkFormClosed(Key::frmDisplayAs);
        DisplayAsDialog dialog;
        ASSERT_TRUE(dialog.load(u"English"_s)) << row.name;
        EXPECT_TRUE(dialog.control(row.selected).value) << row.name;
        EXPECT_EQ(dialog.control(u"CheckBoxCompany"_s).enabled, row.companyEnabled) << row.name;
        // The value "True" becomes "False" only in the name-and-address row; an empty value stays
        // empty in the other rows.
        EXPECT_EQ(stored(Key::CheckBoxCompany), row.companyStored) << row.name;
        EXPECT_EQ(stored(Key::frmDisplayAs), u"visible"_s);
        // Load must drop the shared loading flag before returning, on every row.
        EXPECT_FALSE(SharedState::dialog().loading);
    }
}

TEST_F(DisplayAsDialogTest, OptionClicksStoreBothFlags)
{
    DisplayAsDialog dialog;
    ASSERT_TRUE(dialog.load(u"German"_s));
    EXPECT_EQ(dialog.caption(), u"Erweiterte Einstellungen"_s);
    EXPECT_EQ(dialog.control(u"CheckBoxCompany"_s).caption,
              u"Firma anzeigen bei Formaten mit \"Firma\""_s);

    // One option writes both keys, so the other flag is set to "False" rather than left as it was.
    dialog.setValue(u"OptionButtonNameOnly"_s, true);
    EXPECT_EQ(stored(Key::NameOnly), u"True"_s);
    EXPECT_EQ(stored(Key::EmailAddressOnly), u"False"_s);
    dialog.setValue(u"CheckBoxCompany"_s, true);
    EXPECT_EQ(stored(Key::CheckBoxCompany), u"True"_s);

    // Switching to name-and-address also unchecks the company box and stores "False", even though
    // it was "True" a moment earlier.
    dialog.setValue(u"OptionButtonNameAndEmail"_s, true);
    EXPECT_EQ(stored(Key::NameOnly), u"False"_s);
    EXPECT_EQ(stored(Key::EmailAddressOnly), u"False"_s);
    EXPECT_FALSE(dialog.control(u"CheckBoxCompany"_s).value);
    EXPECT_EQ(stored(Key::CheckBoxCompany), u"False"_s);

    dialog.setValue(u"OptionButtonEmailOnly"_s, true);
    EXPECT_EQ(stored(Key::EmailAddressOnly), u"True"_s);
    EXPECT_TRUE(dialog.control(u"CheckBoxCompany"_s).enabled);
    // Re-enabling the box does not restore the value cleared by the earlier switch.
    EXPECT_FALSE(dialog.control(u"CheckBoxCompany"_s).value) << "switching back leaves it clear";
}

TEST_F(DisplayAsDialogTest, SecondLoadChangesNothingAndClosingClearsTheKey)
{
    DisplayAsDialog first;
    ASSERT_TRUE(first.load(u"English"_s));
    store(Key::NameOnly, u"True"_s);
    DisplayAsDialog second;
    // A second dialog is refused while the first is visible, and it does not read the store: the
    // "True" written after the first load never reaches it.
    EXPECT_FALSE(second.load(u"English"_s));
    EXPECT_FALSE(second.control(u"OptionButtonNameOnly"_s).value);
    first.terminate();
    // Terminate resets the key, so a later load would succeed again.
    EXPECT_EQ(stored(Key::frmDisplayAs), QString());
}
