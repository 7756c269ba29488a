#pragma once

#include <QColor>

#include "views/kit/Palette.h"

// The light tints the views lay over the page, each named by what it marks.
namespace Tints
{
// A colour at an opacity: `tint()` over its own base colour, `tint(color)` over another. The base
// is read when called, as the primary colour follows the application's palette.
struct Tint
{
    qreal opacity = 1;
    QColor (*base)() = Palette::primary;

    [[nodiscard]] QColor operator()() const
    {
        return Palette::withOpacity(base(), opacity);
    }

    [[nodiscard]] QColor operator()(const QColor &color) const
    {
        return Palette::withOpacity(color, opacity);
    }
};

// A card's background and its thin outline (also a box's that has one): the server cards, the
// hardware cards, the settings cards.
inline constexpr Tint cardFill { 0.04 };
inline constexpr Tint cardStroke { 0.08 };
// A row, a box or a panel on a card or a page: container rows, metric boxes, the tour's panels.
inline constexpr Tint rowFill { 0.03 };
// The face of a chip button: the containers toggle, the preset and replay buttons, the link chips.
inline constexpr Tint chipFill { 0.04 };
// The bands behind a page's header and its footer.
inline constexpr Tint headerFill { 0.03 };
inline constexpr Tint footerFill { 0.02 };
// A box or a row whose item is pinned.
inline constexpr Tint selectedFill { 0.08, Palette::blue };
// A pill, a badge or a link on a tint of its own text's colour: `pill(color)`.
inline constexpr Tint pill { 0.12 };
// The square tile behind a large symbol: `tile(color)`.
inline constexpr Tint tile { 0.15 };
} // namespace Tints
