// A thousand cards damaged in the ways files get damaged: each is imported whole or reported
// with its file and line, nothing crashes, and what the store held before stays as it was.
#include "storefixture.h"

#include "store/vcardimporter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <random>

using namespace quillmend;
using namespace quillmend::host;
using namespace quillmend::store;
using namespace Qt::StringLiterals;

namespace {

QList<QByteArray> demoCards()
{
    QList<QByteArray> cards;
    QDirIterator files(QStringLiteral(QUILLMEND_DEMO_BOOK), {u"*.vcf"_s}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            cards.append(file.readAll());
    }
    return cards;
}

// One damage of the kinds that truncated downloads, wrong encodings and careless editing
// leave behind.
QByteArray mutated(QByteArray card, std::mt19937 &random)
{
    const auto at = [&](qsizetype size) {
        return size <= 0 ? qsizetype(0) : qsizetype(random() % quint32(size));
    };
    switch (random() % 9) {
    case 0: // a flipped byte
        if (!card.isEmpty())
            card[at(card.size())] = char(random() % 256);
        break;
    case 1: // cut short
        card.truncate(at(card.size()));
        break;
    case 2: // a piece missing in the middle
        card.remove(at(card.size()), qsizetype(random() % 40));
        break;
    case 3: // bytes that are not UTF-8
        card.insert(at(card.size()), "\xff\xfe\xc3\x28");
        break;
    case 4: // a line repeated
    {
        const QList<QByteArray> lines = card.split('\n');
        const QByteArray line = lines.at(at(lines.size()));
        card.insert(card.indexOf(line), line + '\n');
        break;
    }
    case 5: // an endless line
        card.insert(at(card.size()), QByteArray(20'000, 'x'));
        break;
    case 6: // a NUL byte
        card.insert(at(card.size()), QByteArray(1, '\0'));
        break;
    case 7: // line ends lost
        card.replace("\r\n", "\n").replace('\n', ' ');
        break;
    default: // stray folding and colons
        card.insert(at(card.size()), "\r\n :;:\r\n\t;");
        break;
    }
    return card;
}

class MutatedVCardTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        createProfile();
    }

    [[nodiscard]] QList<QVariantMap> valuesOf(const FolderPtr &folder)
    {
        QList<QVariantMap> values;
        for (const ItemPtr &item : itemsOf(folder))
            values.append(VCardImporter::fieldValues(*item));
        return values;
    }

    VCardImporter mImporter{u", "_s};
};

TEST_F(MutatedVCardTest, DamagedCardsAreImportedWholeOrReportedAndTouchNothingElse)
{
    const QList<QByteArray> cards = demoCards();
    ASSERT_FALSE(cards.isEmpty());

    QDir files(mDir.filePath(u"cards"_s));
    ASSERT_TRUE(files.mkpath(u"."_s));
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };

    const FolderPtr kept = freshFolder(u"Kept"_s);
    for (int i = 0; i < cards.size(); ++i)
        (void)mImporter.importPath(write(u"intact%1.vcf"_s.arg(i), cards.at(i)), kept);
    const QList<QVariantMap> keptBefore = valuesOf(kept);
    ASSERT_FALSE(keptBefore.isEmpty());

    const FolderPtr damaged = freshFolder(u"Damaged"_s);
    std::mt19937 random(20261213);
    int imported = 0;
    for (int i = 0; i < 1000; ++i) {
        const QByteArray card = mutated(cards.at(i % cards.size()), random);
        const QString path = write(u"mutated%1.vcf"_s.arg(i), card);
        const VCardImportReport report = mImporter.importPath(path, damaged);
        imported += report.imported;
        // A file that yields no card must say why, and where. Cards whose UID came before
        // update the contact they made.
        if (report.imported + report.updated == 0 && !card.trimmed().isEmpty()) {
            EXPECT_FALSE(report.problems.isEmpty()) << "mutated card " << i << " vanished";
        }
        for (const VCardProblem &problem : report.problems) {
            EXPECT_EQ(problem.file, path);
            EXPECT_GE(problem.line, 1) << problem.text().toStdString();
            EXPECT_FALSE(problem.message.isEmpty());
        }
    }

    reopen();
    const FolderPtr keptAgain = session()->GetFolderFromID(kept->EntryID().value()).value();
    EXPECT_EQ(valuesOf(keptAgain), keptBefore);
    const FolderPtr damagedAgain = session()->GetFolderFromID(damaged->EntryID().value()).value();
    EXPECT_EQ(itemsOf(damagedAgain).size(), imported);
}

} // namespace
