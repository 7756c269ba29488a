/*
 * Paints a line one pixel high at a fixed offset from the top.
 */
#include "views/kit/Divider.h"

#include <QPainter>

#include "views/kit/Palette.h"

Divider::Divider(int padding, QWidget *parent)
    : QWidget(parent)
    , m_padding(padding)
{
    // With a padding of 4 the height is 9 and the line lies at y = 4.
    setFixedHeight(1 + 2 * padding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(QRect(0, m_padding, width(), 1), Palette::withOpacity(Palette::primary(), 0.12));
}
