#pragma once

#include <QFont>

// The application font at a size in logical pixels, as the views name it ("13 semibold").
namespace Fonts
{
[[nodiscard]] QFont system(int pixelSize, QFont::Weight weight = QFont::Normal);
// The system's fixed-width font, for figures that must not jump as they change.
[[nodiscard]] QFont monospaced(int pixelSize, QFont::Weight weight = QFont::Normal);
} // namespace Fonts
