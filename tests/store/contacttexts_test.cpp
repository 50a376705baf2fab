// A contact's texts of a run, read in one call, are what each property of the same name
// reads: for a contact in memory, one read back lazily from the file, one changed after it
// was read, and one that is gone.
#include "storefixture.h"

#include <functional>

using namespace quillmend;
using namespace quillmend::host;
using namespace Qt::StringLiterals;

namespace {

class ContactTextsTest : public StoreFixture
{
protected:
    // The first contact of the default folder, read back from the file after a reopen.
    ContactItemPtr firstContactReopened()
    {
        reopen();
        return std::dynamic_pointer_cast<ContactItem>(
            itemsOf(defaultFolder(DefaultFolder::Contacts)).value(0));
    }
};

// The texts through the host's general path: one property at a time.
ContactTexts byProperty(const ContactItem &contact)
{
    return contact.ContactItem::texts();
}

void set(ContactItem &contact, const QString &name, const QString &value)
{
    ASSERT_TRUE(contact.setProperty(name, value).ok()) << name.toStdString();
}

TEST_F(ContactTextsTest, OneReadGivesWhatEachPropertyGives)
{
    const struct
    {
        const char *what;
        std::function<void(ContactItem &)> fill;
        QString subject;
    } cases[] = {
        {"every text, beyond ASCII",
         [](ContactItem &c) {
             for (const QString &name :
                  {u"Title"_s, u"MiddleName"_s, u"Suffix"_s, u"Email1Address"_s, u"Email2Address"_s,
                   u"Email3Address"_s, u"Email1DisplayName"_s, u"Email2DisplayName"_s,
                   u"Email3DisplayName"_s, u"Categories"_s})
                 set(c, name, name + u" Jürgen 🙂 ǅ"_s);
             set(c, u"FirstName"_s, u"Jürgen"_s);
             set(c, u"LastName"_s, u"Müller-Lüdenscheidt"_s);
             set(c, u"CompanyName"_s, u"Bäckerei & Co."_s);
             set(c, u"FileAs"_s, u"Müller\r\nBäckerei"_s);
             set(c, u"Subject"_s, u"Ein eigener Betreff"_s);
         },
         u"Ein eigener Betreff"_s},
        {"no subject: the full name",
         [](ContactItem &c) {
             set(c, u"FirstName"_s, u"Anna"_s);
             set(c, u"LastName"_s, u"Weber"_s);
             set(c, u"CompanyName"_s, u"ACME"_s);
         },
         u"Anna Weber"_s},
        {"a company only: its name",
         [](ContactItem &c) { set(c, u"CompanyName"_s, u"ACME GmbH"_s); }, u"ACME GmbH"_s},
        {"nothing", [](ContactItem &) {}, QString()},
    };
    createProfile();
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        const ContactItemPtr contact = newContact();
        row.fill(*contact);
        EXPECT_EQ(contact->texts(), byProperty(*contact)) << "in memory";
        EXPECT_EQ(contact->texts().Subject, row.subject);
        ASSERT_TRUE(contact->Save().ok());
    }

    reopen();
    const QList<ItemPtr> items = itemsOf(defaultFolder(DefaultFolder::Contacts));
    ASSERT_EQ(items.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const auto stored = std::dynamic_pointer_cast<ContactItem>(items[i]);
        ASSERT_TRUE(stored);
        // Taken as the file holds it, before any property was read.
        const ContactTexts texts = stored->texts();
        EXPECT_EQ(texts, byProperty(*stored)) << "read back";
        EXPECT_EQ(texts.Subject, cases[i].subject);
    }
}

TEST_F(ContactTextsTest, AChangeAfterTheReadAndASaveOfOtherPropertiesAreKept)
{
    createProfile();
    ContactItemPtr contact = newContact();
    set(*contact, u"FirstName"_s, u"Jürgen"_s);
    set(*contact, u"LastName"_s, u"Groß"_s);
    set(*contact, u"Email1Address"_s, u"jürgen@example.org"_s);
    ASSERT_TRUE(contact->Save().ok());

    // A save that changes only what lies beyond the columns writes them back as they were.
    contact = firstContactReopened();
    ASSERT_TRUE(contact);
    set(*contact, u"HomeAddressCity"_s, u"Köln"_s);
    ASSERT_TRUE(contact->Save().ok());
    contact = firstContactReopened();
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->texts().FirstName, u"Jürgen"_s);
    EXPECT_EQ(contact->texts().Email1Address, u"jürgen@example.org"_s);
    EXPECT_EQ(contact->texts().Subject, u"Jürgen Groß"_s);

    set(*contact, u"LastName"_s, u"Klein"_s);
    set(*contact, u"Categories"_s, u"Familie"_s);
    const ContactTexts changed = contact->texts();
    EXPECT_EQ(changed, byProperty(*contact));
    EXPECT_EQ(changed.LastName, u"Klein"_s);
    EXPECT_EQ(changed.FullName, u"Jürgen Klein"_s);
    EXPECT_EQ(changed.Categories, u"Familie"_s);
}

TEST_F(ContactTextsTest, AContactThatIsGoneReadsEmpty)
{
    createProfile();
    const ContactItemPtr contact = newContact();
    set(*contact, u"FirstName"_s, u"Anna"_s);
    ASSERT_TRUE(contact->Save().ok());
    ASSERT_TRUE(contact->Delete().ok());
    ASSERT_FALSE(contact->FirstName().ok());
    EXPECT_EQ(contact->texts(), ContactTexts());
    EXPECT_EQ(contact->texts(), byProperty(*contact));
}

} // namespace
