/*
 * Produces the application's icon as pixmaps, drawn from an SVG resource if that loads, else taken
 * from the desktop's icon theme, else not at all. The window icon gathers several sizes, leaving
 * out those that yield nothing.
 */
#include "views/kit/AppIcon.h"

#include <cmath>

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace AppIcon
{
std::optional<QPixmap> appIconImage(int side, qreal devicePixelRatio, const QString &resource, const QString &theme)
{
    if (side <= 0)
        return std::nullopt;
    // Rounded up, so a fractional ratio never gives too few pixels: 24 at 1.1 is 26.4 and becomes
    // 27.
    const int pixels = static_cast<int>(std::ceil(side * devicePixelRatio));
    // Asked only for a file that exists, so a missing one costs no complaint from the renderer.
    QSvgRenderer renderer;
    if (QFile::exists(resource) && renderer.load(resource)) {
        QPixmap pixmap(pixels, pixels);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
        painter.end();
        // Set after painting: with the ratio already on the pixmap, the painter would scale the
        // rectangle above, which is in device pixels.
        pixmap.setDevicePixelRatio(devicePixelRatio);
        return pixmap;
    }
    if (!theme.isEmpty() && QIcon::hasThemeIcon(theme)) {
        QPixmap pixmap = QIcon::fromTheme(theme).pixmap(QSize(side, side), devicePixelRatio);
        if (!pixmap.isNull())
            return pixmap;
    }
    return std::nullopt;
}

QIcon windowIcon()
{
    QIcon icon;
    for (const int side : { 16, 24, 32, 48, 64, 128, 256 }) {
        if (const std::optional<QPixmap> pixmap = appIconImage(side))
            icon.addPixmap(*pixmap);
    }
    return icon;
}
} // namespace AppIcon
