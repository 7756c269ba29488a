/*
 * Fills its one-pixel height with the primary colour at 12 percent opacity, over its full width.
 */
#include "Divider.h"

#include <QPainter>

#include "Palette.h"

Divider::Divider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Palette::withOpacity(Palette::primary(), 0.12));
}
