#pragma once

#include <QFont>

// The application font at a size in logical pixels, as the views name it ("13 semibold"), and the
// named text styles.
namespace Fonts
{
[[nodiscard]] QFont system(int pixelSize, QFont::Weight weight = QFont::Normal);
// The system's fixed-width font, for figures that must not jump as they change.
[[nodiscard]] QFont monospaced(int pixelSize, QFont::Weight weight = QFont::Normal);

// Named styles at the sizes of a desktop's default text sizes.
[[nodiscard]] QFont title(); // 22
[[nodiscard]] QFont title2(); // 17
[[nodiscard]] QFont title3(); // 15
[[nodiscard]] QFont headline(); // 13 bold
[[nodiscard]] QFont body(); // 13
[[nodiscard]] QFont callout(); // 12
[[nodiscard]] QFont subheadline(); // 11
[[nodiscard]] QFont footnote(); // 10
[[nodiscard]] QFont caption(); // 10
[[nodiscard]] QFont caption2(); // 10
} // namespace Fonts
