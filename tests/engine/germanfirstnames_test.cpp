/*
 * Tests GermanFirstNames and GermanNameDictionary. GermanFirstNames answers isMan and isWoman by
 * asking a GermanNameService created from a ComponentRegistry, and the dictionary supplies that
 * service from a tab-separated file. The instance is created at the first question and kept after
 * a success. A failed creation is retried at the next question, and release() drops the kept
 * instance. A missing service, or one that throws, gives false answers. The last test reaches the
 * lookups through an AddInSession's Asking value.
 */
#include "apps/germannames/germannamedictionary.h"
#include "batch/sessionparts.h"
#include "core/addinsession.h"
#include "core/componentregistry.h"
#include "engine/firstnametable.h"
#include "engine/germanfirstnames.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

// Answers "man" for every name.
class EveryoneIsAMan final : public GermanNameService
{
public:
    bool IsMenDE(const QString &) const override { return true; }
    bool IsWomanDE(const QString &) const override { return false; }
};

// Writes the content into the temporary directory and returns the path. A failed open is recorded
// as a test failure and the path is returned anyway.
QString writeDictionary(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(u"germannames.tsv"_s);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

// The name under which the service is registered here and later unregistered.
const QString ServiceName = GermanNameServiceComponentName.toString();

} // namespace

TEST(GermanFirstNamesTest, WithoutTheServiceBothAnswersAreFalse)
{
    ComponentRegistry registry;
    GermanFirstNames names(registry);
    EXPECT_FALSE(names.isMan(u"Klaus"_s));
    EXPECT_FALSE(names.isWoman(u"Heike"_s));
    EXPECT_FALSE(names.hasService());
}

TEST(GermanFirstNamesTest, CreatesOneInstanceAndRetriesAfterAFailedCreation)
{
    ComponentRegistry registry;
    int creations = 0;
    // The factory returns null the first time and a working service after that. So the first
    // question fails, the next one creates again, and later questions reuse that instance.
    registry.registerComponent<GermanNameService>(
        ServiceName, [&creations]() -> std::shared_ptr<GermanNameService> {
            ++creations;
            if (creations == 1)
                return nullptr;
            return std::make_shared<EveryoneIsAMan>();
        });
    GermanFirstNames names(registry);

    EXPECT_FALSE(names.isMan(u"Klaus"_s));
    EXPECT_EQ(creations, 1);
    EXPECT_TRUE(names.isMan(u"Klaus"_s));
    EXPECT_FALSE(names.isWoman(u"Klaus"_s));
    EXPECT_TRUE(names.isMan(u"Hans"_s));
    EXPECT_EQ(creations, 2);

    // release() drops the kept instance, so the next question creates a third one.
    names.release();
    EXPECT_TRUE(names.isMan(u"Klaus"_s));
    EXPECT_EQ(creations, 3);
}

TEST(GermanFirstNamesTest, AFailingServiceIsNoAnswer)
{
    class Throwing final : public GermanNameService
    {
    public:
        // Both lookups throw, to show that an exception from the service becomes a false answer.
        bool IsMenDE(const QString &) const override { throw std::runtime_error("broken"); }
        bool IsWomanDE(const QString &) const override { throw std::runtime_error("broken"); }
    };
    ComponentRegistry registry;
    registry.registerComponent<GermanNameService>(ServiceName,
                                                  [] { return std::make_shared<Throwing>(); });
    GermanFirstNames names(registry);
    EXPECT_FALSE(names.isMan(u"Klaus"_s));
    EXPECT_FALSE(names.isWoman(u"Heike"_s));
}

TEST(GermanNameDictionaryTest, AnswersFromItsDataFileWithoutRegardToCase)
{
    QTemporaryDir dir;
    // As in the package's list, a name listed twice counts with its later entry.
    const QString path = writeDictionary(
        dir, "klaus\tmale\nheike\tmale\nheike\tfemale\nzoë\tfemale\n\nandrea\tfemale\n");
    ComponentRegistry registry;
    registerGermanNameService(registry, path);
    GermanFirstNames names(registry);

    struct Row
    {
        QString name;
        bool man;
        bool woman;
    };
    // Case is ignored, the empty line in the file does not stop "andrea" from loading, and "heike"
    // counts as female from its later entry.
    const Row rows[] = {
        {u"klaus"_s, true, false},  {u"Klaus"_s, true, false}, {u"KLAUS"_s, true, false},
        {u"heike"_s, false, true},  {u"Zoë"_s, false, true},   {u"Andrea"_s, false, true},
        {u"james"_s, false, false}, {u""_s, false, false},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(names.isMan(row.name), row.man) << qPrintable(row.name);
        EXPECT_EQ(names.isWoman(row.name), row.woman) << qPrintable(row.name);
    }
}

TEST(GermanFirstNamesTest, NamesAreLookedUpInTheirComposedForm)
{
    QTemporaryDir dir;
    const QString path = writeDictionary(dir, "jörg\tmale\nzoë\tfemale\nrenée\tfemale\n");
    ComponentRegistry registry;
    registerGermanNameService(registry, path);
    GermanFirstNames names(registry);

    // The marks are built from code points so that decomposed spellings reach the lookup. They
    // match only where composing them gives the stored letter.
    const QString diaeresis(QChar(0x0308));
    const QString acute(QChar(0x0301));
    struct Row
    {
        const char *name;
        QString firstName;
        bool man;
        bool woman;
    };
    const Row rows[] = {
        {"composed", u"Jörg"_s, true, false},
        {"combining diaeresis", u"Jo"_s + diaeresis + u"rg"_s, true, false},
        {"combining, upper case", u"JO"_s + diaeresis + u"RG"_s, true, false},
        {"combining, female", u"Zoe"_s + diaeresis, false, true},
        {"combining acute inside", u"rene"_s + acute + u"e"_s, false, true},
        {"other letter, no match", u"Jorg"_s, false, false},
        {"mark on another letter", u"Jo"_s + acute + u"rg"_s, false, false},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(names.isMan(row.firstName), row.man) << row.name;
        EXPECT_EQ(names.isWoman(row.firstName), row.woman) << row.name;
    }
}

TEST(GermanNameDictionaryTest, MissingOrDamagedDataLeavesTheServiceAbsent)
{
    QTemporaryDir dir;
    const QString damaged = writeDictionary(dir, "klaus\tmale\nheike female\n");
    const auto loaded = GermanNameDictionary::load(damaged);
    ASSERT_FALSE(loaded.ok());
    EXPECT_TRUE(loaded.error().description.contains(u"line 2"_s));

    // Both a damaged file and a missing one leave no service, yet the US tables still answer.
    for (const QString &path : {damaged, dir.filePath(u"missing.tsv"_s)}) {
        ComponentRegistry registry;
        registerGermanNameService(registry, path);
        GermanFirstNames names(registry);
        EXPECT_FALSE(names.isMan(u"klaus"_s));
        EXPECT_FALSE(names.hasService());
        // The US tables decide on their own.
        qint32 rank = 0;
        bool uniSex = false;
        EXPECT_TRUE(IsMenUS(u"james"_s, rank, uniSex));
    }
}

TEST(GermanNameDictionaryTest, BuiltDictionaryKnowsKlausAndHeike)
{
    // The dictionary path set at build time. It is empty when the package was not fetched, and the
    // test is then skipped.
    const QString built = QStringLiteral(QUILLMEND_BUILT_GERMAN_NAMES);
    if (built.isEmpty())
        GTEST_SKIP() << "the German first-name package was not fetched; run "
                        "scripts/fetch-german-names.sh and configure again";
    const auto dictionary = GermanNameDictionary::load(built);
    ASSERT_TRUE(dictionary.ok()) << qPrintable(dictionary.error().description);
    EXPECT_GT(dictionary.value()->size(), 2000);

    ComponentRegistry registry;
    registerGermanNameService(registry, built);
    GermanFirstNames names(registry);
    EXPECT_TRUE(names.isMan(u"klaus"_s));
    EXPECT_FALSE(names.isWoman(u"klaus"_s));
    EXPECT_TRUE(names.isWoman(u"heike"_s));
    EXPECT_FALSE(names.isMan(u"heike"_s));
    EXPECT_TRUE(names.isMan(u"Klaus"_s));
}

TEST(GermanFirstNamesTest, TheLookupsAskTheSessionsService)
{
    QTemporaryDir dir;
    const QString path = writeDictionary(dir, "klaus\tmale\nheike\tfemale\n");
    AddInSession session;
    // Asking is rebuilt on each call, so every question sees the session's current components.
    const auto asking = [&session] { return askingOf(session); };
    EXPECT_FALSE(asking().isGermanMan(u"Klaus"_s));

    registerGermanNameService(session.components(), path);
    EXPECT_TRUE(asking().isGermanMan(u"Klaus"_s));
    EXPECT_TRUE(asking().isGermanWoman(u"Heike"_s));
    EXPECT_FALSE(asking().isGermanWoman(u"Klaus"_s));

    // Unregistering the component does not drop an instance already created; only release() does.
    session.components().unregisterComponent(ServiceName);
    EXPECT_TRUE(asking().isGermanMan(u"Klaus"_s))
        << "the instance is kept while the add-in is loaded";
    germanFirstNamesOf(session).release();
    EXPECT_FALSE(asking().isGermanMan(u"Klaus"_s));

    // Without the service handed down, nothing is asked.
    Asking without = askingOf(session);
    // With germanNames cleared, the Asking answers false even though the service is registered
    // again.
    without.germanNames = nullptr;
    registerGermanNameService(session.components(), path);
    EXPECT_FALSE(without.isGermanMan(u"Klaus"_s));
}
