/*
 * Shows a label, a detail text and a bar whose length and colour glide to new values. setValues()
 * keeps the target in m_percent and starts an animation from 0 to 1; each step blends the starting
 * state with the target and passes it to setShown(). The bar holds no values of its own and reads
 * the shown percent and colour when it paints. The target may be NaN, but the shown percent is
 * kept free of it.
 */
#include "views/card/MetricBarView.h"

#include <algorithm>
#include <cmath>

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "views/kit/ColorScales.h"
#include "views/kit/Fonts.h"
#include "views/kit/Labels.h"
#include "views/kit/Palette.h"

namespace
{
// The track and the filled part; reads what to draw from its view.
class Bar final : public QWidget
{
public:
    // Only stores the pointer, as the view is still being constructed. The view's layout becomes
    // responsible for parenting the bar.
    explicit Bar(const MetricBarView *view)
        : m_view(view)
    {
        setFixedHeight(MetricBarView::barHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF track(rect());
        painter.setBrush(Palette::withOpacity(Palette::primary(), 0.1));
        painter.drawRoundedRect(track, 3, 3);
        const double width = MetricBarView::barWidth(m_view->shownPercent(), track.width());
        // At zero only the track is drawn.
        if (width <= 0)
            return;
        painter.setBrush(m_view->shownColor());
        painter.drawRoundedRect(QRectF(0, 0, width, track.height()), 3, 3);
    }

private:
    const MetricBarView *m_view;
};

// Blends each channel linearly: alpha 0.2 to 1.0 at t 0.5 gives 0.6.
QColor mix(const QColor &from, const QColor &to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

// NaN draws as an empty bar; the animation must not carry it into its steps.
double drawable(double percent)
{
    return std::isnan(percent) ? 0 : percent;
}
} // namespace

MetricBarView::MetricBarView(const QString &label, double percent, const QString &detail, QWidget *parent)
    : QWidget(parent)
    // Both texts are shown verbatim, never read as markup.
    , m_label(Labels::make(label, Fonts::system(Fonts::caption2().pixelSize(), QFont::Medium), Palette::secondary()))
    // The desktop sans fonts draw their figures at one width already, so values do not jitter.
    , m_detail(Labels::make(detail, Fonts::caption2(), Palette::primary()))
    , m_bar(new Bar(this))
    , m_animation(new QVariantAnimation(this))
    , m_percent(percent)
    , m_shownPercent(drawable(percent))
    , m_shownColor(ColorScales::barColor(percent))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto *texts = new QHBoxLayout;
    texts->addWidget(m_label);
    texts->addStretch(1);
    texts->addWidget(m_detail);
    column->addLayout(texts);
    column->addWidget(m_bar);

    m_animation->setDuration(animationMilliseconds);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    // The animation carries only progress, so one pair of end values serves every change and both
    // percent and colour follow the same curve.
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        // Reads the target at each step; from 20 to 80 at t 0.5 shows 50.
        const double to = drawable(m_percent);
        setShown(m_fromPercent + (to - m_fromPercent) * t, mix(m_fromColor, ColorScales::barColor(m_percent), t));
    });
}

void MetricBarView::setValues(const QString &label, double percent, const QString &detail, bool animate)
{
    // Texts are set before the check below, so a new detail appears even when the percent is
    // unchanged.
    Labels::setText(m_label, label);
    Labels::setText(m_detail, detail);
    // NaN never equals itself, so without the second test a repeated NaN would restart the
    // animation each time.
    const bool same = percent == m_percent || (std::isnan(percent) && std::isnan(m_percent));
    if (same)
        return;
    // Stopped before the target changes; the shown values stay where the last step left them.
    m_animation->stop();
    m_percent = percent;
    if (!animate) {
        setShown(drawable(percent), ColorScales::barColor(percent));
        return;
    }
    // Starts from what is on screen, not from the old target: if a run from 20 to 80 is
    // interrupted at 50, the next one starts at 50 and the bar doesn't jump.
    m_fromPercent = m_shownPercent;
    m_fromColor = m_shownColor;
    m_animation->start();
}

QString MetricBarView::label() const
{
    return m_label->text();
}

double MetricBarView::percent() const
{
    return m_percent;
}

QString MetricBarView::detail() const
{
    return m_detail->text();
}

double MetricBarView::shownPercent() const
{
    return m_shownPercent;
}

QColor MetricBarView::shownColor() const
{
    return m_shownColor;
}

double MetricBarView::barWidth(double percent, double width)
{
    // Tested first, because std::min(width, NaN) returns width and would draw a full bar.
    if (std::isnan(percent))
        return 0;
    // Clamps to the track: for a width of 200, 25 gives 50, 150 gives 200 and -5 gives 0.
    return std::max(0.0, std::min(width, percent / 100 * width));
}

void MetricBarView::finishAnimation()
{
    // Jumping to the end sends the last step, so the target is shown; stop() alone would leave the
    // bar midway.
    if (m_animation->state() == QAbstractAnimation::Running)
        m_animation->setCurrentTime(m_animation->duration());
}

void MetricBarView::setShown(double percent, const QColor &color)
{
    m_shownPercent = percent;
    m_shownColor = color;
    // Only schedules a repaint, which then reads the two values stored above.
    m_bar->update();
}
