/*
 * Draws a faint full ring with a stronger arc on top. A timer moves the arc on and asks for a
 * repaint; showing the widget starts it and hiding stops it.
 */
#include "views/kit/Spinner.h"

#include <QPainter>

#include "views/kit/Palette.h"

Spinner::Spinner(int diameter, int frame, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
{
    setFixedSize(frame, frame);
    setAccessibleName(QStringLiteral("In progress"));
    // At 30 degrees per tick a turn takes 12 ticks, about 480 ms.
    m_timer.setInterval(40);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = std::max(1.5, m_diameter / 8.0);
    // The pen is centred on the circle, so the circle shrinks by one pen width: diameter 16 gives
    // a pen of 2 and a circle of 14, whose outer edge measures 16 again.
    const QRectF circle((width() - m_diameter) / 2.0 + pen / 2,
                        (height() - m_diameter) / 2.0 + pen / 2,
                        m_diameter - pen,
                        m_diameter - pen);
    painter.setPen(QPen(Palette::withOpacity(Palette::secondary(), 0.25), pen));
    painter.drawEllipse(circle);
    painter.setPen(QPen(Palette::secondary(), pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise; the minus sign makes the
    // arc turn clockwise.
    painter.drawArc(circle, -m_angle * 16, 100 * 16);
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}
