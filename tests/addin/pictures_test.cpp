/*
 * Checks that GetPicture loads an image by file name from the Icons folder of the program folder
 * that MachineValues is given. It also checks that GetPicture returns no value for a file that is
 * not an image, a missing file, or a null name.
 */
#include "addin/pictures.h"
#include "tests/ui/machinevaluesfixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillmend;
using namespace quillmend::testing;
using namespace Qt::StringLiterals;

TEST(PicturesTest, PicturesLoadFromTheIconsFolder)
{
    QTemporaryDir program;
    QDir(program.path()).mkdir(u"Icons"_s);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(program.filePath(u"Icons/Quillmend.png"_s)));
    QFile broken(program.filePath(u"Icons/broken.png"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    ASSERT_EQ(broken.write("not a picture"), 13);
    broken.close();
    MachineValues values(program.path());

    const auto picture = addin::GetPicture(u"Quillmend.png"_s);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->size(), QSize(4, 4));
    // Damaged, missing and null-name lookups all give an empty optional rather than failing.
    EXPECT_FALSE(addin::GetPicture(u"broken.png"_s).has_value());
    EXPECT_FALSE(addin::GetPicture(u"missing.png"_s).has_value());
    EXPECT_FALSE(addin::GetPicture(QString()).has_value());
}
