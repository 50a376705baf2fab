/*
 * Loads an image from the Icons folder below the program folder. It gives nothing when that folder
 * is unknown, the name is empty, or loading fails.
 */
#include "ui/picturefile.h"

#include "ui/filelocations.h"

using namespace Qt::StringLiterals;

namespace quillmend {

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

} // namespace quillmend
