/*
 * Paints a rounded rectangle behind a widget's children, and builds such panels with a layout
 * already inside. The shape setters store a value and schedule a repaint, and painting reads all
 * the values together, so they can be called in any order. Opacity takes another path, a graphics
 * effect on the widget, which is why it reaches the children as well. The row and column helpers
 * share one template, and the chip is a row with a single label.
 */
#include "views/kit/RoundedPanel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

RoundedPanel::RoundedPanel(QWidget *parent)
    : QWidget(parent)
{
}

void RoundedPanel::setFill(const QColor &fill)
{
    if (fill == m_fill)
        return;
    m_fill = fill;
    update();
}

void RoundedPanel::setStroke(const QColor &stroke, qreal width)
{
    if (stroke == m_stroke && width == m_strokeWidth)
        return;
    m_stroke = stroke;
    m_strokeWidth = width;
    update();
}

void RoundedPanel::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void RoundedPanel::setInset(QMarginsF inset)
{
    if (inset == m_inset)
        return;
    m_inset = inset;
    update();
}

void RoundedPanel::setOpacity(qreal opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    // An effect costs an offscreen pass per paint, so it exists only while it does something.
    if (opacity >= 1) {
        // The widget owns its effect: setting null, or another effect, deletes the one before.
        setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(opacity);
    setGraphicsEffect(effect);
}

QColor RoundedPanel::fill() const
{
    return m_fill;
}

QColor RoundedPanel::stroke() const
{
    return m_stroke;
}

qreal RoundedPanel::strokeWidth() const
{
    return m_strokeWidth;
}

qreal RoundedPanel::radius() const
{
    return m_radius;
}

qreal RoundedPanel::opacity() const
{
    return m_opacity;
}

QMarginsF RoundedPanel::inset() const
{
    return m_inset;
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    // A stroke needs both a visible colour and a width to count; with no fill either, there is
    // nothing to paint.
    if (m_fill.alpha() == 0 && (m_stroke.alpha() == 0 || m_strokeWidth <= 0))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on the outline, so the outline sits half a line inside the rectangle.
    const qreal half = m_strokeWidth / 2;
    // A 100 by 40 panel without inset and with a stroke of 2 has half = 1 and a shape of 98 by 38
    // at (1, 1); the line then covers 0 to 2 and is not cut off at the widget's edge.
    const QRectF shape = QRectF(rect()).marginsRemoved(m_inset).adjusted(half, half, -half, -half);
    QPainterPath path;
    path.addRoundedRect(shape, m_radius, m_radius);
    // The fill comes first, so that the inner half of the stroke lies over its edge.
    painter.fillPath(path, m_fill);
    if (m_stroke.alpha() > 0 && m_strokeWidth > 0)
        painter.strokePath(path, QPen(m_stroke, m_strokeWidth));
}

namespace
{
// Constructing the layout with the panel installs it there. The panel itself has no parent yet:
// the caller has to place it in a layout or otherwise take ownership.
template <class Layout> FilledPanel<Layout> filled(const QColor &fill, qreal radius, QMargins padding, int spacing)
{
    auto *panel = new RoundedPanel;
    panel->setFill(fill);
    panel->setRadius(radius);
    auto *layout = new Layout(panel);
    layout->setContentsMargins(padding);
    layout->setSpacing(spacing);
    return { panel, layout };
}
} // namespace

namespace RoundedPanels
{
FilledPanel<QHBoxLayout> row(const QColor &fill, qreal radius, QMargins padding, int spacing)
{
    return filled<QHBoxLayout>(fill, radius, padding, spacing);
}

FilledPanel<QVBoxLayout> column(const QColor &fill, qreal radius, QMargins padding, int spacing)
{
    return filled<QVBoxLayout>(fill, radius, padding, spacing);
}

RoundedPanel *chip(QLabel *label, const QColor &fill, qreal radius, QMargins padding)
{
    auto [panel, layout] = row(fill, radius, padding, 0);
    layout->addWidget(label);
    // Keeps a surrounding layout from stretching the background beyond the text and its padding.
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return panel;
}
} // namespace RoundedPanels
