#include "store/vcardreader.h"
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

QByteArray readAll(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QString fixture(const QString &name)
{
    return QStringLiteral(QUILLMEND_TEST_DATA) + u'/' + name;
}

QString samples()
{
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
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual.at(at) == expected.at(at))
        ++at;
    if (at == actual.size() && at == expected.size())
        return {};
    return "at byte " + std::to_string(at) + ": got \"" + actual.mid(at, 60).toStdString() +
           "\" instead of \"" + expected.mid(at, 60).toStdString() + "\"";
}

QStringList linesOf(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).split(u"\r\n"_s);
}

class VCardTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        createProfile();
    }

    VCardImporter mImporter{u", "_s};
    VCardExporter mExporter{u", "_s};
};

} // namespace

TEST_F(VCardTest, SampleFilesComeBackByteForByte)
{
    if (!samplesPresent())
        GTEST_SKIP() << "vCard samples absent: " << samples().toStdString();
    const QFileInfoList files =
        QDir(samples()).entryInfoList({u"*.vcf"_s}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << "no samples in " << samples().toStdString();
    int n = 0;
    for (const QFileInfo &file : files) {
        SCOPED_TRACE(file.fileName().toStdString());
        auto folder = freshFolder(u"Sample %1"_s.arg(++n));
        const VCardImportReport report = mImporter.importPath(file.filePath(), folder);
        if (file.fileName() == u"vcard4.vcf") {
            // Its third line is a bare "FN" without a colon: the card is malformed.
            EXPECT_EQ(report.imported, 0);
            ASSERT_EQ(report.problems.size(), 1);
            EXPECT_EQ(report.problems.first().line, 3);
            EXPECT_EQ(report.problems.first().file, file.filePath());
            continue;
        }
        EXPECT_GT(report.imported, 0);
        for (const VCardProblem &problem : report.problems)
            ADD_FAILURE() << problem.text().toStdString();
        const QString out = mDir.filePath(u"out%1.vcf"_s.arg(n));
        const Result<int> written = mExporter.exportPath(folder, out);
        ASSERT_TRUE(written.ok()) << written.error().description.toStdString();
        EXPECT_EQ(*written, report.imported);
        EXPECT_EQ(firstDifference(readAll(out), readAll(file.filePath())), std::string());
    }
}

TEST_F(VCardTest, VdirTreeRoundTripsWithItsFolders)
{
    if (!samplesPresent())
        GTEST_SKIP() << "vCard samples absent: " << samples().toStdString();
    // One book with a subfolder, each card in a file of its own, as vdir tools keep them.
    const QString tree = mDir.filePath(u"tree"_s);
    ASSERT_TRUE(QDir().mkpath(tree + u"/Friends/Backup 2009"_s));
    const QStringList names = {u"vcard1.vcf"_s, u"vcard2.vcf"_s, u"vcard5.vcf"_s,
                               u"testfullvcard.vcf"_s, u"vcardwithitemasapplesupport.vcf"_s};
    for (int i = 0; i < names.size(); ++i) {
        const QString target = i < 3 ? tree + u"/Friends/"_s + names.at(i)
                                     : tree + u"/Friends/Backup 2009/"_s + names.at(i);
        ASSERT_TRUE(QFile::copy(samples() + u'/' + names.at(i), target));
    }
    auto book = freshFolder(u"Books"_s);
    const VCardImportReport report = mImporter.importPath(tree, book);
    EXPECT_EQ(report.imported, names.size());
    EXPECT_TRUE(report.problems.isEmpty());
    auto backup =
        FolderLocator::find(*session(), u"Personal Folders/Contacts/Books/Friends/Backup 2009"_s);
    ASSERT_TRUE(backup.ok()) << backup.error().description.toStdString();
    EXPECT_EQ((*backup)->Items().value()->Count().value(), 2);

    const QString out = mDir.filePath(u"out"_s);
    ASSERT_EQ(mExporter.exportPath(book, out).value(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        const QString relative = i < 3 ? u"/Friends/"_s : u"/Friends/Backup 2009/"_s;
        EXPECT_EQ(firstDifference(readAll(out + relative + names.at(i)),
                                  readAll(tree + relative + names.at(i))),
                  std::string())
            << names.at(i).toStdString();
    }
    EXPECT_FALSE(mExporter.exportPath(book, out).ok()); // nothing is overwritten
}

TEST_F(VCardTest, ChangedCardDiffersOnlyInTheChangedProperties)
{
    auto folder = freshFolder(u"Change"_s);
    ASSERT_EQ(mImporter.importPath(fixture(u"changeable.vcf"_s), folder).imported, 1);
    auto contact = std::dynamic_pointer_cast<ContactItem>(folder->Items().value()->Item(1).value());
    ASSERT_TRUE(contact);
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

    ASSERT_TRUE(contact->setFirstName(u"Klaus"_s).ok());
    ASSERT_TRUE(contact->setEmail2Address(u"klaus@example.com"_s).ok());
    ASSERT_TRUE(
        contact->setProperty(u"Email1DisplayName"_s, u"Klaus Müller (hans@example.org)"_s).ok());
    ASSERT_TRUE(contact->Save().ok());

    const QStringList before = linesOf(readAll(fixture(u"changeable.vcf"_s)));
    const QStringList after = linesOf(mExporter.cardOf(contact));
    QStringList expected = before;
    expected[3] = u"N:Müller;Klaus;;Herr;"_s;
    expected[4] = u"FN:Herr Klaus Müller"_s;
    expected[7] = u"EMAIL;TYPE=INTERNET:klaus@example.com"_s;
    expected.insert(15, u"X-QUILLMEND-EMAIL1-DISPLAYNAME:Klaus Müller (hans@example.org)"_s);
    EXPECT_EQ(after, expected);
}

TEST_F(VCardTest, ClearedFieldsDropTheirLines)
{
    auto folder = freshFolder(u"Clear"_s);
    ASSERT_EQ(mImporter.importPath(fixture(u"changeable.vcf"_s), folder).imported, 1);
    auto contact = std::dynamic_pointer_cast<ContactItem>(folder->Items().value()->Item(1).value());
    ASSERT_TRUE(contact->setProperty(u"Categories"_s, QString()).ok());
    ASSERT_TRUE(contact->setBirthday(noDate()).ok());
    ASSERT_TRUE(contact->Save().ok());
    const QString card = QString::fromUtf8(mExporter.cardOf(contact));
    EXPECT_FALSE(card.contains(u"CATEGORIES"_s));
    EXPECT_FALSE(card.contains(u"BDAY"_s));
    EXPECT_TRUE(card.contains(u"X-UNKNOWN;X-PARAM=\"a,b\":keep this\\, exactly\r\n"_s));
}

TEST_F(VCardTest, MalformedCardsAreReportedWithFileAndLineAndSkipped)
{
    auto folder = freshFolder(u"Bad"_s);
    const QString path = fixture(u"malformed.vcf"_s);
    const VCardImportReport report = mImporter.importPath(path, folder);
    EXPECT_EQ(report.imported, 2);
    QStringList problems;
    for (const VCardProblem &problem : report.problems)
        problems.append(problem.text());
    ASSERT_EQ(problems.size(), 3) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(problems.at(0).startsWith(path + u":9: a line without"_s))
        << problems.at(0).toStdString();
    EXPECT_TRUE(problems.at(1).startsWith(path + u":13: the text is not UTF-8"_s))
        << problems.at(1).toStdString();
    EXPECT_TRUE(problems.at(2).startsWith(path + u":20: the card has no END:VCARD"_s))
        << problems.at(2).toStdString();

    QStringList lastNames;
    for (const ItemPtr &item : itemsOf(folder))
        lastNames.append(item->property(u"LastName"_s).value().toString());
    EXPECT_EQ(lastNames, (QStringList{u"One"_s, u"Jürgen"_s}));
}

TEST_F(VCardTest, NewContactsAndListsGoOutAsCardsThatComeBackTheSame)
{
    auto source = freshFolder(u"New"_s);
    auto contact = std::dynamic_pointer_cast<ContactItem>(source->Items().value()->Add().value());
    ASSERT_TRUE(contact->setFirstName(u"Jody"_s).ok());
    ASSERT_TRUE(contact->setLastName(u"Miller; Jr"_s).ok());
    ASSERT_TRUE(contact->setFileAs(u"Miller, Jody\r\nACME"_s).ok());
    ASSERT_TRUE(contact->setProperty(u"BusinessAddressCity"_s, u"Springfield"_s).ok());
    ASSERT_TRUE(contact->setProperty(u"MobileTelephoneNumber"_s, u"+1 555 0100"_s).ok());
    ASSERT_TRUE(contact->setAnniversary(QDateTime(QDate(2001, 6, 2), QTime(0, 0))).ok());
    ASSERT_TRUE(contact->setProperty(u"Gender"_s, 1).ok());
    ASSERT_TRUE(contact->Save().ok());
    auto list = source->Items().value()->Add(ItemType::DistributionList).value();
    ASSERT_TRUE(list->setSubject(u"Team"_s).ok());
    ASSERT_TRUE(list->Save().ok());

    const QString out = mDir.filePath(u"new"_s);
    ASSERT_EQ(mExporter.exportPath(source, out).value(), 2);
    auto target = freshFolder(u"Again"_s);
    ASSERT_EQ(mImporter.importPath(out, target).imported, 2);
    // The files are named after entry IDs, so they come back in no particular order.
    ItemPtr contactAgain;
    ItemPtr listAgain;
    for (const ItemPtr &item : itemsOf(target))
        (item->Class() == ItemClass::DistributionList ? listAgain : contactAgain) = item;
    ASSERT_TRUE(contactAgain && listAgain);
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
    const auto outcome = quillmend::store::VCardReader::read(data, QStringLiteral("f.vcf"));
    ASSERT_EQ(outcome.cards.size(), 2);
    EXPECT_EQ(outcome.cards[0].raw,
              QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nEND:VCARD\r\n\r\n"));
    ASSERT_EQ(outcome.problems.size(), 1);
    EXPECT_EQ(outcome.problems[0].line, 6);
    for (const auto &card : outcome.cards)
        EXPECT_TRUE(data.contains(card.raw));
}
