/*
 * Supplies the views' colours. The hues are constant RGB values, while primary and secondary are
 * read from the application palette at each call, so a colour that a caller has kept does not
 * follow a later palette change.
 */
#include "views/kit/Palette.h"

#include <QGuiApplication>
#include <QPalette>

namespace Palette
{
QColor green()
{
    return { 52, 199, 89 };
}

QColor orange()
{
    return { 255, 149, 0 };
}

QColor red()
{
    return { 255, 59, 48 };
}

QColor blue()
{
    return { 0, 122, 255 };
}

QColor cyan()
{
    return { 50, 173, 230 };
}

QColor gray()
{
    return { 142, 142, 147 };
}

QColor purple()
{
    return { 175, 82, 222 };
}

QColor pink()
{
    return { 255, 45, 85 };
}

QColor primary()
{
    return QGuiApplication::palette().color(QPalette::WindowText);
}

QColor secondary()
{
    return QGuiApplication::palette().color(QPalette::PlaceholderText);
}

QColor withOpacity(QColor color, qreal opacity)
{
    // Multiplies instead of replacing: alpha 0.5 at opacity 0.5 gives 0.25.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}
} // namespace Palette
