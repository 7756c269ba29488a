/*
 * Copies the application's font or the system's fixed-width font and overrides only size and
 * weight, so the family carries over. The named styles are preset calls of system().
 */
#include "views/kit/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace Fonts
{
QFont system(int pixelSize, QFont::Weight weight)
{
    // Read at each call, so a later change of the application font reaches new fonts, not those
    // already returned.
    QFont font = QGuiApplication::font();
    // A pixel size replaces any point size the copied font had.
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont monospaced(int pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}
} // namespace Fonts

namespace Fonts
{
QFont title()
{
    return system(22);
}

QFont title2()
{
    return system(17);
}

QFont title3()
{
    return system(15);
}

QFont headline()
{
    return system(13, QFont::Bold);
}

QFont body()
{
    return system(13);
}

QFont callout()
{
    return system(12);
}

QFont subheadline()
{
    return system(11);
}

QFont footnote()
{
    return system(10);
}

QFont caption()
{
    return system(10);
}

QFont caption2()
{
    return system(10);
}
} // namespace Fonts
