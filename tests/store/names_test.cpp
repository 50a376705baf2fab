// The full name and the name parts of a contact stay in step as in the mail client, and a new
// contact is filed by its name until it is given a "File as" of its own.
#include "storefixture.h"

#include "store/namecomposer.h"
#include "store/storesession.h"

#include <QDir>
#include <QFile>

using namespace quillmend;
using namespace quillmend::host;
using namespace quillmend::store;
using namespace Qt::StringLiterals;

namespace {

// Joins the five parts with '|' so that a failing comparison shows which slot took which word; an
// empty part shows as two bars side by side, as in "|Frank||Dawson|".
std::string describe(const PersonName &name)
{
    return QStringList{name.title, name.first, name.middle, name.last, name.suffix}
        .join(u'|')
        .toStdString();
}

// Each row splits a full name with a composer of the row's style and compares all five parts.
// Where the row allows it, composing those parts must also give back the very same text.
TEST(NameComposerTest, FullNamesSplitIntoThePartsTheyComposeFrom)
{
    const struct
    {
        // Passed unchanged to the NameComposer constructor; rows with different strings here
        // expect the family name in different places.
        const char *style;
        QString fullName;
        PersonName parts;
        bool composesBack; // false where the host writes the name in its own order
    } cases[] = {
        {"E", u"Frank Dawson"_s, {{}, u"Frank"_s, {}, u"Dawson"_s, {}}, true},
        {"E",
         u"Dr. Hans Peter Müller jr."_s,
         {u"Dr."_s, u"Hans"_s, u"Peter"_s, u"Müller"_s, u"jr."_s},
         true},
        {"E", u"Dr. med. Surname Name"_s, {u"Dr. med."_s, u"Surname"_s, {}, u"Name"_s, {}}, true},
        {"E", u"Ludwig van Beethoven"_s, {{}, u"Ludwig"_s, {}, u"van Beethoven"_s, {}}, true},
        {"E", u"Cher"_s, {{}, u"Cher"_s, {}, {}, {}}, true},
        {"E", u"  Tim   Howes "_s, {{}, u"Tim"_s, {}, u"Howes"_s, {}}, false},
        {"E", u"Dawson, Frank M."_s, {{}, u"Frank"_s, u"M."_s, u"Dawson"_s, {}}, false},
        {"E", u"John Smith, Jr."_s, {{}, u"John"_s, {}, u"Smith"_s, u"Jr."_s}, false},
        {"E", u"Ms. Élodie Núñez"_s, {u"Ms."_s, u"Élodie"_s, {}, u"Núñez"_s, {}}, true},
        {"H", u"Müller Hans Peter"_s, {{}, u"Hans"_s, u"Peter"_s, u"Müller"_s, {}}, true},
        {"H", u"Herr Müller Hans"_s, {u"Herr"_s, u"Hans"_s, {}, u"Müller"_s, {}}, true},
        {"S", u"Juan García López"_s, {{}, u"Juan"_s, {}, u"García López"_s, {}}, true},
        // A title alone is taken as a name: there is nothing else to call the contact.
        {"E", u"Dr."_s, {{}, u"Dr."_s, {}, {}, {}}, true},
        {"E", QString(), {}, true},
    };
    // The rows share one test, so SCOPED_TRACE labels each failure with the full name that caused
    // it.
    for (const auto &row : cases) {
        SCOPED_TRACE(row.fullName.toStdString());
        // A new composer is built for every row because the style can change from one row to the
        // next.
        const NameComposer composer{QString::fromLatin1(row.style)};
        const PersonName parts = composer.split(row.fullName);
        // describe(parts) prints what the split really gave, since PersonName itself is not
        // printed by the framework here.
        EXPECT_EQ(parts, row.parts) << describe(parts);
        if (row.composesBack) {
            // Skipped for rows with extra spaces or a comma form, whose exact text cannot be
            // rebuilt from the parts.
            EXPECT_EQ(composer.compose(parts), row.fullName);
        }
    }
}

// Without a first or last name, compose gives an empty string even when a title and a suffix are
// set. A title with a last name does compose: "Mr." and "Dawson" give "Mr. Dawson".
TEST(NameComposerTest, ATitleOrSuffixAloneComposesNoFullName)
{
    const NameComposer composer{u"E"_s};
    EXPECT_EQ(composer.compose({u"Company"_s, {}, {}, {}, {}}), QString());
    EXPECT_EQ(composer.compose({u"Mr."_s, {}, {}, {}, u"Jr."_s}), QString());
    EXPECT_EQ(composer.compose({u"Mr."_s, {}, {}, u"Dawson"_s, {}}), u"Mr. Dawson"_s);
}

// Holds the five name parts together with the full name and File as, so that one EXPECT_EQ checks
// that splitting, composing and filing moved together. The defaulted == compares the seven fields
// one by one.
struct Parts
{
    QString title, first, middle, last, suffix, fullName, fileAs;
    friend bool operator==(const Parts &, const Parts &) = default;
};

// Lets the test framework print a Parts on failure, in the same '|' form as describe.
std::ostream &operator<<(std::ostream &out, const Parts &parts)
{
    return out << QStringList{parts.title,  parts.first,    parts.middle, parts.last,
                              parts.suffix, parts.fullName, parts.fileAs}
                      .join(u'|')
                      .toStdString();
}

class NamesInStepTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        createProfile();
    }

    // The fields are read in the order Parts declares them; value() is taken on each getter as
    // though it always succeeds.
    static Parts partsOf(const ContactItem &contact)
    {
        return {contact.Title().value(),      contact.FirstName().value(),
                contact.MiddleName().value(), contact.LastName().value(),
                contact.Suffix().value(),     contact.FullName().value(),
                contact.FileAs().value()};
    }

    // Copies the profile, changes only the default order and saves it back. An ASSERT inside a
    // void helper returns only from the helper, so the calling test carries on after a failed
    // save.
    void useFileAsOrder(FileAsOrder order)
    {
        Profile profile = mApplication->session()->profile();
        profile.defaultFileAsOrder = order;
        ASSERT_TRUE(mApplication->session()->saveProfile(profile).ok());
    }
};

TEST_F(NamesInStepTest, SettingTheFullNameSplitsItAndSettingAPartComposesIt)
{
    auto contact = newContact();
    // One full name fills first and last name and files the contact as "Dawson, Frank".
    ASSERT_TRUE(contact->setFullName(u"Frank Dawson"_s).ok());
    EXPECT_EQ(partsOf(*contact),
              (Parts{{}, u"Frank"_s, {}, u"Dawson"_s, {}, u"Frank Dawson"_s, u"Dawson, Frank"_s}));
    // The salutation joins the name; it never takes its place.
    ASSERT_TRUE(contact->setTitle(u"Mr."_s).ok());
    EXPECT_EQ(contact->FullName().value(), u"Mr. Frank Dawson"_s);
    // The way the change step recomposes: clear the full name, set the parts again.
    const Parts before = partsOf(*contact);
    // The full name is cleared first, then each part is set again. All seven fields, File as
    // included, must come out as they were before.
    ASSERT_TRUE(contact->setFullName(QString()).ok());
    ASSERT_TRUE(contact->setTitle(before.title).ok());
    ASSERT_TRUE(contact->setFirstName(before.first).ok());
    ASSERT_TRUE(contact->setMiddleName(before.middle).ok());
    ASSERT_TRUE(contact->setLastName(before.last).ok());
    ASSERT_TRUE(contact->setSuffix(before.suffix).ok());
    EXPECT_EQ(partsOf(*contact), before);
    ASSERT_TRUE(contact->Save().ok());
}

// A full name equal to the company name fills no name parts and files the contact by that name. A
// title set afterwards, before or after Save, must leave the full name unchanged.
TEST_F(NamesInStepTest, ACompanyStaysACompanyWhenItGetsItsSalutation)
{
    auto contact = newContact();
    ASSERT_TRUE(contact->setCompanyName(u"Ximian, Inc."_s).ok());
    ASSERT_TRUE(contact->setFullName(u"Ximian, Inc."_s).ok());
    EXPECT_EQ(partsOf(*contact), (Parts{{}, {}, {}, {}, {}, u"Ximian, Inc."_s, u"Ximian, Inc."_s}));
    ASSERT_TRUE(contact->setTitle(u"Company"_s).ok());
    EXPECT_EQ(contact->FullName().value(), u"Ximian, Inc."_s);
    ASSERT_TRUE(contact->Save().ok());
    // A second salutation, set after the contact was saved, must not change the full name either.
    ASSERT_TRUE(contact->setTitle(u"Firma"_s).ok());
    EXPECT_EQ(contact->FullName().value(), u"Ximian, Inc."_s);
}

TEST_F(NamesInStepTest, NewContactsAreFiledByNameUntilGivenAFileAsOfTheirOwn)
{
    const struct
    {
        FileAsOrder order;
        QString first, last, company, fileAs;
    } cases[] = {
        {FileAsOrder::LastFirst, u"Hans"_s, u"Müller"_s, u"ACME"_s, u"Müller, Hans"_s},
        {FileAsOrder::LastFirst, {}, {}, u"ACME"_s, u"ACME"_s},
        {FileAsOrder::LastFirst, {}, u"Müller"_s, {}, u"Müller"_s},
        {FileAsOrder::FirstLast, u"Hans"_s, u"Müller"_s, u"ACME"_s, u"Hans Müller"_s},
        {FileAsOrder::Company, u"Hans"_s, u"Müller"_s, u"ACME"_s, u"ACME"_s},
        {FileAsOrder::Company, u"Hans"_s, u"Müller"_s, {}, u"Müller, Hans"_s},
        {FileAsOrder::LastFirstCompany, u"Hans"_s, u"Müller"_s, u"ACME"_s,
         u"Müller, Hans\r\nACME"_s},
        {FileAsOrder::CompanyLastFirst, u"Hans"_s, u"Müller"_s, u"ACME"_s,
         u"ACME\r\nMüller, Hans"_s},
        {FileAsOrder::CompanyLastFirst, u"Hans"_s, u"Müller"_s, {}, u"Müller, Hans"_s},
    };
    // Each row saves its order to the profile and then makes a fresh contact, so no row inherits
    // another row's File as.
    for (const auto &row : cases) {
        SCOPED_TRACE(DefaultFileAs::nameOf(row.order).toStdString() + " " +
                     row.fileAs.toStdString());
        useFileAsOrder(row.order);
        auto contact = newContact();
        ASSERT_TRUE(contact->setFirstName(row.first).ok());
        ASSERT_TRUE(contact->setLastName(row.last).ok());
        ASSERT_TRUE(contact->setCompanyName(row.company).ok());
        // For example LastFirstCompany with Hans, Müller and ACME gives "Müller, Hans\r\nACME".
        // The Company order with no company falls back to "Müller, Hans".
        EXPECT_EQ(contact->FileAs().value(), row.fileAs);
    }

    useFileAsOrder(FileAsOrder::LastFirst);
    auto own = newContact();
    ASSERT_TRUE(own->setLastName(u"Müller"_s).ok());
    // File as is given before the first name is set, so the later first name must not replace it.
    ASSERT_TRUE(own->setFileAs(u"Kunde Müller"_s).ok());
    ASSERT_TRUE(own->setFirstName(u"Hans"_s).ok());
    EXPECT_EQ(own->FileAs().value(), u"Kunde Müller"_s);

    // Once filed, a contact keeps what it was filed as when its name changes.
    auto saved = newContact();
    // Once the contact is saved, a new first name recomposes the full name to "Klaus Müller" but
    // leaves File as at "Müller, Hans".
    ASSERT_TRUE(saved->setFullName(u"Hans Müller"_s).ok());
    ASSERT_TRUE(saved->Save().ok());
    ASSERT_TRUE(saved->setFirstName(u"Klaus"_s).ok());
    EXPECT_EQ(saved->FileAs().value(), u"Müller, Hans"_s);
    EXPECT_EQ(saved->FullName().value(), u"Klaus Müller"_s);
}

TEST_F(NamesInStepTest, TheFileAsOrderIsKeptInTheProfileAndAnUnknownOneIsReported)
{
    useFileAsOrder(FileAsOrder::CompanyLastFirst);
    reopen();
    // The order must come back unchanged after the profile is reopened from disk.
    EXPECT_EQ(mApplication->session()->profile().defaultFileAsOrder, FileAsOrder::CompanyLastFirst);
    auto contact = newContact();
    ASSERT_TRUE(contact->setCompanyName(u"ACME"_s).ok());
    ASSERT_TRUE(contact->setFullName(u"Hans Müller"_s).ok());
    EXPECT_EQ(contact->FileAs().value(), u"ACME\r\nMüller, Hans"_s);

    // The application is dropped before profile.json is edited by hand, and the profile is then
    // read with Profile::load straight from the directory rather than through a session.
    mApplication.reset();
    QFile file(QDir(profileDir()).filePath(u"profile.json"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray json = file.readAll();
    file.close();
    // Replaces the order as it was written to profile.json with a name that is no known order.
    json.replace("\"Company (Last, First)\"", "\"Nickname\"");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Checks that the whole edited text went back into the file before it is loaded.
    ASSERT_EQ(file.write(json), json.size());
    file.close();
    const auto loaded = Profile::load(profileDir());
    ASSERT_FALSE(loaded.ok());
    // The error must name both the key and the quoted bad value.
    EXPECT_TRUE(loaded.error().description.contains(u"defaultFileAsOrder"_s))
        << loaded.error().description.toStdString();
    EXPECT_TRUE(loaded.error().description.contains(u"\"Nickname\""_s));
}

} // namespace
