/*
 * Tests the vCard path of the store from end to end. VCardImporter reads files or folder trees
 * into contact folders. VCardExporter writes a folder's items back as files, or gives one card's
 * bytes. VCardReader turns raw bytes into cards, properties and problems without a store. Most
 * tests import, change or create contacts, export them and compare the bytes with the input: an
 * untouched card must come back byte for byte, and a changed one may differ only in the lines of
 * the properties it touches. VCardTest creates a profile before each test and shares one importer
 * and one exporter; VCardNamesTest adds helpers that write one card to a file and import it. Tests
 * that need the external sample folder skip when it is absent.
 */
#include "../support/testfiles.h"
#include "store/vcard/vcardreader.h"
#include "storefixture.h"

#include "store/folderlocator.h"
#include "store/vcardexporter.h"
#include "store/vcardimporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace quillmend;
using namespace quillmend::host;
using namespace quillmend::store;
using namespace Qt::StringLiterals;

namespace {

// Joins the test data folder, fixed at build time by QUILLMEND_TEST_DATA, and the file name with
// one slash; whether the file exists is not checked here.
QString fixture(const QString &name)
{
    return QStringLiteral(QUILLMEND_TEST_DATA) + u'/' + name;
}

QString samples()
{
    // The folder comes from a build-time macro; samplesPresent is what decides whether the tests
    // that read it run or skip.
    return QStringLiteral(QUILLMEND_VCARD_SAMPLES);
}

// The samples come from another project and are not part of the repository.
bool samplesPresent()
{
    return QDir(samples()).exists();
}

// Where two texts part, for a readable failure.
std::string firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    // Counts the bytes the two texts share from the start, stopping at the shorter length so that
    // at() never reads past either end.
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual.at(at) == expected.at(at))
        ++at;
    // Empty only when both texts have the same length and every byte matches, so callers compare
    // with std::string() to assert equality; a text that is a prefix of the other yields the
    // position where it ends.
    if (at == actual.size() && at == expected.size())
        return {};
    // Shows at most 60 bytes of each side from the first difference; mid() past the end of the
    // shorter text gives an empty string.
    return "at byte " + std::to_string(at) + ": got \"" + actual.mid(at, 60).toStdString() +
           "\" instead of \"" + expected.mid(at, 60).toStdString() + "\"";
}

QStringList linesOf(const QByteArray &bytes)
{
    // Splits only on CR LF, so a card ending in CR LF yields a last empty element, which is why
    // the expected lists below end with QString().
    return QString::fromUtf8(bytes).split(u"\r\n"_s);
}

class VCardTest : public StoreFixture
{
protected:
    // The base SetUp must run before createProfile, and the profile must exist before the tests
    // call freshFolder or the importer.
    void SetUp() override
    {
        StoreFixture::SetUp();
        createProfile();
    }

    // One importer and one exporter serve every test of this fixture and of VCardNamesTest; each
    // test works in folders of its own, so nothing carries over between them.
    VCardImporter mImporter{u", "_s};
    VCardExporter mExporter{u", "_s};
};

} // namespace

TEST_F(VCardTest, SampleFilesComeBackByteForByte)
{
    if (!samplesPresent())
        GTEST_SKIP() << "vCard samples absent: " << samples().toStdString();
    // Sorted by name, so the running number n, the folder "Sample n" and the file "outn.vcf"
    // follow the same fixed order.
    const QFileInfoList files =
        QDir(samples()).entryInfoList({u"*.vcf"_s}, QDir::Files, QDir::Name);
    // A sample folder that exists but holds no .vcf file fails the test rather than skipping it.
    ASSERT_FALSE(files.isEmpty()) << "no samples in " << samples().toStdString();
    int n = 0;
    for (const QFileInfo &file : files) {
        SCOPED_TRACE(file.fileName().toStdString());
        // ++n numbers from 1, pairing each sample's folder with the export file of the same
        // number.
        auto folder = freshFolder(u"Sample %1"_s.arg(++n));
        const VCardImportReport report = mImporter.importPath(file.filePath(), folder);
        EXPECT_GT(report.imported, 0);
        for (const VCardProblem &problem : report.problems) {
            // Its third line is a bare "FN" without a colon: skipped, and kept for export.
            const bool expected = file.fileName() == u"vcard4.vcf" && problem.line == 3 &&
                                  problem.isWarning() && problem.file == file.filePath();
            if (!expected)
                ADD_FAILURE() << problem.text().toStdString();
        }
        // vcard4.vcf must report exactly that one warning; together with the loop above, no other
        // problem may appear.
        if (file.fileName() == u"vcard4.vcf") {
            EXPECT_EQ(report.problems.size(), 1);
        }
        const QString out = mDir.filePath(u"out%1.vcf"_s.arg(n));
        const Result<int> written = mExporter.exportPath(folder, out);
        ASSERT_TRUE(written.ok()) << written.error().description.toStdString();
        // The exporter returns how many cards it wrote, and it must equal the number imported: no
        // card is lost on the way out.
        EXPECT_EQ(*written, report.imported);
        // The whole file is compared, the skipped FN line included, so a line that could not be
        // read still goes out where it stood.
        EXPECT_EQ(firstDifference(readAll(out), readAll(file.filePath())), std::string());
    }
}

TEST_F(VCardTest, VdirTreeRoundTripsWithItsFolders)
{
    if (!samplesPresent())
        GTEST_SKIP() << "vCard samples absent: " << samples().toStdString();
    // One book with a subfolder, each card in a file of its own, as vdir tools keep them.
    const QString tree = mDir.filePath(u"tree"_s);
    // mkpath creates "Friends" and its subfolder in one call.
    ASSERT_TRUE(QDir().mkpath(tree + u"/Friends/Backup 2009"_s));
    const QStringList names = {u"vcard1.vcf"_s, u"vcard2.vcf"_s, u"vcard5.vcf"_s,
                               u"testfullvcard.vcf"_s, u"vcardwithitemasapplesupport.vcf"_s};
    for (int i = 0; i < names.size(); ++i) {
        // The first three files go into Friends and the last two into "Backup 2009"; the
        // comparison below uses the same i < 3 split.
        const QString target = i < 3 ? tree + u"/Friends/"_s + names.at(i)
                                     : tree + u"/Friends/Backup 2009/"_s + names.at(i);
        ASSERT_TRUE(QFile::copy(samples() + u'/' + names.at(i), target));
    }
    auto book = freshFolder(u"Books"_s);
    // Importing a directory rebuilds its subfolders below the target folder.
    const VCardImportReport report = mImporter.importPath(tree, book);
    EXPECT_EQ(report.imported, names.size());
    EXPECT_TRUE(report.problems.isEmpty());
    // The tree's folders appear below Books; the count of 2 matches the two files copied into
    // "Backup 2009".
    auto backup =
        FolderLocator::find(*session(), u"Personal Folders/Contacts/Books/Friends/Backup 2009"_s);
    ASSERT_TRUE(backup.ok()) << backup.error().description.toStdString();
    EXPECT_EQ((*backup)->Items().value()->Count().value(), 2);

    const QString out = mDir.filePath(u"out"_s);
    // Exporting to a directory writes the files back under the same relative paths and returns the
    // count of all five cards.
    ASSERT_EQ(mExporter.exportPath(book, out).value(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        const QString relative = i < 3 ? u"/Friends/"_s : u"/Friends/Backup 2009/"_s;
        EXPECT_EQ(firstDifference(readAll(out + relative + names.at(i)),
                                  readAll(tree + relative + names.at(i))),
                  std::string())
            << names.at(i).toStdString();
    }
    // A second export into the same directory must fail, because its files already exist.
    EXPECT_FALSE(mExporter.exportPath(book, out).ok()); // nothing is overwritten
}

TEST_F(VCardTest, ChangedCardDiffersOnlyInTheChangedProperties)
{
    auto folder = freshFolder(u"Change"_s);
    ASSERT_EQ(mImporter.importPath(fixture(u"changeable.vcf"_s), folder).imported, 1);
    // After importing one card, Item(1) is that card's contact; the cast yields null for any other
    // kind of item.
    auto contact = std::dynamic_pointer_cast<ContactItem>(folder->Items().value()->Item(1).value());
    ASSERT_TRUE(contact);
    // These checks pin how the fixture's properties map to contact fields before anything is
    // changed.
    EXPECT_EQ(contact->LastName().value(), u"Müller"_s);
    EXPECT_EQ(contact->Title().value(), u"Herr"_s);
    EXPECT_EQ(contact->CompanyName().value(), u"ACME"_s);
    EXPECT_EQ(contact->property(u"Department"_s).value().toString(), u"Sales"_s);
    EXPECT_EQ(contact->Email2Address().value(), u"hm@example.com"_s);
    EXPECT_EQ(contact->HomeAddressCity().value(), u"Köln"_s);
    EXPECT_EQ(contact->Categories().value(), u"Family, Friends"_s);
    EXPECT_EQ(contact->Birthday().value().date(), QDate(1970, 5, 17));
    EXPECT_TRUE(
        contact->property(u"Body"_s).value().toString().startsWith(u"First line\r\nsecond"_s));

    // A changed first name rewrites both N and FN; a second e-mail and a display name the file
    // never had are also set.
    ASSERT_TRUE(contact->setFirstName(u"Klaus"_s).ok());
    ASSERT_TRUE(contact->setEmail2Address(u"klaus@example.com"_s).ok());
    ASSERT_TRUE(
        contact->setProperty(u"Email1DisplayName"_s, u"Klaus Müller (hans@example.org)"_s).ok());
    ASSERT_TRUE(contact->Save().ok());

    // The expected lines are the fixture's own lines with only the touched ones changed; indices
    // start at 0, so 3 is N, 4 is FN and 7 is the EMAIL line that holds the second address.
    const QStringList before = linesOf(readAll(fixture(u"changeable.vcf"_s)));
    const QStringList after = linesOf(mExporter.cardOf(contact));
    QStringList expected = before;
    expected[3] = u"N:Müller;Klaus;;Herr;"_s;
    // FN is composed anew from title, first and last name, so the title comes back in front.
    expected[4] = u"FN:Herr Klaus Müller"_s;
    expected[7] = u"EMAIL;TYPE=INTERNET:klaus@example.com"_s;
    // The new display name has no vCard property of its own and goes out as an X- line inserted at
    // index 15, moving every later line down by one.
    expected.insert(15, u"X-QUILLMEND-EMAIL1-DISPLAYNAME:Klaus Müller (hans@example.org)"_s);
    // The whole card is compared line by line, so any reordering or any change to an untouched
    // line fails the test.
    EXPECT_EQ(after, expected);
}

TEST_F(VCardTest, ClearedFieldsDropTheirLines)
{
    auto folder = freshFolder(u"Clear"_s);
    ASSERT_EQ(mImporter.importPath(fixture(u"changeable.vcf"_s), folder).imported, 1);
    auto contact = std::dynamic_pointer_cast<ContactItem>(folder->Items().value()->Item(1).value());
    // A null QString through setProperty and noDate() through setBirthday both count as cleared,
    // and a cleared field loses its line entirely.
    ASSERT_TRUE(contact->setProperty(u"Categories"_s, QString()).ok());
    ASSERT_TRUE(contact->setBirthday(noDate()).ok());
    ASSERT_TRUE(contact->Save().ok());
    const QString card = QString::fromUtf8(mExporter.cardOf(contact));
    EXPECT_FALSE(card.contains(u"CATEGORIES"_s));
    EXPECT_FALSE(card.contains(u"BDAY"_s));
    // An unknown property with a quoted parameter and an escaped comma must survive the rewrite
    // unchanged, CR LF included.
    EXPECT_TRUE(card.contains(u"X-UNKNOWN;X-PARAM=\"a,b\":keep this\\, exactly\r\n"_s));
}

TEST_F(VCardTest, UnreadableLinesAreSkippedAndKeptWhileCardsWithoutEndAreLeftOut)
{
    auto folder = freshFolder(u"Bad"_s);
    const QString path = fixture(u"malformed.vcf"_s);
    const VCardImportReport report = mImporter.importPath(path, folder);
    // Four cards are imported despite the problems; the card without END:VCARD is left out.
    EXPECT_EQ(report.imported, 4);
    const struct
    {
        int line;
        bool warning;
        QString message;
    } expected[] = {
        {9, true, u"a line without a property name and a colon; the line is skipped"_s},
        {13, true, u"the text is not UTF-8"_s},
        {20, false, u"the card has no END:VCARD"_s},
    };
    // The report lists the problems in file order, and their count and order are both checked.
    ASSERT_EQ(report.problems.size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const VCardProblem &problem = report.problems.at(qsizetype(i));
        EXPECT_EQ(problem.file, path);
        EXPECT_EQ(problem.line, expected[i].line);
        EXPECT_EQ(problem.isWarning(), expected[i].warning);
        // Only the start of each message is fixed, so a message may carry more detail after it.
        EXPECT_TRUE(problem.message.startsWith(expected[i].message))
            << problem.text().toStdString();
    }
    // The third problem is not a warning, and the report counts it as an error.
    EXPECT_TRUE(report.hasErrors());

    QStringList lastNames;
    for (const ItemPtr &item : itemsOf(folder))
        lastNames.append(item->property(u"LastName"_s).value().toString());
    // The card without N gets its name from FN; the one whose FN cannot be read has none.
    EXPECT_EQ(lastNames, (QStringList{u"One"_s, u"Colon"_s, QString(), u"Jürgen"_s}));

    // The skipped lines go back out as they came, in their cards.
    const QString out = mDir.filePath(u"bad.vcf"_s);
    ASSERT_EQ(mExporter.exportPath(folder, out).value(), 4);
    const QByteArray original = readAll(path);
    const QByteArray exported = readAll(out);
    // The line without a colon goes back out inside its card, just before END:VCARD.
    EXPECT_TRUE(exported.contains("FN:No Colon\r\nthis line has none\r\nEND:VCARD\r\n"));
    // Everything the export writes before the version 2.1 card must be the start of the original
    // file byte for byte.
    EXPECT_TRUE(original.startsWith(exported.left(exported.indexOf("BEGIN:VCARD\r\nVERSION:2.1"))));
}

TEST_F(VCardTest, NewContactsAndListsGoOutAsCardsThatComeBackTheSame)
{
    auto source = freshFolder(u"New"_s);
    auto contact = std::dynamic_pointer_cast<ContactItem>(source->Items().value()->Add().value());
    ASSERT_TRUE(contact->setFirstName(u"Jody"_s).ok());
    // A semicolon in the last name and CR LF in File as make the export escape them, and the
    // import must undo that.
    ASSERT_TRUE(contact->setLastName(u"Miller; Jr"_s).ok());
    ASSERT_TRUE(contact->setFileAs(u"Miller, Jody\r\nACME"_s).ok());
    ASSERT_TRUE(contact->setProperty(u"BusinessAddressCity"_s, u"Springfield"_s).ok());
    ASSERT_TRUE(contact->setProperty(u"MobileTelephoneNumber"_s, u"+1 555 0100"_s).ok());
    ASSERT_TRUE(contact->setAnniversary(QDateTime(QDate(2001, 6, 2), QTime(0, 0))).ok());
    // Gender is set as the integer 1.
    ASSERT_TRUE(contact->setProperty(u"Gender"_s, 1).ok());
    ASSERT_TRUE(contact->Save().ok());
    // A distribution list is added with the type argument; it must go out and come back as a
    // second card.
    auto list = source->Items().value()->Add(ItemType::DistributionList).value();
    ASSERT_TRUE(list->setSubject(u"Team"_s).ok());
    ASSERT_TRUE(list->Save().ok());

    const QString out = mDir.filePath(u"new"_s);
    // Exporting to a directory path writes one file per item, two here.
    ASSERT_EQ(mExporter.exportPath(source, out).value(), 2);
    auto target = freshFolder(u"Again"_s);
    ASSERT_EQ(mImporter.importPath(out, target).imported, 2);
    // The files are named after entry IDs, so they come back in no particular order.
    ItemPtr contactAgain;
    ItemPtr listAgain;
    for (const ItemPtr &item : itemsOf(target))
        (item->Class() == ItemClass::DistributionList ? listAgain : contactAgain) = item;
    ASSERT_TRUE(contactAgain && listAgain);
    // fieldValues compares the full field maps, so every field set above must survive the round
    // trip.
    EXPECT_EQ(VCardImporter::fieldValues(*contactAgain), VCardImporter::fieldValues(*contact));
    EXPECT_EQ(listAgain->Subject().value(), u"Team"_s);
}

TEST(VCardReaderTest, ACardKeepsOnlyTheBlankLinesRightAfterIt)
{
    // Found by fuzzing: a blank line after stray text was taken into the card before it,
    // so that the card no longer read as the bytes it came from.
    const QByteArray data = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nEND:VCARD\r\n\r\n"
                            "stray text\r\n\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:B\r\nEND:VCARD\r\n";
    // The reader works on bytes alone and needs no store, so this test needs no fixture.
    const auto outcome = quillmend::store::VCardReader::read(data, QStringLiteral("f.vcf"));
    ASSERT_EQ(outcome.cards.size(), 2);
    // The first card's raw bytes keep the blank line right after its END:VCARD, but neither the
    // stray text nor the blank line that follows it.
    EXPECT_EQ(outcome.cards[0].raw,
              QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nEND:VCARD\r\n\r\n"));
    ASSERT_EQ(outcome.problems.size(), 1);
    EXPECT_EQ(outcome.problems[0].line, 6);
    // Every card's raw bytes must be one unbroken slice of the input.
    for (const auto &card : outcome.cards)
        EXPECT_TRUE(data.contains(card.raw));
}

TEST(VCardReaderTest, QuotedPrintableLineBreaksReadAsTheLineBreaksOfAnEscapedText)
{
    // Found by fuzzing: a lone CR or LF that quoted-printable carried in came back as CR LF
    // after the next export and import, so the text read was not the text kept.
    const struct
    {
        const char *encoded;
        QString text;
    } cases[] = {
        {"a=0Db", u"a\r\nb"_s},        {"a=0Ab", u"a\r\nb"_s},   {"a=0D=0Ab", u"a\r\nb"_s},
        {"a=0A=0Db", u"a\r\n\r\nb"_s}, {"a\\=0Db", u"a\r\nb"_s}, {"ab", u"ab"_s},
    };
    for (const auto &c : cases) {
        const QByteArray data = QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-"
                                           "PRINTABLE:") +
                                c.encoded + "\r\nEND:VCARD\r\n";
        const auto outcome = quillmend::store::VCardReader::read(data, QStringLiteral("qp.vcf"));
        ASSERT_EQ(outcome.cards.size(), 1) << c.encoded;
        const auto &properties = outcome.cards[0].properties;
        const auto note = std::find_if(properties.cbegin(), properties.cend(),
                                       [](const auto &p) { return p.name == u"NOTE"_s; });
        ASSERT_NE(note, properties.cend()) << c.encoded;
        // The decoded value still holds vCard escapes, and vcardUnescape turns it into the text.
        const QString text = quillmend::store::vcardUnescape(note->value);
        EXPECT_EQ(text, c.text) << c.encoded;
        // Escaping the text and unescaping it again must give the same text, so the text read
        // equals the text that a later export keeps.
        EXPECT_EQ(quillmend::store::vcardUnescape(quillmend::store::vcardEscape(text)), text)
            << c.encoded;
    }
}

TEST(VCardReaderTest, FoldsAlwaysJoinAndSoftLineBreaksOnlyInQuotedPrintableValues)
{
    // Each card's lines after VERSION, and the property names and values read from them.
    const struct
    {
        const char *name;
        QByteArray lines;
        QStringList properties; // "NAME=value"
    } cases[] = {
        {"folds of a plain value", "NOTE:abc\r\n def\r\n\tghi\r\n", {u"NOTE=abcdefghi"_s}},
        {"a plain value ending in =", "NOTE:a=\r\nFN:x\r\n", {u"NOTE=a="_s, u"FN=x"_s}},
        {"a soft line break",
         "NOTE;ENCODING=QUOTED-PRINTABLE:a=\r\nb=3Dc\r\nFN:x\r\n",
         {u"NOTE=ab=c"_s, u"FN=x"_s}},
        {"soft line breaks in a row",
         "NOTE;ENCODING=quoted-printable:a=\r\n=\r\nb\r\n",
         {u"NOTE=ab"_s}},
        {"the bare type of version 2.1", "NOTE;QUOTED-PRINTABLE:a=\r\nb\r\n", {u"NOTE=ab"_s}},
        {"a fold before the colon",
         "NOTE;ENCODING=QUOTED-\r\n PRINTABLE:a=\r\nb\r\n",
         {u"NOTE=ab"_s}},
        {"a colon in a quoted parameter",
         "NOTE;X-A=\"x:y\";ENCODING=QUOTED-PRINTABLE:a=\r\nb\r\n",
         {u"NOTE=ab"_s}},
        // The words alone do not make a value quoted-printable: it is not decoded as one, so
        // that its "=" at the end is its own and the next line a property of its own.
        {"the words in another parameter",
         "NOTE;X-WAS=QUOTED-PRINTABLE:price=\r\nFN:x\r\n",
         {u"NOTE=price="_s, u"FN=x"_s}},
        {"the words in a name",
         "X-QUOTED-PRINTABLE-NOTE:a=\r\nFN:x\r\n",
         {u"X-QUOTED-PRINTABLE-NOTE=a="_s, u"FN=x"_s}},
        // Without a colon outside quotes the line has no value, and nothing to go on with.
        {"a quote never closed", "NOTE;X=\"a:b=\r\n c=\r\nFN:x\r\n", {u"="_s, u"FN=x"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is wrapped in a version 2.1 card, so the bare QUOTED-PRINTABLE type is valid.
        const QByteArray data = "BEGIN:VCARD\r\nVERSION:2.1\r\n" + c.lines + "END:VCARD\r\n";
        const auto outcome = quillmend::store::VCardReader::read(data, u"fold.vcf"_s);
        ASSERT_EQ(outcome.cards.size(), 1);
        QStringList read;
        QByteArray raw;
        for (const auto &property : outcome.cards[0].properties) {
            // Joining every property's raw bytes must give back the input exactly, VERSION line
            // included, so no physical line is lost or moved to another property.
            raw += property.raw;
            // VERSION is left out of the compared names but kept in the raw bytes.
            if (!property.is(u"VERSION"))
                read << property.name + u'=' + property.value;
        }
        // In the unclosed-quote case the line reads with an empty name and an empty value, which
        // gives "=".
        EXPECT_EQ(read, c.properties);
        // Every physical line stays with the property it belongs to.
        EXPECT_EQ(raw, "VERSION:2.1\r\n" + c.lines);
    }
}

namespace {

class VCardNamesTest : public VCardTest
{
protected:
    // One card in a file of its own; its bytes as written.
    QString cardFile(const QString &name, const QByteArray &bytes)
    {
        // The path is returned even when writing fails; the EXPECT only records the failure.
        const QString path = mDir.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes)) << path.toStdString();
        return path;
    }

    ContactItemPtr importOne(const QString &path, const FolderPtr &folder)
    {
        const VCardImportReport report = mImporter.importPath(path, folder);
        // The card may be new or may replace a contact with the same UID, so exactly one of the
        // two counts must be 1.
        EXPECT_EQ(report.imported + report.updated, 1);
        for (const VCardProblem &problem : report.problems)
            ADD_FAILURE() << problem.text().toStdString();
        QList<ItemPtr> items = itemsOf(folder);
        // The last item is taken as the one just imported; the result is null when the folder is
        // empty or that item is not a contact.
        return items.isEmpty() ? nullptr : std::dynamic_pointer_cast<ContactItem>(items.last());
    }
};

} // namespace

TEST_F(VCardNamesTest, CardsWithoutNGetTheirPartsFromFnAndCompaniesStayCompanies)
{
    const QByteArray person = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:p1\r\nFN:Frank Dawson\r\n"
                              "ORG:Lotus Development Corporation\r\nEND:VCARD\r\n";
    const QByteArray company = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:c1\r\nN:;;;;\r\n"
                               "FN:Ximian\\, Inc.\r\nORG:Ximian\\, Inc.\r\nEND:VCARD\r\n";
    // A department of a company: N is there, and empty.
    const QByteArray department = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:Globex Support\r\n"
                                  "ORG:Globex Corporation;Support\r\nEND:VCARD\r\n";
    auto folder = freshFolder(u"Names"_s);
    auto frank = importOne(cardFile(u"person.vcf"_s, person), folder);
    auto ximian = importOne(cardFile(u"company.vcf"_s, company), folder);
    auto globex = importOne(cardFile(u"department.vcf"_s, department), folder);
    ASSERT_TRUE(frank && ximian && globex);
    // With N present and empty, no name parts are made up; File as comes from the first ORG
    // component.
    EXPECT_EQ(globex->FirstName().value(), QString());
    EXPECT_EQ(globex->LastName().value(), QString());
    EXPECT_EQ(globex->FullName().value(), u"Globex Support"_s);
    EXPECT_EQ(globex->FileAs().value(), u"Globex Corporation"_s);
    EXPECT_EQ(mExporter.cardOf(globex), department);
    // Without N, the parts come from splitting FN, and File as is "last, first".
    EXPECT_EQ(frank->FirstName().value(), u"Frank"_s);
    EXPECT_EQ(frank->LastName().value(), u"Dawson"_s);
    EXPECT_EQ(frank->FileAs().value(), u"Dawson, Frank"_s);
    // With N present and empty and a company in ORG, the full name from FN, unescaped, is used for
    // File as.
    EXPECT_EQ(ximian->LastName().value(), QString());
    EXPECT_EQ(ximian->FullName().value(), u"Ximian, Inc."_s);
    EXPECT_EQ(ximian->FileAs().value(), u"Ximian, Inc."_s);
    // Nothing changed, so the cards go out as they came, File as and parts notwithstanding.
    EXPECT_EQ(mExporter.cardOf(frank), person);
    EXPECT_EQ(mExporter.cardOf(ximian), company);

    // A salutation is added to each, as the salutation step does.
    ASSERT_TRUE(frank->setTitle(u"Mr."_s).ok());
    ASSERT_TRUE(frank->Save().ok());
    ASSERT_TRUE(ximian->setTitle(u"Company"_s).ok());
    ASSERT_TRUE(ximian->Save().ok());
    // Setting a title adds an N line after ORG to a card that had none, and puts the title in
    // front of the name in FN.
    EXPECT_EQ(linesOf(mExporter.cardOf(frank)),
              (QStringList{u"BEGIN:VCARD"_s, u"VERSION:3.0"_s, u"UID:p1"_s,
                           u"FN:Mr. Frank Dawson"_s, u"ORG:Lotus Development Corporation"_s,
                           u"N:Dawson;Frank;;Mr.;"_s, u"END:VCARD"_s, QString()}));
    // A card that already had N has it rewritten in place, with the title as its fourth component.
    EXPECT_EQ(
        linesOf(mExporter.cardOf(ximian)),
        (QStringList{u"BEGIN:VCARD"_s, u"VERSION:3.0"_s, u"UID:c1"_s, u"N:;;;Company;"_s,
                     u"FN:Ximian\\, Inc."_s, u"ORG:Ximian\\, Inc."_s, u"END:VCARD"_s, QString()}));
}

TEST_F(VCardNamesTest, RewrittenPropertiesOfVersion21CardsStayVersion21)
{
    // One card that uses quoted-printable, one that does not.
    const QByteArray encoded =
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Muller;Hans;;;\r\nFN:Hans Muller\r\n"
        "TITLE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=46=61=63=68=61=72=7A=74\r\nEND:VCARD\r\n";
    const QByteArray plain = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Weber;Anna;;;\r\nFN:Anna Weber\r\n"
                             "TEL;WORK;VOICE:+49 30 1234\r\nEND:VCARD\r\n";
    auto folder = freshFolder(u"Old"_s);
    auto hans = importOne(cardFile(u"encoded.vcf"_s, encoded), folder);
    auto anna = importOne(cardFile(u"plain.vcf"_s, plain), folder);
    ASSERT_TRUE(hans && anna);
    // The quoted-printable TITLE is decoded on import.
    EXPECT_EQ(hans->JobTitle().value(), u"Facharzt"_s);

    const QString longTitle = u"Fachärztin für Allgemeinmedizin und Ärztliche Qualitätssicherung, "
                              u"Überweisungen nur nach Rücksprache"_s;
    // Non-ASCII text in N, a long title and a note with a line break all force the rewritten lines
    // to be encoded for version 2.1.
    ASSERT_TRUE(hans->setLastName(u"Müller"_s).ok());
    ASSERT_TRUE(hans->setJobTitle(longTitle).ok());
    ASSERT_TRUE(hans->setProperty(u"Body"_s, u"Erste Zeile\r\nzweite; Zeile"_s).ok());
    ASSERT_TRUE(hans->Save().ok());
    ASSERT_TRUE(anna->setFirstName(u"Anné"_s).ok());
    ASSERT_TRUE(anna->Save().ok());

    const QByteArray hansOut = mExporter.cardOf(hans);
    const QByteArray annaOut = mExporter.cardOf(anna);
    // Because this card already used quoted-printable, rewritten non-ASCII values are written with
    // CHARSET and that encoding.
    EXPECT_TRUE(
        hansOut.contains("N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;Hans;;;\r\n"))
        << hansOut.toStdString();
    EXPECT_TRUE(hansOut.contains("TITLE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Fach=C3=A4rztin"))
        << hansOut.toStdString();
    // A line break needs the encoding even in ASCII text; 2.1 escapes no comma.
    EXPECT_TRUE(hansOut.contains("NOTE;ENCODING=QUOTED-PRINTABLE:Erste Zeile=0D=0Azweite\\; Zeile"))
        << hansOut.toStdString();
    // A card that never used the encoding names its character set only.
    EXPECT_TRUE(annaOut.contains("N;CHARSET=UTF-8:Weber;Anné;;;\r\n")) << annaOut.toStdString();
    EXPECT_TRUE(annaOut.contains("FN;CHARSET=UTF-8:Anné Weber\r\n")) << annaOut.toStdString();

    for (const QByteArray &card : {hansOut, annaOut}) {
        // Lines are split on LF only, so each still ends in its CR, hence the limit of 76.
        for (const QByteArray &line : card.split('\n'))
            EXPECT_LE(line.size(), 76) << line.toStdString(); // 75 octets and the CR
        // What went out reads back as what the contact holds.
        const VCardReader::Outcome again = VCardReader::read(card, u"again.vcf"_s);
        // Reading the output again must give no problems and one card that still says version 2.1.
        EXPECT_TRUE(again.problems.isEmpty());
        ASSERT_EQ(again.cards.size(), 1);
        EXPECT_EQ(again.cards.first().version, u"2.1"_s);
    }
    auto copies = freshFolder(u"Copies"_s);
    auto hansAgain = importOne(cardFile(u"hans-again.vcf"_s, hansOut), copies);
    ASSERT_TRUE(hansAgain);
    // Filed anew as a new contact; everything else comes back as it went out.
    QVariantMap wanted = VCardImporter::fieldValues(*hans);
    QVariantMap got = VCardImporter::fieldValues(*hansAgain);
    EXPECT_EQ(got.take(u"FileAs"_s).toString(), u"Müller, Hans"_s);
    wanted.remove(u"FileAs"_s);
    EXPECT_EQ(got, wanted);
}

TEST_F(VCardNamesTest, LongLinesFoldAt75OctetsWithoutSplittingACharacter)
{
    const struct
    {
        const char *name;
        QString unit; // repeated to a long value
    } cases[] = {
        {"ascii", u"abcdefghij"_s},
        {"two-octet letters", u"äöüß"_s},
        {"three-octet letters", u"€漢字"_s},
        {"four-octet letters", u"x😀"_s},
        {"mixed", u"a€😀ü "_s},
    };
    auto folder = freshFolder(u"Long"_s);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        for (int offset = 0; offset < 4; ++offset) {
            // Zero to three leading dashes shift where multi-octet characters meet the 75-octet
            // limit; 40 repeats make the value long enough to fold several times.
            const QString value = QString(offset, u'-') + row.unit.repeated(40);
            auto contact = newContact(folder);
            ASSERT_TRUE(contact->setProperty(u"Body"_s, value).ok());
            ASSERT_TRUE(contact->Save().ok());
            const QByteArray card = mExporter.cardOf(contact);
            for (const QByteArray &line : card.split('\n')) {
                // The CR is cut before measuring, so the limit of 75 applies to the content alone.
                const QByteArray content = line.endsWith('\r') ? line.chopped(1) : line;
                EXPECT_LE(content.size(), 75);
                // Each physical line is whole UTF-8 on its own.
                EXPECT_EQ(QString::fromUtf8(content).toUtf8(), content);
            }
            const VCardReader::Outcome again = VCardReader::read(card, u"long.vcf"_s);
            ASSERT_EQ(again.cards.size(), 1);
            const int note = again.cards.first().indexOf(u"NOTE");
            ASSERT_GE(note, 0);
            // Unfolding and unescaping the NOTE must give back the exact value, dashes included.
            EXPECT_EQ(vcardUnescape(again.cards.first().properties.at(note).value), value);
        }
    }
}

TEST_F(VCardNamesTest, ACardWhoseUidIsThereUpdatesItsContactOrIsSkipped)
{
    const QByteArray first = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:same-1\r\nN:Weber;Anna;;;\r\n"
                             "FN:Anna Weber\r\nTEL;TYPE=WORK:+49 30 1\r\nEND:VCARD\r\n";
    const QByteArray second = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:same-1\r\nN:Weber;Anna;;;\r\n"
                              "FN:Anna Weber\r\nEMAIL:anna@example.org\r\nEND:VCARD\r\n";
    auto folder = freshFolder(u"Twice"_s);
    auto anna = importOne(cardFile(u"first.vcf"_s, first), folder);
    ASSERT_TRUE(anna);
    const QString id = anna->EntryID().value();

    // This importer skips a card whose UID is already present; mImporter instead updates such a
    // contact, as the rest of the test shows.
    VCardImporter skipping{u", "_s, ExistingCard::Skip};
    const VCardImportReport skipped =
        skipping.importPath(cardFile(u"second.vcf"_s, second), folder);
    EXPECT_EQ(skipped.skipped, 1);
    EXPECT_EQ(skipped.imported + skipped.updated, 0);
    EXPECT_TRUE(skipped.problems.isEmpty());
    ASSERT_EQ(itemsOf(folder).size(), 1);
    // The skipped card leaves the contact as it was, so the export still gives the first card.
    EXPECT_EQ(mExporter.cardOf(itemsOf(folder).first()), first);

    // Updated in place, also after the store was opened again: the card replaces the contact.
    reopen();
    // After reopen the old folder object is not used; the folder is fetched again by its entry ID
    // from the new session.
    const FolderPtr again = session()->GetFolderFromID(folder->EntryID().value()).value();
    const VCardImportReport updated = mImporter.importPath(mDir.filePath(u"second.vcf"_s), again);
    EXPECT_EQ(updated.updated, 1);
    EXPECT_EQ(updated.imported, 0);
    const QList<ItemPtr> items = itemsOf(again);
    ASSERT_EQ(items.size(), 1);
    auto now = std::dynamic_pointer_cast<ContactItem>(items.first());
    // The same entry ID shows the contact was updated in place, not deleted and added again.
    EXPECT_EQ(now->EntryID().value(), id);
    EXPECT_EQ(now->Email1Address().value(), u"anna@example.org"_s);
    // The telephone number from the first card is gone, so an update replaces the contact's fields
    // instead of merging them.
    EXPECT_EQ(now->property(u"BusinessTelephoneNumber"_s).value().toString(), QString());
    EXPECT_EQ(now->FileAs().value(), u"Weber, Anna"_s);
    // After the update the contact exports exactly as the second card.
    EXPECT_EQ(mExporter.cardOf(now), second);

    // Once the contact is deleted, the same importer brings the card in anew.
    ASSERT_TRUE(now->Delete().ok());
    const VCardImportReport anew = mImporter.importPath(mDir.filePath(u"second.vcf"_s), again);
    EXPECT_EQ(anew.imported, 1);
    EXPECT_EQ(anew.updated, 0);
    EXPECT_EQ(itemsOf(again).size(), 1);
}

TEST_F(VCardNamesTest, CardsGoOnlyIntoFoldersThatHoldContacts)
{
    const QString path =
        cardFile(u"one.vcf"_s, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A B\r\nEND:VCARD\r\n");
    // Neither a calendar folder nor the deleted items folder accepts contacts; each import reports
    // one problem and adds nothing.
    for (const DefaultFolder kind : {DefaultFolder::Calendar, DefaultFolder::DeletedItems}) {
        const FolderPtr folder = defaultFolder(kind);
        const VCardImportReport report = mImporter.importPath(path, folder);
        EXPECT_EQ(report.imported, 0);
        ASSERT_EQ(report.problems.size(), 1);
        EXPECT_TRUE(report.problems.first().message.contains(u"holds no contacts"_s));
        EXPECT_TRUE(itemsOf(folder).isEmpty());
    }
}
