// Deciding one contact from values: its fields, the settings, the run's circumstances. No
// profile, no settings file and no host: what the decision needs is all in the values.
#include "../support/qtprinters.h"

#include "engine/contactdecision.h"
#include "engine/namesplitting.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

// Only the fields the decision rows use. contactFields copies them into the name, File as and
// first-address parts of ContactFields.
struct Fields
{
    QString title, first, last, company, fileAs, email1, display1;
};

ContactFields contactFields(const Fields &f)
{
    ContactFields fields;
    fields.names.Title = f.title;
    fields.names.FirstName = f.first;
    fields.names.LastName = f.last;
    fields.names.CompanyName = f.company;
    fields.fileAs = f.fileAs;
    fields.email.Email1Address = f.email1;
    fields.email.Email1DisplayName = f.display1;
    return fields;
}

// Every stage off, no questions: each row switches on what it is about.
ContactSettings quietSettings()
{
    ContactSettings s;
    s.fileAs = false;
    s.displayAs = false;
    s.askName = false;
    s.askTitle = false;
    return s;
}

// What a row expects of the block; an empty text means "not changed".
struct Expected
{
    // These defaults, NothingToChange with every text empty, are what a row's empty braces expect.
    DecisionOutcome outcome = DecisionOutcome::NothingToChange;
    QString newTitle;
    QString newFirst, newLast;
    QString newFileAs;
    QString newDisplay1;
};

struct Row
{
    const char *name;
    Fields fields;
    // configure runs on the quiet settings before the decision, so a row names only what it
    // switches on.
    std::function<void(ContactSettings &)> configure;
    // This goes into the decision context. Rows with 9.0 expect the display name to stay.
    QString hostVersion;
    Expected expected;
};

const Row rows[] = {
    {"a contact already in shape",
     {u"Mr."_s, u"John"_s, u"Smith"_s, {}, u"Smith, John"_s, {}, {}},
     [](ContactSettings &s) {
         s.addTitle = true;
         s.fileAs = true;
     },
     u"15.0"_s,
     {}},
    {"a missing salutation from the name tables",
     {{}, u"John"_s, u"Smith"_s, {}, u"Smith, John"_s, {}, {}},
     [](ContactSettings &s) { s.addTitle = true; },
     u"15.0"_s,
     {DecisionOutcome::Change, u"Mr."_s, {}, {}, {}, {}}},
    {"a company without a person",
     {{}, {}, {}, u"ACME"_s, u"ACME"_s, {}, {}},
     [](ContactSettings &s) { s.addTitle = true; },
     u"15.0"_s,
     {DecisionOutcome::Change, u"Company"_s, {}, {}, {}, {}}},
    {"a salutation is never replaced",
     {u"Dr."_s, u"Mary"_s, u"Smith"_s, {}, {}, {}, {}},
     [](ContactSettings &s) { s.addTitle = true; },
     u"15.0"_s,
     {}},
    {"File as in the order and comma rule of the settings",
     {{}, u"John"_s, u"Smith"_s, {}, u"Smith, John"_s, {}, {}},
     [](ContactSettings &s) {
         s.fileAs = true;
         s.order = NameOrder::FirstLast;
         s.fileAsRules.commaFileAs = false;
     },
     u"15.0"_s,
     {DecisionOutcome::Change, {}, {}, {}, u"John Smith"_s, {}}},
    {"fields declared the wrong way round are swapped",
     {{}, u"Smith"_s, u"John"_s, {}, {}, {}, {}},
     [](ContactSettings &s) {
         s.assignNames = true;
         // The first-name field is declared to hold a last name, so Smith and John change places.
         s.firstNameField = u"Lastname"_s;
         s.lastNameField = u"Firstname"_s;
     },
     u"15.0"_s,
     {DecisionOutcome::Change, {}, u"John"_s, u"Smith"_s, {}, {}}},
    {"contacts with a salutation keep their names when told so",
     {u"Mr."_s, u"Smith"_s, u"John"_s, {}, {}, {}, {}},
     [](ContactSettings &s) {
         s.assignNames = true;
         // With ignoreWithTitle set, the title Mr. turns the same swap into no change at all.
         s.ignoreWithTitle = true;
         s.firstNameField = u"Lastname"_s;
         s.lastNameField = u"Firstname"_s;
     },
     u"15.0"_s,
     {}},
    {"the swapped names make the File as",
     {{}, u"Smith"_s, u"John"_s, {}, u"John, Smith"_s, {}, {}},
     [](ContactSettings &s) {
         s.assignNames = true;
         s.fileAs = true;
         s.firstNameField = u"Lastname"_s;
         s.lastNameField = u"Firstname"_s;
     },
     u"15.0"_s,
     {DecisionOutcome::Change, {}, u"John"_s, u"Smith"_s, u"Smith, John"_s, {}}},
    {"display name from name and address",
     {u"Mr."_s, u"John"_s, u"Smith"_s, {}, {}, u"john@example.org"_s, u"john@example.org"_s},
     [](ContactSettings &s) { s.displayAs = true; },
     u"15.0"_s,
     {DecisionOutcome::Change, {}, {}, {}, {}, u"Smith John (john@example.org)"_s}},
    {"hosts of version 9 keep their display names",
     {u"Mr."_s, u"John"_s, u"Smith"_s, {}, {}, u"john@example.org"_s, u"john@example.org"_s},
     [](ContactSettings &s) { s.displayAs = true; },
     u"9.0"_s,
     {}},
};

TEST(ContactDecisionTest, DecidesFromTheFieldsAndTheSettingsAlone)
{
    for (const Row &row : rows) {
        ContactSettings settings = quietSettings();
        row.configure(settings);
        // The context holds only the language and the host version, and the last argument is null,
        // so each row is decided from the fields and settings alone.
        const ContactDecision decision = decideContactChange(
            contactFields(row.fields), settings,
            DecisionContext{u"English"_s, row.hostVersion, nullptr, {}}, nullptr);
        const ChangeBlock &block = decision.block;
        const Expected &want = row.expected;
        EXPECT_EQ(decision.outcome, want.outcome) << row.name;
        // Each changed flag must agree with whether the row expects a new text, so a flag set
        // alongside an empty expected text fails.
        EXPECT_EQ(block.titleAdded, !want.newTitle.isEmpty()) << row.name;
        EXPECT_EQ(block.newTitle, want.newTitle) << row.name;
        EXPECT_EQ(block.namesAssigned, !want.newFirst.isEmpty()) << row.name;
        EXPECT_EQ(block.newFirstName, want.newFirst) << row.name;
        EXPECT_EQ(block.newLastName, want.newLast) << row.name;
        EXPECT_EQ(block.fileAsChanged, !want.newFileAs.isEmpty()) << row.name;
        // The new File as and display name are compared only when flagged, because an unflagged
        // block's new text is not expected to hold anything.
        if (block.fileAsChanged) {
            EXPECT_EQ(block.newFileAs, want.newFileAs) << row.name;
        }
        EXPECT_EQ(block.displayAsChanged[0], !want.newDisplay1.isEmpty()) << row.name;
        if (block.displayAsChanged[0]) {
            EXPECT_EQ(block.newDisplayAs[0], want.newDisplay1) << row.name;
        }
        // The old values are the contact's, whatever changed.
        EXPECT_EQ(block.oldFirstName, row.fields.first) << row.name;
        EXPECT_EQ(block.oldFileAs, row.fields.fileAs) << row.name;
    }
}

TEST(ContactDecisionTest, TheStoredFileAsIsKeptTrimmedForTheFullNameStage)
{
    ContactSettings settings = quietSettings();
    const ContactDecision decision = decideContactChange(
        contactFields({{}, u"John"_s, u"Smith"_s, {}, u"  Smith, John "_s, {}, {}}), settings,
        DecisionContext{u"English"_s, u"15.0"_s, nullptr, {}}, nullptr);
    // storedFileAs is the trimmed value used later by the full name stage, while the block's
    // currentFileAs keeps the stored spaces.
    EXPECT_EQ(decision.storedFileAs, u"Smith, John"_s);
    EXPECT_EQ(decision.block.currentFileAs, u"  Smith, John "_s);
}

TEST(NameAnswerTest, TheDialogsWordsAreReadOnce)
{
    const struct
    {
        QString text;
        NameAnswer answer;
    } answers[] = {{u"yes"_s, NameAnswer::Yes},   {u"no"_s, NameAnswer::No},
                   {u"skip"_s, NameAnswer::Skip}, {u"cancel"_s, NameAnswer::Cancel},
                   {QString(), NameAnswer::None}, {u"Yes"_s, NameAnswer::None},
                   {u"found"_s, NameAnswer::None}};
    // Only the exact lowercase words map to answers. "Yes" with a capital, an empty text or any
    // other word gives None.
    for (const auto &row : answers)
        EXPECT_EQ(nameAnswerFromText(row.text), row.answer) << qPrintable(row.text);
}

} // namespace
