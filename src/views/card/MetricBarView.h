#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QVariantAnimation;

// A labelled percentage bar: label at the left, detail at the right, a thin bar below whose length
// and colour follow the percent. A new percent slides the bar and blends its colour.
class MetricBarView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MetricBarView)

public:
    static constexpr int barHeight = 5;
    static constexpr int animationMilliseconds = 300;

    MetricBarView(const QString &label, double percent, const QString &detail, QWidget *parent = nullptr);

    // `animate` false: the bar takes the new percent at once (a bar that was not on screen).
    void setValues(const QString &label, double percent, const QString &detail, bool animate = true);
    [[nodiscard]] QString label() const;
    [[nodiscard]] double percent() const;
    [[nodiscard]] QString detail() const;

    // The bar as drawn now (mid-animation: between the old and the new value).
    [[nodiscard]] double shownPercent() const;
    [[nodiscard]] QColor shownColor() const;
    // The filled width for a bar region `width` wide: within 0...width, 0 for NaN.
    [[nodiscard]] static double barWidth(double percent, double width);
    // Jumps a running animation to its end.
    void finishAnimation();

private:
    void setShown(double percent, const QColor &color);

    QLabel *m_label;
    QLabel *m_detail;
    QWidget *m_bar;
    QVariantAnimation *m_animation;
    double m_percent;
    double m_shownPercent;
    QColor m_shownColor;
    double m_fromPercent = 0;
    QColor m_fromColor;
};
