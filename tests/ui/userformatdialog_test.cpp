/*
 * Drives the UserFormatDialog model without widgets. Opening restores the stored field index and a
 * default template, and Insert puts a placeholder at the caret. Header entries are refused with an
 * error message, and each edit is stored trimmed. A leftover visible mark blocks a second opening
 * only when the second argument asks for it.
 */
#include "ui/models/userformatdialog.h"

#include "uifixture.h"

using namespace quillmend;
using namespace quillmend::ui;
using namespace Qt::StringLiterals;

namespace {

class UserFormatDialogTest : public UiFixture
{
protected:
    std::unique_ptr<UserFormatDialog> open(const QString &language = u"German"_s)
    {
        UserFormatDialog::Hooks hooks;
        // Six entries: the dash lines at 0 and 4 are headers, and PLZ appears at 3 and 5, so a
        // restored index can be told apart from a search by text.
        hooks.fieldList = [] {
            return QStringList{
                u"------ Standard Felder: -------"_s,     u"Vorname"_s, u"Nachname"_s, u"PLZ"_s,
                u"------- Weitere Felder: -----------"_s, u"PLZ"_s};
        };
        auto dialog = std::make_unique<UserFormatDialog>(hooks);
        EXPECT_EQ(dialog->ShowFrmUser(language, false), OpenOutcome::Opened);
        return dialog;
    }
};

} // namespace

TEST_F(UserFormatDialogTest, OpensWithTheStoredTemplateAndField)
{
    store(Key::ComBoxFieldsListIndex, u"5"_s);
    auto dialog = open();
    EXPECT_EQ(dialog->caption(), u"Benutzerdefiniertes Format"_s);
    EXPECT_EQ(dialog->control(u"TextBoxFormat"_s).text, u"%Vorname% %Nachname%"_s);
    EXPECT_EQ(dialog->control(u"ComboBoxFields"_s).listIndex(), 5)
        << "the second of two equal entries";
    EXPECT_EQ(dialog->focus(), u"CommandButtonExit"_s);
    // Opening writes only the visible mark; the template is not stored until it is edited.
    EXPECT_EQ(stored(Key::TextBoxFormat), QString()) << "filling stores nothing";
    EXPECT_EQ(stored(Key::frmUser), u"visible"_s);
}

TEST_F(UserFormatDialogTest, InsertPutsThePlaceholderAtTheCaret)
{
    auto dialog = open();
    dialog->setListIndex(u"ComboBoxFields"_s, 3);
    EXPECT_EQ(stored(Key::ComBoxFieldsListIndex), u"3"_s);
    // "%Vorname% " is 10 characters, so the caret sits before %Nachname%. The 5 characters of
    // %PLZ% go in there, and the caret moves to 15.
    dialog->setCursorPosition(u"TextBoxFormat"_s, 10);
    dialog->click(u"CommandButtonInsert"_s);
    EXPECT_EQ(dialog->control(u"TextBoxFormat"_s).text, u"%Vorname% %PLZ%%Nachname%"_s);
    EXPECT_EQ(dialog->control(u"TextBoxFormat"_s).cursorPosition, 15);
    EXPECT_EQ(dialog->focus(), u"TextBoxFormat"_s);
    EXPECT_EQ(stored(Key::TextBoxFormat), u"%Vorname% %PLZ%%Nachname%"_s);
}

TEST_F(UserFormatDialogTest, HeaderEntriesAreNoFields)
{
    auto dialog = open(u"English"_s);
    dialog->setListIndex(u"ComboBoxFields"_s, 0);
    dialog->click(u"CommandButtonInsert"_s);
    ASSERT_EQ(mDialogs->requests().size(), 1);
    EXPECT_EQ(mDialogs->requests().first().text, u"Please select a field from the list."_s);
    EXPECT_EQ(mDialogs->requests().first().icon, MessageIcon::Error);
    EXPECT_EQ(dialog->control(u"TextBoxFormat"_s).text, u"%Vorname% %Nachname%"_s);
}

TEST_F(UserFormatDialogTest, EveryKeystrokeIsStoredTrimmed)
{
    auto dialog = open();
    // Only the outer spaces are removed; the line break inside is kept.
    dialog->setText(u"TextBoxFormat"_s, u"  %Firma%\r\n%Vorname% "_s);
    EXPECT_EQ(stored(Key::TextBoxFormat), u"%Firma%\r\n%Vorname%"_s);
}

TEST_F(UserFormatDialogTest, AVisibleKeyIsTrustedOnlyWithItsWindow)
{
    auto dialog = open();
    // With true, the visible mark left by the first dialog counts and the second dialog reports
    // AlreadyOpen; with false it opens anyway. queryClose(true) then clears the mark.
    UserFormatDialog second;
    EXPECT_EQ(second.ShowFrmUser(u"German"_s, true), OpenOutcome::AlreadyOpen);
    EXPECT_EQ(second.ShowFrmUser(u"German"_s, false), OpenOutcome::Opened)
        << "a mark left by a crash does not block the dialog";
    EXPECT_TRUE(dialog->queryClose(true));
    EXPECT_EQ(stored(Key::frmUser), QString());
}
