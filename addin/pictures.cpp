/*
 * Loads pictures from the program folder's Icons folder and gives them to command-bar buttons.
 * SetPicture checks the picture file and its mask by loading each one as an image, then hands
 * their paths to the host. On any failure it falls back to a built-in face.
 */
#include "addin/pictures.h"

#include "core/filelocations.h"
#include "core/host/commandbars.h"

#include <QImageReader>

using namespace Qt::StringLiterals;

namespace quillmend::addin {

Result<QImage> LoadPicturePlus(const QString &filePath)
{
    QImage image;
    // An empty path is never read and ends in the same load error.
    if (!filePath.isEmpty())
        image = QImageReader(filePath).read();
    if (image.isNull())
        return Error{ErrorKind::LoadFailed, u"Cannot load file"_s};
    return image;
}

QString iconPath(const QString &fileName)
{
    const QString programFolder = GetProgramFolder();
    if (programFolder.isEmpty())
        return {};
    // The folder text is joined without adding a separator.
    return programFolder + u"Icons/"_s + fileName;
}

std::optional<QImage> GetPicture(const QString &fileName)
{
    const QString programFolder = GetProgramFolder();
    if (programFolder.isEmpty() || fileName.isEmpty())
        return std::nullopt;
    QImage picture;
    if (!picture.load(programFolder + u"Icons/"_s + fileName))
        return std::nullopt;
    return picture;
}

namespace {

// The file when it holds a picture the host can show; the host itself takes files.
Result<QString> pictureFile(const QString &fileName)
{
    const QString path = iconPath(fileName);
    if (path.isEmpty())
        return Error{ErrorKind::LoadFailed, u"Cannot load file"_s};
    if (const Result<QImage> picture = LoadPicturePlus(path); !picture)
        return picture.error();
    return path;
}

Status applyPictures(host::CommandBarControl &button, const QString &pictureName)
{
    // Example: the name "Main" gives picMain.bmp, then mskMain.bmp.
    const Result<QString> picture = pictureFile(u"pic"_s + pictureName + u".bmp"_s);
    if (!picture)
        return picture.error();
    // The picture is set before the mask is checked. A missing mask therefore still returns a
    // failure after the picture is set, and SetPicture then applies the face id.
    if (Status status = button.setPicture(*picture); !status)
        return status;
    const Result<QString> mask = pictureFile(u"msk"_s + pictureName + u".bmp"_s);
    if (!mask)
        return mask.error();
    return button.setMask(*mask);
}

} // namespace

void SetPicture(host::CommandBarControl &button, const QString &pictureName, int faceId)
{
    // Any error from either file or either setter selects the built-in face.
    if (!applyPictures(button, pictureName))
        button.setFaceId(faceId);
}

} // namespace quillmend::addin
