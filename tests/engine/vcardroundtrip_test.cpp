// Address books as they come (the vCard samples of another project and a generated book of
// the untidy kinds phones and servers export) go through a real run with every option on and
// out again: a card that no step changed leaves as it came, no person loses the name in FN,
// a company keeps its own, version 2.1 cards stay 2.1, and no written line passes 75 octets.
#include "../support/testfiles.h"
#include "pipelinefixture.h"

#include "batch/previewreport.h"
#include "core/settingskeys.h"
#include "engine/changecontact.h"
#include "store/vcardexporter.h"
#include "store/vcardimporter.h"

#include <QDir>
#include <QRegularExpression>

#include <random>

using namespace quillmend;
using namespace quillmend::host;
using namespace quillmend::store;
using namespace Qt::StringLiterals;

namespace {

// A book of the kinds of cards that real exports hold, the same on every run.
QByteArray generatedBook(int count)
{
    const QStringList firstNames = {u"Anna"_s, u"Hans"_s,  u"Frank"_s, u"Élodie"_s, u"Jürgen"_s,
                                    u"José"_s, u"Maria"_s, u"Renée"_s, u"Tim"_s,    u"Klaus"_s};
    const QStringList lastNames = {u"Müller"_s,       u"Dawson"_s,   u"Núñez"_s,
                                   u"García López"_s, u"Weber"_s,    u"van Beethoven"_s,
                                   u"O'Brien"_s,      u"Schröder"_s, u"Howes"_s};
    const QStringList companies = {u"ACME"_s, u"Lotus Development Corporation"_s,
                                   u"Bäckerei Groß GmbH"_s, u"Ximian, Inc."_s};
    // The fixed seed makes the generator draw the same sequence, and so write the same book, on
    // every run.
    std::mt19937 random(20261213);
    const auto pick = [&](const QStringList &list) { return list.at(random() % list.size()); };
    // Values go through vcardEscape, which the reader's vcardUnescape reverses, and are written as
    // UTF-8.
    const auto escape = [](const QString &text) { return vcardEscape(text).toUtf8(); };
    QByteArray book;
    for (int i = 0; i < count; ++i) {
        const QString first = pick(firstNames);
        const QString last = pick(lastNames);
        const QString company = pick(companies);
        // The loop index makes each UID, and so each card, unique within the book.
        const QByteArray uid = "gen-" + QByteArray::number(i);
        const QByteArray note =
            escape(u"Notiz für "_s + first + u": "_s + u"Grüße aus Köln – "_s.repeated(4));
        // The index in the address keeps the e-mail addresses of equal first names apart.
        const QByteArray email = (first + u'.' + QString::number(i)).toUtf8() + "@example.org";
        // Six card shapes take turns by index, so a book of 120 cards holds 20 of each.
        switch (i % 6) {
        case 0: // a person with N and FN
            book += "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nN:" + escape(last) + ';' +
                    escape(first) + ";;;\r\nFN:" + escape(first + u' ' + last) +
                    "\r\nEMAIL;TYPE=INTERNET:" + email + "\r\nNOTE:" + note + "\r\nEND:VCARD\r\n";
            break;
        case 1: // a phone's card: FN only, and a company
            book += "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid +
                    "\r\nFN:" + escape(first + u' ' + last) + "\r\nORG:" + escape(company) +
                    "\r\nTEL;TYPE=CELL:+49 170 " + QByteArray::number(1000 + i) +
                    "\r\nEND:VCARD\r\n";
            break;
        case 2: // a company's card
            book += "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid +
                    "\r\nN:;;;;\r\nFN:" + escape(company) + "\r\nORG:" + escape(company) +
                    "\r\nEMAIL:info" + uid + "@example.com\r\nEND:VCARD\r\n";
            break;
        case 3: // an old phone's card, quoted-printable
        {
            // Quoted-printable made by hand: percent-encoding the UTF-8 bytes and turning each '%'
            // into '=' gives =XX escapes. ';' is left unencoded so that the N components stay
            // apart.
            const QByteArray n =
                (last + u';' + first + u";;;"_s).toUtf8().toPercentEncoding(";").replace('%', '=');
            const QByteArray fn =
                (first + u' ' + last).toUtf8().toPercentEncoding().replace('%', '=');
            book += "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + n +
                    "\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:" + fn +
                    "\r\nTEL;CELL:+49 171 " + QByteArray::number(i) +
                    "\r\nEMAIL;INTERNET:" + email + "\r\nEND:VCARD\r\n";
            break;
        }
        case 4: // an old card without encoding, names the wrong way round
            // First and last name are swapped in N and there is no FN, so the run has only N to
            // build the name from.
            book += "BEGIN:VCARD\r\nVERSION:2.1\r\nN:" + escape(first) + ';' + escape(last) +
                    ";;;\r\nTEL;WORK;VOICE:+49 30 " + QByteArray::number(i) + "\r\nEND:VCARD\r\n";
            break;
        default: // a 4.0 card with a salutation and a middle name
            // Two EMAIL lines give the all-e-mails option a second address to use.
            book += "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:" + uid + "\r\nN:" + escape(last) + ';' +
                    escape(first) + ";Maria;Dr.;\r\nFN:Dr. " + escape(first) + " Maria " +
                    escape(last) + "\r\nORG:" + escape(company) + "\r\nEMAIL:" + email +
                    "\r\nEMAIL:" + "second." + email + "\r\nEND:VCARD\r\n";
            break;
        }
    }
    return book;
}

// The words of a name, without the commas that order them.
QStringList wordsOf(const QString &name)
{
    // Static, so the expression is built once for all calls; SkipEmptyParts drops the empty piece
    // that a leading separator would leave.
    static const QRegularExpression separators(u"[\\s,]+"_s);
    return name.split(separators, Qt::SkipEmptyParts);
}

QString valueOf(const VCardCard &card, QStringView property)
{
    // Only the first property of that name is read, and a missing property gives an empty string.
    const int index = card.indexOf(property);
    return index < 0 ? QString() : vcardUnescape(card.properties.at(index).value);
}

class VCardRoundTripTest : public PipelineFixture
{
protected:
    // Turns on every name, File as and Display as option, switches the preview off so that
    // contacts are really changed, and picks an English order that puts the company in brackets.
    void everyOptionOn()
    {
        for (const SettingKey &key :
             {Key::CheckBoxAssignNames, Key::CheckBoxAddTitle, Key::CheckBoxNameSequence,
              Key::CheckBoxFileAs, Key::CheckBoxCommaFileAs, Key::CheckBoxTitleFileAs,
              Key::CheckBoxDisplayAs, Key::CheckBoxCommaDisplayAs, Key::CheckBoxTitleDisplayAs,
              Key::CheckBoxAllEMails, Key::CheckBoxMiddleAndSuffix, Key::CheckBoxCompany})
            set(key, true);
        set(Key::Preview, false);
        set(Key::ComboBoxSequenceEnglish, u"Last, First (Company)"_s);
    }

    // Imports one file, runs every contact through the change, exports the folder, and checks
    // each card that went out against the one that came in.
    void roundTrip(const QString &path, int &changedCards)
    {
        SCOPED_TRACE(path.toStdString());
        const FolderPtr folder = freshFolder(QFileInfo(path).completeBaseName());
        // The importer and the exporter get the same ', ' separator, so that values joined on
        // import split back the same way on export.
        VCardImporter importer(u", "_s);
        const VCardImportReport report = importer.importPath(path, folder);
        ASSERT_FALSE(report.hasErrors()) << report.problems.first().text().toStdString();
        // The file is read a second time, separately, for the raw cards and read problems that the
        // export is compared with.
        const VCardReader::Outcome original = VCardReader::read(readAll(path), path);
        // The counts must match, because cards are later paired with items by position.
        ASSERT_EQ(report.imported, original.cards.size());

        // Each item's field values before the run; comparing them with the values afterwards tells
        // which cards the run left alone.
        QList<QVariantMap> before;
        for (const ItemPtr &item : itemsOf(folder)) {
            before.append(VCardImporter::fieldValues(*item));
            if (auto contact = std::dynamic_pointer_cast<ContactItem>(item)) {
                EXPECT_TRUE(changeInRun(contact, u"Personal Folders"_s));
            }
        }
        const QString out = mDir.filePath(QFileInfo(path).completeBaseName() + u"-out.vcf"_s);
        VCardExporter exporter(u", "_s);
        ASSERT_EQ(exporter.exportPath(folder, out).value(), original.cards.size());
        const VCardReader::Outcome exported = VCardReader::read(readAll(out), out);
        ASSERT_EQ(exported.cards.size(), original.cards.size());
        // What could not be read going in is kept, and reported again; nothing else is.
        EXPECT_EQ(exported.problems.size(), original.problems.size());

        const QList<ItemPtr> items = itemsOf(folder);
        // Items, original cards and exported cards are paired by index. This assumes that the
        // folder lists items in import order and that the export writes them in that order.
        for (qsizetype i = 0; i < items.size(); ++i) {
            const VCardCard &in = original.cards.at(i);
            const VCardCard &now = exported.cards.at(i);
            SCOPED_TRACE("card at line " + std::to_string(in.firstLine));
            // A card the run left alone must come out byte for byte as it came in, folds and
            // escapes included.
            if (VCardImporter::fieldValues(*items.at(i)) == before.at(i)) {
                EXPECT_EQ(now.raw, in.raw);
                continue;
            }
            ++changedCards;
            EXPECT_EQ(now.version, in.version);
            const QString fnBefore = valueOf(in, u"FN");
            const QString fnNow = valueOf(now, u"FN");
            // An FN equal to the first ORG component marks a company's card. Its FN must stay as
            // it was, even though the Display as options are on.
            if (!fnBefore.isEmpty() && fnBefore == valueOf(in, u"ORG").section(u';', 0, 0)) {
                EXPECT_EQ(fnNow, fnBefore) << "a company's name was replaced";
            } else {
                // The person's name as the host took it from the card: its parts, or the full
                // name where there are none. A run may reorder and re-case it, never drop it.
                const QVariantMap &fields = before.at(i);
                QString name = QStringList{fields.value(u"FirstName"_s).toString(),
                                           fields.value(u"MiddleName"_s).toString(),
                                           fields.value(u"LastName"_s).toString()}
                                   .join(u' ');
                // A phone's card with only FN has no name parts, so its words are taken from FN.
                if (name.trimmed().isEmpty())
                    name = fnBefore;
                // Each word must still appear, compared without case, in the new FN; added words
                // such as a title are allowed.
                for (const QString &word : wordsOf(name))
                    EXPECT_TRUE(wordsOf(fnNow).contains(word, Qt::CaseInsensitive))
                        << "\"" << word.toStdString() << "\" of \"" << fnBefore.toStdString()
                        << "\" is gone from \"" << fnNow.toStdString() << "\"";
            }
            // Lines the card already had are skipped, so the length and 2.1 checks apply only to
            // lines that the export wrote anew.
            const QList<QByteArray> inLines = in.raw.split('\n');
            for (const QByteArray &line : now.raw.split('\n')) {
                if (inLines.contains(line))
                    continue;
                const QByteArray content = line.endsWith('\r') ? line.chopped(1) : line;
                // The limit counts octets without the CR, which was cut above.
                EXPECT_LE(content.size(), 75) << content.toStdString();
                if (!in.version.startsWith(u"2."))
                    continue;
                // Version 2.1: 8-bit text only with its character set, and no 3.0 escapes.
                const QByteArray head = content.left(content.indexOf(':'));
                // Where char is signed, bytes of 0x80 and above read as negative; that is how
                // 8-bit content is spotted.
                const bool eightBit =
                    std::any_of(content.cbegin(), content.cend(), [](char c) { return c < 0; });
                if (eightBit) {
                    EXPECT_TRUE(head.toUpper().contains("CHARSET=UTF-8")) << content.toStdString();
                }
                EXPECT_FALSE(content.contains("\\,")) << content.toStdString();
                EXPECT_FALSE(content.contains("\\n")) << content.toStdString();
            }
        }
    }
};

// Two cards without name parts: a person with FN and ORG, and a company whose FN equals its ORG.
// The preview must list the person as last-comma-first with a new title and name, and the company
// under its own name with the title Company but no new name. A run with the preview off must then
// write those same changes.
TEST_F(VCardRoundTripTest, CardsWithoutNamePartsArePreviewedAndChangedUnderTheirNames)
{
    startHost();
    onlyStages(false, true, true, false, false);
    set(Key::CheckBoxAskTitle, false);
    const QString path = mDir.filePath(u"phone.vcf"_s);
    ASSERT_TRUE(writeFile(path, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Frank Dawson\r\n"
                                "ORG:Lotus\r\nEND:VCARD\r\n"
                                "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:ACME\r\n"
                                "ORG:ACME\r\nEND:VCARD\r\n"));
    const FolderPtr folder = freshFolder(u"Phone"_s);
    VCardImporter importer(u", "_s);
    // Two cards go in, and the items are taken in that order below.
    ASSERT_EQ(importer.importPath(path, folder).imported, 2);
    const QList<ItemPtr> items = itemsOf(folder);
    ASSERT_EQ(items.size(), 2);
    auto frank = std::dynamic_pointer_cast<ContactItem>(items.at(0));
    auto acme = std::dynamic_pointer_cast<ContactItem>(items.at(1));

    set(Key::Preview, true);
    mRun.emplace(true);
    const QString reportPath = mDir.filePath(u"report.txt"_s);
    // The report is opened before the changes so that the preview lines go into it, and it is
    // closed before it is read back.
    ASSERT_TRUE(mRun->report().open(reportPath).ok());
    EXPECT_TRUE(
        changeContactOfRun(frank, u"Personal Folders"_s, *mRun, storedSettings(), pipeline()));
    EXPECT_TRUE(
        changeContactOfRun(acme, u"Personal Folders"_s, *mRun, storedSettings(), pipeline()));
    ASSERT_TRUE(mRun->report().close().ok());
    const QByteArray report = readAll(reportPath);
    EXPECT_TRUE(report.contains("Contact:\t\tDawson, Frank\r\n")) << report.toStdString();
    EXPECT_TRUE(report.contains("Title\t\tnew:\tMr.\r\n")) << report.toStdString();
    EXPECT_TRUE(report.contains("Name\t\tnew:\tMr. Frank Dawson")) << report.toStdString();
    EXPECT_TRUE(report.contains("Contact:\t\tACME\r\n")) << report.toStdString();
    EXPECT_TRUE(report.contains("Title\t\tnew:\tCompany\r\n")) << report.toStdString();
    EXPECT_FALSE(report.contains("Name\t\tnew:\tCompany")) << report.toStdString();

    set(Key::Preview, false);
    EXPECT_TRUE(changeInRun(frank, u"Personal Folders"_s));
    EXPECT_TRUE(changeInRun(acme, u"Personal Folders"_s));
    // The run writes the name that the preview announced, title included.
    EXPECT_EQ(frank->FullName().value(), u"Mr. Frank Dawson"_s);
    EXPECT_EQ(acme->Title().value(), u"Company"_s);
    // The company gets the Company title but keeps its name.
    EXPECT_EQ(acme->FullName().value(), u"ACME"_s);
}

TEST_F(VCardRoundTripTest, RealAndGeneratedBooksComeThroughARunWithEveryOptionOn)
{
    startHost();
    // Every option has to be on before roundTrip, because roundTrip changes every contact with the
    // current settings.
    everyOptionOn();
    int changedCards = 0;
    const QString book = mDir.filePath(u"generated.vcf"_s);
    ASSERT_TRUE(writeFile(book, generatedBook(120)));
    roundTrip(book, changedCards);
    // Nearly every generated card has something to tidy; an idle run would prove nothing.
    EXPECT_GT(changedCards, 60);

    // The sample directory is fixed at build time and may be absent on a given machine.
    const QString samples = QStringLiteral(QUILLMEND_VCARD_SAMPLES);
    if (!QDir(samples).exists())
        GTEST_SKIP() << "vCard samples absent: " << samples.toStdString();
    // Files are sorted by name, so they are always checked in the same order.
    for (const QFileInfo &file : QDir(samples).entryInfoList({u"*.vcf"_s}, QDir::Files, QDir::Name))
        roundTrip(file.filePath(), changedCards);
}

} // namespace
