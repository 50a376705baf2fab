/*
 * Renders the resource SVG drawings into square pixmaps and bundles several sizes into one icon
 * for buttons and windows.
 */
#include "ui/views/icons.h"

#include <QPainter>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

namespace quillmend::ui::Icons {

QPixmap picture(const QString &name, int size)
{
    QSvgRenderer renderer(u":/quillmend/icons/"_s + name + u".svg"_s);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    // A missing or broken drawing still yields a transparent picture of the asked size.
    if (!renderer.isValid())
        return pixmap;
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QIcon button(const QString &name)
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48})
        icon.addPixmap(picture(name, size));
    return icon;
}

QIcon program()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128})
        icon.addPixmap(picture(u"program"_s, size));
    return icon;
}

} // namespace quillmend::ui::Icons
