#pragma once

#include <QStringList>

class QWidget;

// Checks that a fixed-size page keeps everything it shows inside its width.
namespace LayoutCheck
{
// The visible widgets under `page` whose right edge lies past the page's, and the visible one-line
// labels whose text is wider than the label (cut without an ellipsis), one description each
// (class, object name, text, edge); empty when everything fits.
[[nodiscard]] QStringList overflows(const QWidget &page);
} // namespace LayoutCheck
