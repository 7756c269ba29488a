#pragma once

#include <Qt>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class SymbolLabel;

// A symbol and its title side by side: how the views' headings, chips and link rows begin.
namespace TitleRow
{
// A new row of the two, `spacing` apart (-1: the style's).
[[nodiscard]] QHBoxLayout *make(SymbolLabel *symbol, QLabel *title, int spacing = -1);
// A card's or a section's heading: the two, then a stretch, so what the caller adds next (a badge,
// a pill, a link) stands at the far end.
[[nodiscard]] QHBoxLayout *heading(SymbolLabel *symbol, QLabel *title);
// The two at the end of `row`, each placed in it by `alignment`.
void add(QBoxLayout *row, SymbolLabel *symbol, QLabel *title, Qt::Alignment alignment = {});
} // namespace TitleRow
