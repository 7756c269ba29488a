#pragma once

#include <QColor>
#include <QWidget>

// A rounded rectangle behind its children: fill, then stroke, from the palette. The background of
// cards, chips, badges and rows. Children are laid out by the layout the caller sets.
class RoundedPanel : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RoundedPanel)

public:
    explicit RoundedPanel(QWidget *parent = nullptr);

    void setFill(const QColor &fill);
    void setStroke(const QColor &stroke, qreal width = 1);
    void setRadius(qreal radius);
    // Draws the shape this far inside the widget's rectangle, in pixels on each side.
    void setInset(QMarginsF inset);
    // The whole panel with its children at this opacity (1: none).
    void setOpacity(qreal opacity);

    [[nodiscard]] QColor fill() const;
    [[nodiscard]] QColor stroke() const;
    [[nodiscard]] qreal strokeWidth() const;
    [[nodiscard]] qreal radius() const;
    [[nodiscard]] qreal opacity() const;
    [[nodiscard]] QMarginsF inset() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = Qt::transparent;
    QColor m_stroke = Qt::transparent;
    qreal m_strokeWidth = 0;
    qreal m_radius = 0;
    qreal m_opacity = 1;
    QMarginsF m_inset;
};

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// A new panel and the layout it holds.
template <class Layout> struct FilledPanel
{
    RoundedPanel *panel = nullptr;
    Layout *layout = nullptr;
};

namespace RoundedPanels
{
// A panel in `fill` with corners of `radius`, holding a row (or a column) inset by `padding`, its
// items `spacing` apart (-1: the style's). The views' cards, bands, boxes and chips.
[[nodiscard]] FilledPanel<QHBoxLayout> row(const QColor &fill, qreal radius, QMargins padding, int spacing = -1);
[[nodiscard]] FilledPanel<QVBoxLayout> column(const QColor &fill, qreal radius, QMargins padding, int spacing = -1);
// A text on a rounded background, as the badges and pills show it.
[[nodiscard]] RoundedPanel *chip(QLabel *label, const QColor &fill, qreal radius, QMargins padding);
} // namespace RoundedPanels
