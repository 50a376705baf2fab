/*
 * Runs the build's first-name table generator, a CMake script started in script mode, on small
 * lists and checks what it writes. generate() writes the lists into a temporary folder, runs the
 * script with the list paths, expected counts and output path as defines, and gathers the exit
 * code, the console text and any generated source. One test checks a good run's output; the other
 * checks that each kind of bad list stops the script with a message and no source file.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each row is a name, two numbers and a rank; JAMES is in both lists, so a name repeated across
// the two lists is accepted.
const QByteArray MaleRows = "JAMES          3.318  3.318      1\n"
                            "JOHN           3.271  6.589      2\n"
                            "ROBERT         3.143  9.732      3\n";
const QByteArray FemaleRows = "MARY           2.629  2.629      1\n"
                              "JAMES          0.010 50.000      2\n";

struct Generation
{
    int exitCode = -1;
    QString output;
    QByteArray source;
};

// Runs the table generator of the build on two lists written into a temporary folder.
Generation generate(const QByteArray &maleRows, const QByteArray &femaleRows, int maleCount = 3,
                    int femaleCount = 2, bool writeFemale = true)
{
    QTemporaryDir dir;
    const QString male = dir.filePath(u"male.txt"_s);
    const QString female = dir.filePath(u"female.txt"_s);
    const QString output = dir.filePath(u"tables.cpp"_s);
    QFile maleFile(male);
    EXPECT_TRUE(maleFile.open(QIODevice::WriteOnly));
    maleFile.write(maleRows);
    maleFile.close();
    // Without the female file its path is still passed, which gives the script a list that is not
    // there.
    if (writeFemale) {
        QFile femaleFile(female);
        EXPECT_TRUE(femaleFile.open(QIODevice::WriteOnly));
        femaleFile.write(femaleRows);
    }

    QProcess cmake;
    // Merged so that the script's error messages, whatever channel they arrive on, land in output
    // for the message checks.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(QUILLMEND_CMAKE),
                {u"-DMALE_LIST="_s + male, u"-DFEMALE_LIST="_s + female,
                 u"-DMALE_COUNT="_s + QString::number(maleCount),
                 u"-DFEMALE_COUNT="_s + QString::number(femaleCount), u"-DOUTPUT="_s + output,
                 u"-P"_s, QStringLiteral(QUILLMEND_TABLE_GENERATOR)});
    EXPECT_TRUE(cmake.waitForFinished(60000));
    Generation result;
    result.exitCode = cmake.exitCode();
    result.output = QString::fromUtf8(cmake.readAll());
    QFile source(output);
    // A failed run leaves no file, so source stays empty, which the failure test expects.
    if (source.open(QIODevice::ReadOnly))
        result.source = source.readAll();
    return result;
}

} // namespace

TEST(GenerateFirstNameTablesTest, WritesLowerCaseNamesInFileOrder)
{
    const Generation result = generate(MaleRows, FemaleRows);
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.output);
    const qsizetype james = result.source.indexOf("\"james\"");
    const qsizetype john = result.source.indexOf("\"john\"");
    const qsizetype robert = result.source.indexOf("\"robert\"");
    const qsizetype mary = result.source.indexOf("\"mary\"");
    // Since james must be found and each later index is larger, all four names are present in this
    // order.
    EXPECT_TRUE(james >= 0 && james < john && john < robert && robert < mary);
    EXPECT_TRUE(result.source.contains("std::string_view, 3> MaleFirstNames"));
    EXPECT_TRUE(result.source.contains("std::string_view, 2> FemaleFirstNames"));
    EXPECT_FALSE(result.source.contains("JAMES"));
}

TEST(GenerateFirstNameTablesTest, StopsWithAClearMessageOnABadList)
{
    struct Case
    {
        const char *name;
        QByteArray male;
        QByteArray female;
        int maleCount;
        bool writeFemale;
        QString message;
    };
    const Case cases[] = {
        {"missing list", MaleRows, FemaleRows, 3, false, u"First-name list not found"_s},
        {"too few names", MaleRows, FemaleRows, 4, true, u"holds 3 names"_s},
        {"too many names", MaleRows, FemaleRows, 2, true, u"holds 3 names"_s},
        {"not a census row", MaleRows + "O'NEIL 0.001 90.0 4\n", FemaleRows, 4, true,
         u"not a census row"_s},
        {"rank out of order", "JAMES 3.3 3.3 1\nJOHN 3.2 6.5 3\nROBERT 3.1 9.7 4\n", FemaleRows, 3,
         true, u"out of order"_s},
        {"name twice", "JAMES 3.3 3.3 1\nJOHN 3.2 6.5 2\nJAMES 3.1 9.7 3\n", FemaleRows, 3, true,
         u"more than once"_s},
    };
    for (const Case &c : cases) {
        const Generation result = generate(c.male, c.female, c.maleCount, 2, c.writeFemale);
        EXPECT_NE(result.exitCode, 0) << c.name;
        EXPECT_TRUE(result.output.contains(c.message))
            << c.name << ": " << qPrintable(result.output);
        EXPECT_TRUE(result.source.isEmpty()) << c.name;
    }
}
