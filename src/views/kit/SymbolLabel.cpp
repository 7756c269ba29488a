/*
 * Shows a symbol as a pixmap in a label of fixed square size. The constructor and later changes
 * both go through setSymbol, which renders again only when the name, size, weight or colour
 * differs.
 */
#include "views/kit/SymbolLabel.h"

#include <cmath>

#include "views/kit/Symbols.h"

SymbolLabel::SymbolLabel(
    const QString &symbolName, qreal pointSize, QFont::Weight weight, const QColor &color, QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setSymbol(symbolName, pointSize, weight, color);
}

void SymbolLabel::setSymbol(const QString &symbolName, qreal pointSize, QFont::Weight weight, const QColor &color)
{
    if (symbolName == m_symbolName && pointSize == m_pointSize && weight == m_weight && color == m_color)
        return;
    m_symbolName = symbolName;
    m_pointSize = pointSize;
    m_weight = weight;
    m_color = color;
    const int size = side(pointSize);
    setFixedSize(size, size);
    // Rendered for the pixel ratio at the time of this call: at ratio 2, a side of 15 gives an
    // image of 30 pixels.
    setPixmap(Symbols::image(symbolName, pointSize, weight, color).pixmap(QSize(size, size), devicePixelRatioF()));
}

const QString &SymbolLabel::symbolName() const
{
    return m_symbolName;
}

QColor SymbolLabel::color() const
{
    return m_color;
}

// Rounded up to whole pixels: size 12 gives 14.4 and so a side of 15.
int SymbolLabel::side(qreal pointSize)
{
    // The icon font draws its glyphs inside a padded square; a little larger matches a symbol's height.
    return static_cast<int>(std::ceil(pointSize * 1.2));
}
