/*
 * Writes the program picture to files in several formats and sizes. writeIconFiles puts a PNG, an
 * ICO and a picture-and-mask pair of BMPs into one folder. writeThemeIcons writes one PNG per
 * theme size into size-named apps subfolders. Both return an empty list as soon as a folder or a
 * file cannot be made, even if earlier files were already written.
 */
#include "ui/views/iconfiles.h"

#include "ui/views/icons.h"

#include <QDir>
#include <QImage>
#include <QImageWriter>

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {

// RibbonSize is used for the PNG and CommandBarSize for the BMP pair; the ICO is drawn at 32.
constexpr int RibbonSize = 32;
constexpr int CommandBarSize = 16;
// The fixed sizes desktops look up in the hicolor theme.
constexpr int ThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool write(const QImage &image, const QString &path, const char *format)
{
    QImageWriter writer(path, format);
    return writer.write(image);
}

} // namespace

QStringList writeIconFiles(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return {};
    const QDir dir(folder);
    QStringList written;

    const QString ribbon = dir.filePath(u"Quillmend.png"_s);
    if (!write(Icons::picture(u"program"_s, RibbonSize).toImage(), ribbon, "png"))
        return {};
    written.append(ribbon);

    const QString program = dir.filePath(u"Program.ico"_s);
    if (!write(Icons::picture(u"program"_s, 32).toImage(), program, "ico"))
        return {};
    written.append(program);

    // A command bar draws the picture where the mask is black and keeps its own face where
    // the mask is white.
    const QImage drawn = Icons::picture(u"program"_s, CommandBarSize)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    QImage picture(drawn.size(), QImage::Format_RGB32);
    QImage mask(drawn.size(), QImage::Format_RGB32);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            // An alpha of 128 or more counts as opaque. Such pixels keep their colour without
            // alpha and are black in the mask; all other pixels are black in the picture and white
            // in the mask.
            const bool opaque = pixel.alpha() >= 128;
            picture.setPixelColor(x, y, opaque ? QColor(pixel.rgb()) : QColor(Qt::black));
            mask.setPixelColor(x, y, opaque ? QColor(Qt::black) : QColor(Qt::white));
        }
    }
    for (const auto &[name, image] :
         {std::pair{u"picProgram.bmp"_s, picture}, std::pair{u"mskProgram.bmp"_s, mask}}) {
        const QString path = dir.filePath(name);
        if (!write(image, path, "bmp"))
            return {};
        written.append(path);
    }
    return written;
}

QStringList writeThemeIcons(const QString &folder, const QString &name)
{
    QStringList written;
    for (const int size : ThemeSizes) {
        // %2 is filled twice with the size, so size 48 in folder f gives f/48x48/apps.
        const QString apps = u"%1/%2x%2/apps"_s.arg(folder).arg(size);
        const QString path = apps + u'/' + name + u".png"_s;
        if (!QDir().mkpath(apps) ||
            !write(Icons::picture(u"program"_s, size).toImage(), path, "png"))
            return {};
        written.append(path);
    }
    return written;
}

} // namespace quillmend::ui
