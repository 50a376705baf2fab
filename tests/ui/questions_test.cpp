/*
 * Tests the question dialogs that the run shows for one contact: assigning first and last name,
 * choosing a missing salutation, and picking categories. Each dialog is driven through control
 * names, with setValue for options, setText for text boxes and click for buttons. Its answer and
 * the values it writes to the fixture's store are then read back. As with the other forms, a
 * dialog sets its form key to "visible" on load, refuses a second load while it is set, and clears
 * it on terminate.
 */
#include "ui/models/asknamedialog.h"
#include "ui/models/asktitledialog.h"
#include "ui/models/categoriesdialog.h"

#include "uifixture.h"

using namespace quillmend;
using namespace quillmend::ui;
using namespace Qt::StringLiterals;

namespace {
class QuestionsTest : public UiFixture
{
protected:
    // Builds a question whose texts the dialog shows as given. The language argument only picks
    // which texts are built here.
    NameQuestion nameQuestion(const QString &language, const QString &lastName)
    {
        const bool german = language == u"German";
        NameQuestion question;
        question.language = language;
        question.caption =
            german ? u"Vor- und Nachname zuordnen"_s : u"Assign first- and last name"_s;
        question.info = german ? u"Ist \""_s + lastName + u"\" der Nachname von:"_s
                               : u"Is \""_s + lastName + u"\" the last name of:"_s;
        question.yesText = german ? u"Ja, \""_s + lastName + u"\" ist der Nachname"_s
                                  : u"Yes, \""_s + lastName + u"\" is the last name"_s;
        question.noText = german ? u"Nein, \""_s + lastName + u"\" ist der Vorname"_s
                                 : u"No, \""_s + lastName + u"\" is the first name"_s;
        question.contactText = u"Müller, Hans"_s;
        question.folderPath = u"\\\\Kontakte\\Kunden"_s;
        question.contactDetails = u"Hans Müller, Hamburg"_s;
        return question;
    }
    // The texts are always German. Only the language field changes between calls, and it selects
    // the salutation keys for that language.
    TitleQuestion titleQuestion(const QString &language)
    {
        TitleQuestion question;
        question.language = language;
        question.caption = u"Fehlende Anrede ermitteln"_s;
        question.info = u"Bitte wählen Sie eine Anrede aus für:"_s;
        question.contactText = u"Kim Lee"_s;
        question.folderPath = u"\\\\Kontakte"_s;
        question.contactDetails = u"Kim Lee"_s;
        return question;
    }
    // Counts the dialog's onCloseRequested calls.
    int mCloses = 0;
};
} // namespace

TEST_F(QuestionsTest, NameQuestionShowsTheQuestionsTextsWithTheFormsLetters)
{
    AskNameDialog dialog;
    ASSERT_TRUE(dialog.load(nameQuestion(u"English"_s, u"Hans"_s)));
    EXPECT_EQ(dialog.caption(), u"Assign first- and last name"_s);
    EXPECT_EQ(dialog.control(u"LabelInfo"_s).caption, u"Is \"Hans\" the last name of:"_s);
    EXPECT_EQ(dialog.control(u"OptionButtonYes"_s).caption, u"Yes, \"Hans\" is the last name"_s);
    // The accelerator letters come from the English form's captions for yes and no.
    EXPECT_EQ(dialog.control(u"OptionButtonYes"_s).accelerator, u'Y');
    EXPECT_EQ(dialog.control(u"OptionButtonNo"_s).accelerator, u'N');
    EXPECT_EQ(dialog.control(u"CommandButtonSkip"_s).toolTip, u"Skip"_s);
    EXPECT_EQ(dialog.control(u"TextBoxContact"_s).text, u"Müller, Hans"_s);
}

TEST_F(QuestionsTest, NameQuestionAnswers)
{
    const struct
    {
        const char *name;
        QString control;
        bool isOption;
        QString answer;
    } cases[] = {
        {"yes", u"OptionButtonYes"_s, true, u"yes"_s},
        {"no", u"OptionButtonNo"_s, true, u"no"_s},
        {"skip", u"CommandButtonSkip"_s, false, u"skip"_s},
        {"cancel", u"CommandButtonCancel"_s, false, u"cancel"_s},
    };
    for (const auto &row : cases) {
        // Clears the key left by the previous row, so this load is not refused.
        MarkFormClosed(Key::frmAskName);
        AskNameDialog dialog;
        mCloses = 0;
        dialog.onCloseRequested = [this] { ++mCloses; };
        ASSERT_TRUE(dialog.load(nameQuestion(u"German"_s, u"Hans"_s)));
        EXPECT_EQ(dialog.caption(), u"Vor- und Nachname zuordnen"_s);
        if (row.isOption)
            dialog.setValue(row.control, true);
        else
            dialog.click(row.control);
        EXPECT_EQ(dialog.answer(), row.answer) << row.name;
        // Every answer, whether an option or a button, asks to close exactly once.
        EXPECT_EQ(mCloses, 1) << row.name;
    }
}

TEST_F(QuestionsTest, CloseBoxCancelsAndHoverSwapsTheSummaryIn)
{
    AskNameDialog dialog;
    ASSERT_TRUE(dialog.load(nameQuestion(u"English"_s, u"Hans"_s)));
    EXPECT_EQ(stored(Key::frmAskName), u"visible"_s);
    // A second dialog is refused while the first one's key is still set.
    EXPECT_FALSE(AskNameDialog().load(nameQuestion(u"English"_s, u"Hans"_s)));
    EXPECT_TRUE(dialog.control(u"FrameName"_s).visible);
    // While the pointer is over the contact, the name frame is hidden and the contact summary
    // label is shown. Leaving the contact swaps them back.
    dialog.pointerOverContact(true);
    EXPECT_FALSE(dialog.control(u"FrameName"_s).visible);
    EXPECT_TRUE(dialog.control(u"LabelContact"_s).visible);
    EXPECT_EQ(dialog.control(u"LabelContact"_s).caption, u"Hans Müller, Hamburg"_s);
    dialog.pointerOverContact(false);
    EXPECT_TRUE(dialog.control(u"FrameName"_s).visible);

    // The close box is allowed and counts as the cancel answer.
    EXPECT_TRUE(dialog.queryClose(true));
    EXPECT_EQ(dialog.answer(), u"cancel"_s);
    dialog.terminate();
    EXPECT_EQ(stored(Key::frmAskName), QString());
}

TEST_F(QuestionsTest, TitleQuestionFixedAnswers)
{
    // The position in ChoiceButtons fixes the answer: Company, Man, Woman and Family, in that
    // order.
    for (qsizetype i = 0; i < AskTitleDialog::ChoiceButtons.size(); ++i) {
        MarkFormClosed(Key::frmAskTitle);
        AskTitleDialog dialog;
        ASSERT_TRUE(dialog.load(titleQuestion(u"German"_s)));
        dialog.setValue(AskTitleDialog::ChoiceButtons.at(i), true);
        EXPECT_EQ(dialog.answer(),
                  (QStringList{u"Company"_s, u"Man"_s, u"Woman"_s, u"Family"_s}).at(i));
    }
}

TEST_F(QuestionsTest, OwnSalutationIsAddedOnceAndChosen)
{
    AskTitleDialog dialog;
    ASSERT_TRUE(dialog.load(titleQuestion(u"English"_s)));
    // With nothing stored, the English list holds these four salutations.
    EXPECT_EQ(dialog.control(u"ComboBoxUserTitle"_s).list,
              (QStringList{u"Dr."_s, u"Miss"_s, u"Mrs."_s, u"Prof."_s}));
    EXPECT_TRUE(dialog.control(u"LabelUserTitleHint"_s).visible);
    // The typed text is stored trimmed, and once there is text the hint hides.
    dialog.setText(u"ComboBoxUserTitle"_s, u" Dr. "_s);
    EXPECT_EQ(stored(Key::ComboBoxUserTitleEnglish), u"Dr."_s);
    EXPECT_FALSE(dialog.control(u"LabelUserTitleHint"_s).visible);
    dialog.setValue(u"OptionButtonUserTitle"_s, true);
    EXPECT_EQ(dialog.answer(), u"Dr."_s);
    // A salutation already in the list is answered without writing the list.
    EXPECT_EQ(stored(Key::UserTitlesEnglish), QString()) << "Dr. was in the list already";

    MarkFormClosed(Key::frmAskTitle);
    AskTitleDialog again;
    ASSERT_TRUE(again.load(titleQuestion(u"English"_s)));
    again.setText(u"ComboBoxUserTitle"_s, u"Sir"_s);
    again.setValue(u"OptionButtonUserTitle"_s, true);
    EXPECT_EQ(again.answer(), u"Sir"_s);
    // A new one is appended, and the whole list is written with ";" between entries, including the
    // defaults that were never stored before.
    EXPECT_EQ(stored(Key::UserTitlesEnglish), u"Dr.;Miss;Mrs.;Prof.;Sir"_s);
}

TEST_F(QuestionsTest, BlankOwnSalutationWarnsAndStaysOpen)
{
    // An empty stored list, so the box has nothing to offer.
    store(Key::UserTitlesGerman, QString());
    AskTitleDialog dialog;
    ASSERT_TRUE(dialog.load(titleQuestion(u"German"_s)));
    EXPECT_EQ(dialog.control(u"OptionButtonUserTitle"_s).toolTip,
              u"Benutzerdefinierte Anrede eingeben"_s);
    dialog.setValue(u"OptionButtonUserTitle"_s, true);
    // Choosing the own salutation with an empty box shows one warning. The option then reverts to
    // unchecked and focus moves to the box, so the dialog stays open with no answer.
    ASSERT_EQ(mDialogs->requests().size(), 1);
    EXPECT_EQ(mDialogs->requests().first().text,
              u"Bitte geben Sie zuerst eine Anrede in das Eingabefeld ein."_s);
    EXPECT_FALSE(dialog.control(u"OptionButtonUserTitle"_s).value);
    EXPECT_EQ(dialog.focus(), u"ComboBoxUserTitle"_s);
    EXPECT_TRUE(dialog.answer().isEmpty());
}

TEST_F(QuestionsTest, DeleteRemovesTheTypedSalutation)
{
    AskTitleDialog dialog;
    ASSERT_TRUE(dialog.load(titleQuestion(u"German"_s)));
    dialog.setText(u"ComboBoxUserTitle"_s, u"Doktor"_s);
    dialog.click(u"CommandButtonDelete"_s);
    // Delete removes the typed entry from the stored list and clears the box.
    EXPECT_EQ(stored(Key::UserTitlesGerman), u"Professor"_s);
    EXPECT_EQ(dialog.control(u"ComboBoxUserTitle"_s).text, QString());
    dialog.setText(u"ComboBoxUserTitle"_s, u"Professor"_s);
    dialog.click(u"CommandButtonDelete"_s);
    // Deleting the last entry leaves an empty list stored.
    EXPECT_EQ(stored(Key::UserTitlesGerman), QString());
    EXPECT_EQ(dialog.control(u"OptionButtonUserTitle"_s).toolTip,
              u"Benutzerdefinierte Anrede eingeben"_s);
    EXPECT_TRUE(dialog.answer().isEmpty()) << "deleting answers nothing";
}

TEST_F(QuestionsTest, CategoryListPreselectsAndSavesInListOrder)
{
    CategoriesDialog dialog;
    // The preselection is split on ";" with spaces trimmed, and marks entries by position. VIP and
    // Geschäftlich select indexes 2 and 0.
    dialog.initialize({u"Geschäftlich"_s, u"Ideen"_s, u"VIP"_s, u"Zulieferer"_s},
                      u"VIP; Geschäftlich"_s);
    EXPECT_EQ(dialog.caption(), u"Kategorieauswahl"_s);
    EXPECT_EQ(dialog.control(u"ListBoxCategroies"_s).selected,
              (QList<bool>{true, false, true, false}));
    EXPECT_EQ(stored(Key::frmCategories), u"visible"_s);
    dialog.setSelected(u"ListBoxCategroies"_s, {true, true, false, true});
    dialog.click(u"CommandButtonSave"_s);
    // The selection is written in list order, not in the order it was given, joined by ";" without
    // spaces.
    EXPECT_EQ(stored(Key::Categories), u"Geschäftlich;Ideen;Zulieferer"_s);
    EXPECT_EQ(dialog.saved(), u"Geschäftlich;Ideen;Zulieferer"_s);
    dialog.terminate();
    EXPECT_EQ(stored(Key::frmCategories), QString());
}

TEST_F(QuestionsTest, CategoryListExitStoresNothing)
{
    CategoriesDialog dialog;
    dialog.initialize({u"A"_s, u"B"_s}, u"A"_s);
    dialog.setSelected(u"ListBoxCategroies"_s, {false, false});
    dialog.click(u"CommandButtonExit"_s);
    // Exit returns no saved value and writes nothing, even though the selection was changed.
    EXPECT_FALSE(dialog.saved().has_value());
    EXPECT_EQ(stored(Key::Categories), QString());
}
