/*
 * Both functions copy a font the platform supplies and override only pixel size and weight, so the
 * family follows the user's desktop.
 */
#include "Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace Fonts
{
QFont system(int pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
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
