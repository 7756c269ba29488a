#include "views/kit/StatusDot.h"

#include <QPainter>

StatusDot::StatusDot(int diameter, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(diameter, diameter);
}

void StatusDot::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QColor StatusDot::color() const
{
    return m_color;
}

void StatusDot::setName(const QString &name)
{
    // Each change is announced on the accessibility bus; an unchanged name is not set again.
    if (accessibleName() != name)
        setAccessibleName(name);
}

void StatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
}
