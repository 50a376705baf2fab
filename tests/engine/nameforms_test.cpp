/*
 * Runs single contacts through ChangeContact in a real profile to check how names with accented
 * letters, combining marks, tabs and unusual whitespace are capitalised, compared and stored. Each
 * test switches on only the stage it checks and scripts the answer to any name question. It then
 * reads the contact back through a second process to see what was saved.
 */
#include "batch/sessionparts.h"
#include "pipelinefixture.h"

#include "engine/changecontact.h"

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

// Names as address books hold them: accented letters, combining marks, tabs.
class NameFormsTest : public PipelineFixture
{
protected:
    // Turns on only name assignment, with both English field settings "unknown", so the names are
    // worked out by look-up. The preview is off, so changes are saved without showing them.
    void assignNamesByLookUp()
    {
        startHost();
        onlyStages(true, false, false, false, false);
        set(Key::ComboBoxFirstNameEnglish, u"unknown"_s);
        set(Key::ComboBoxLastNameEnglish, u"unknown"_s);
        set(Key::Preview, false);
    }

    // Replaces the scripted questions, so nameQuestions() counts only the current row's question.
    void answerNameQuestions(const QStringList &answers)
    {
        mQuestions = std::make_shared<ScriptedQuestions>(answers);
        setQuestionDialogs(mSession, mQuestions);
    }
};

// A single combining diaeresis, appended after a vowel to spell an umlaut as two code points.
const QString Diaeresis(QChar(0x0308));

} // namespace

TEST_F(NameFormsTest, AccentedNamesAreCapitalisedAsWholeWords)
{
    assignNamesByLookUp();
    struct Row
    {
        const char *name;
        QString first, last, answer, newFirst, newLast;
    };
    const Row rows[] = {
        {"acute inside, kept order", u"élodie"_s, u"garcía"_s, u"yes"_s, u"Élodie"_s, u"García"_s},
        {"tilde, swapped", u"núñez"_s, u"josé"_s, u"no"_s, u"José"_s, u"Núñez"_s},
        {"combining marks", u"jo"_s + Diaeresis + u"rg"_s, u"mu"_s + Diaeresis + u"ller"_s,
         u"yes"_s, u"Jo"_s + Diaeresis + u"rg"_s, u"Mu"_s + Diaeresis + u"ller"_s},
    };
    for (const Row &row : rows) {
        answerNameQuestions({row.answer});
        // Each row saves a new contact. The answer "no" swaps the two names as well as
        // capitalising them.
        auto contact = savedContact({{}, row.first, {}, row.last, {}, {}, {}, {}, {}});
        EXPECT_TRUE(changeInRun(contact, u"Mailbox"_s)) << row.name;
        EXPECT_EQ(mQuestions->nameQuestions().size(), 1) << row.name;
        const Fields after = stored(contact);
        EXPECT_EQ(after.first, row.newFirst) << row.name;
        EXPECT_EQ(after.last, row.newLast) << row.name;
    }
}

TEST_F(NameFormsTest, OneNameTypedInTwoFormsIsTheSameName)
{
    assignNamesByLookUp();
    answerNameQuestions({u"yes"_s});
    // The first name spells the umlaut with a combining mark and the last name with the
    // precomposed letter. Because both count as the same name, no question is asked and nothing
    // changes.
    const Fields before{{}, u"Jo"_s + Diaeresis + u"rg"_s, {}, u"Jörg"_s, {}, {}, {}, {}, {}};
    auto contact = savedContact(before);

    EXPECT_TRUE(changeInRun(contact, u"Mailbox"_s));
    EXPECT_TRUE(mQuestions->nameQuestions().isEmpty());
    EXPECT_TRUE(stored(contact) == before);
}

TEST_F(NameFormsTest, ATabStaysWithTheNameItFollows)
{
    // The first-name field declared to hold both names, the last-name field the first
    // name: a first name with a tab is one word, so the two new names are the same word and
    // the stored last name stays.
    startHost(u"German"_s);
    onlyStages(true, false, false, false, false);
    set(Key::ComboBoxFirstNameGerman, u"Vorname Nachname"_s);
    set(Key::ComboBoxLastNameGerman, u"Vorname"_s);
    set(Key::Preview, false);
    const Fields before{{}, u"Emilia\t"_s, {}, u"Schmidt"_s, {}, {}, {}, {}, {}};
    auto contact = savedContact(before);

    EXPECT_TRUE(changeInRun(contact, u"Postfach"_s));
    EXPECT_TRUE(stored(contact) == before);
    // A zero change counter shows the contact was left alone, not rewritten with equal values.
    EXPECT_EQ(mRun->counters().contactsChanged, 0);
}

TEST_F(NameFormsTest, OnlySpacesAreTrimmedWhenFileAsIsCompared)
{
    startHost();
    // Only the file-as stage runs. The stored value is replaced only when it differs from the
    // computed one after trimming plain spaces. A tab, no-break space or line break therefore gets
    // cleaned, while padding made of spaces alone stays.
    onlyStages(false, false, false, true, false);
    set(Key::Preview, false);
    struct Row
    {
        const char *name;
        QString storedFileAs, expected;
    };
    const Row rows[] = {
        {"same", u"Müller, Hans"_s, u"Müller, Hans"_s},
        {"spaces around", u"  Müller, Hans "_s, u"  Müller, Hans "_s},
        {"trailing tab", u"Müller, Hans\t"_s, u"Müller, Hans"_s},
        {"trailing no-break space", u"Müller, Hans\u00A0"_s, u"Müller, Hans"_s},
        {"leading line break", u"\nMüller, Hans"_s, u"Müller, Hans"_s},
    };
    for (const Row &row : rows) {
        auto contact =
            savedContact({{}, u"Hans"_s, {}, u"Müller"_s, {}, {}, row.storedFileAs, {}, {}});
        EXPECT_TRUE(changeInRun(contact, u"Mailbox"_s)) << row.name;
        EXPECT_EQ(stored(contact).fileAs, row.expected) << row.name;
    }
}
