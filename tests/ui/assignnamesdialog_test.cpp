/*
 * Tests of AssignNamesDialog on the shared UiFixture: each test opens a dialog for one language
 * with open(), drives its controls by name through setText, setValue or queryClose, and checks
 * what the controls show and what the fixture's stored() reads back. Message boxes are answered
 * ahead with answer(), and the tests count them through mDialogs->requests(). The switch-off hook
 * only counts its calls, so a test can tell whether closing turned Assign names off.
 */
#include "ui/models/assignnamesdialog.h"

#include "uifixture.h"

using namespace quillmend;
using namespace quillmend::ui;
using namespace Qt::StringLiterals;

namespace {

class AssignNamesDialogTest : public UiFixture
{
protected:
    // Builds a dialog whose only hook counts switch-offs in mSwitchedOff, and fails the test if
    // load() refuses the language; the returned dialog is already filled.
    std::unique_ptr<AssignNamesDialog> open(const QString &language)
    {
        AssignNamesDialog::Hooks hooks;
        hooks.switchOffAssignNames = [this] { ++mSwitchedOff; };
        auto dialog = std::make_unique<AssignNamesDialog>(hooks);
        EXPECT_TRUE(dialog->load(language));
        return dialog;
    }
    // One fixture instance runs every row of the closing table, so that test sets this back to
    // zero before each row.
    int mSwitchedOff = 0;
};

} // namespace

// An undetermined value and a set value cannot stand side by side: setting one box empties an
// undetermined other box, and setting one box to undetermined pulls the other to undetermined too.
// Each change is stored at once under the German keys.
TEST_F(AssignNamesDialogTest, UndeterminedPullsTheOtherBoxAlong)
{
    auto dialog = open(u"German"_s);
    EXPECT_EQ(dialog->control(u"ComboBoxFirstName"_s).text, u"unbekannt"_s);
    dialog->setText(u"ComboBoxFirstName"_s, u"Vorname"_s);
    EXPECT_EQ(dialog->control(u"ComboBoxLastName"_s).text, QString())
        << "a set value empties an undetermined other box";
    EXPECT_EQ(stored(Key::ComboBoxFirstNameGerman), u"Vorname"_s);
    EXPECT_EQ(stored(Key::ComboBoxLastNameGerman), QString());

    dialog->setText(u"ComboBoxLastName"_s, u"unbekannt"_s);
    EXPECT_EQ(dialog->control(u"ComboBoxFirstName"_s).text, u"unbekannt"_s);
    EXPECT_EQ(stored(Key::ComboBoxFirstNameGerman), u"unbekannt"_s);
    EXPECT_EQ(stored(Key::ComboBoxLastNameGerman), u"unbekannt"_s);

    dialog->setText(u"ComboBoxLastName"_s, u"Nachname"_s);
    EXPECT_EQ(dialog->control(u"ComboBoxFirstName"_s).text, QString());
    // The shared loading flag must be down once the boxes have settled.
    EXPECT_FALSE(SharedState::dialog().loading);
}

// Each row gives both English declarations and the answers for any question, then expects whether
// the close goes through, whether a question was asked, how often Assign names was switched off
// and what CheckBoxAssignNames holds afterwards.
TEST_F(AssignNamesDialogTest, ClosingChecksTheDeclarations)
{
    const struct
    {
        const char *name;
        QString first;
        QString last;
        QList<MessageAnswer> answers;
        bool closes;
        bool asked;
        int switchedOff;
        QString stored;
    } cases[] = {
        {"both unknown", u"unknown"_s, u"unknown"_s, {}, true, false, 0, u"True"_s},
        {"both empty", u""_s, u""_s, {}, true, false, 1, u"False"_s},
        {"same value, retry",
         u"Firstname"_s,
         u"Firstname"_s,
         {MessageAnswer::Retry},
         false,
         true,
         0,
         u""_s},
        {"same value, cancel",
         u"Firstname"_s,
         u"Firstname"_s,
         {MessageAnswer::Cancel},
         true,
         true,
         1,
         u"False"_s},
        {"different values", u"Lastname"_s, u"Firstname"_s, {}, true, false, 0, u"True"_s},
    };
    // Each row clears CheckBoxAssignNames and marks the form closed first, so that stored() shows
    // only what this row's close wrote and open() can load again.
    for (const auto &row : cases) {
        store(Key::ComboBoxFirstNameEnglish, row.first);
        store(Key::ComboBoxLastNameEnglish, row.last);
        store(Key::CheckBoxAssignNames, QString());
        MarkFormClosed(Key::frmAssignNames);
        mSwitchedOff = 0;
        auto dialog = open(u"English"_s);
        answer(row.answers);
        // Example: "same value, retry" asks one question, answered Retry, so the dialog stays
        // open, the hook is not called and CheckBoxAssignNames stays empty; with Cancel it closes,
        // switches off once and stores False.
        EXPECT_EQ(dialog->queryClose(true), row.closes) << row.name;
        EXPECT_EQ(mDialogs->requests().size(), row.asked ? 1 : 0) << row.name;
        EXPECT_EQ(mSwitchedOff, row.switchedOff) << row.name;
        EXPECT_EQ(stored(Key::CheckBoxAssignNames), row.stored) << row.name;
    }
}

// Declarations stored under the German keys must not reach an English dialog, which shows its own
// caption and defaults: "unknown" selected, a list that ends in an empty entry, and f as the
// label's accelerator.
TEST_F(AssignNamesDialogTest, EachLanguageKeepsItsOwnDeclarations)
{
    store(Key::ComboBoxFirstNameGerman, u"Nachname"_s);
    store(Key::ComboBoxLastNameGerman, u"Vorname"_s);
    auto dialog = open(u"English"_s);
    EXPECT_EQ(dialog->caption(), u"Assign names"_s);
    EXPECT_EQ(dialog->control(u"ComboBoxFirstName"_s).text, u"unknown"_s);
    EXPECT_EQ(dialog->control(u"ComboBoxFirstName"_s).list.last(), QString());
    EXPECT_EQ(dialog->control(u"LabelFirstName"_s).accelerator, u'f');
}

// Reading the stored "Wahr" during the fill writes it back as "True", a change made afterwards is
// stored at once, and terminate() clears the form's open marker.
TEST_F(AssignNamesDialogTest, OptionsAreStoredEvenWhileFilling)
{
    store(Key::CheckBoxIgnore, u"Wahr"_s);
    auto dialog = open(u"German"_s);
    EXPECT_EQ(stored(Key::CheckBoxIgnore), u"True"_s) << "filling stores the value just read";
    dialog->setValue(u"CheckBoxAskName"_s, false);
    EXPECT_EQ(stored(Key::CheckBoxAskName), u"False"_s);
    dialog->terminate();
    EXPECT_EQ(stored(Key::frmAssignNames), QString());
}
