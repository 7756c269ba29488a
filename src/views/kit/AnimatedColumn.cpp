/*
 * Places its items by hand from top to bottom and animates the ones that have to move. All changes
 * end in relayout, which works out each item's final rectangle, then either sets it at once or
 * starts an animation towards it. The map of animations doubles as the record of which items have
 * been placed before. The column fixes its own height to the items' final places, not to where
 * they are during a move.
 */
#include "views/kit/AnimatedColumn.h"

#include <QEasingCurve>
#include <QEvent>
#include <QVariantAnimation>

AnimatedColumn::AnimatedColumn(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void AnimatedColumn::setSpacing(int spacing)
{
    m_spacing = spacing;
    relayout(false);
}

void AnimatedColumn::setMargins(QMargins margins)
{
    m_margins = margins;
    relayout(false);
}

int AnimatedColumn::duration() const
{
    return m_duration;
}

void AnimatedColumn::setItems(const QList<QWidget *> &items, int milliseconds)
{
    m_duration = milliseconds;
    m_items.clear();
    const QSet<QWidget *> kept(items.begin(), items.end());
    // An item left out loses its entry, so if it comes back later it counts as new and appears in
    // place without sliding.
    for (auto it = m_animations.begin(); it != m_animations.end();)
        it = kept.contains(it.key()) ? std::next(it) : m_animations.erase(it);
    for (QWidget *item : items) {
        // setParent hides a widget, hence the show().
        if (item->parentWidget() != this) {
            item->setParent(this);
            item->show();
        }
        m_items.append(item);
    }
    relayout(true);
}

QList<QWidget *> AnimatedColumn::items() const
{
    QList<QWidget *> result;
    for (const QPointer<QWidget> &item : m_items) {
        if (item)
            result.append(item);
    }
    return result;
}

void AnimatedColumn::finishAnimations()
{
    // A copy, because an animation's last step sets geometries and may lead back into relayout,
    // which changes the map.
    const auto animations = m_animations;
    for (const QPointer<QVariantAnimation> &animation : animations) {
        if (animation)
            animation->setCurrentTime(animation->duration());
    }
}

QSize AnimatedColumn::sizeHint() const
{
    int height = m_margins.top() + m_margins.bottom();
    int width = 0;
    int count = 0;
    for (const QPointer<QWidget> &item : m_items) {
        if (!item)
            continue;
        height += item->sizeHint().height();
        width = std::max(width, item->sizeHint().width());
        ++count;
    }
    // Gaps lie only between items: three items have two.
    height += std::max(0, count - 1) * m_spacing;
    return { width + m_margins.left() + m_margins.right(), height };
}

QSize AnimatedColumn::minimumSizeHint() const
{
    // As tall as the items, but only as wide as the widest of their minimum widths: an item with a
    // long text shortens it rather than widening the column past its page.
    int width = 0;
    for (const QPointer<QWidget> &item : m_items) {
        if (item)
            width = std::max(width, item->minimumSizeHint().width());
    }
    return { width + m_margins.left() + m_margins.right(), sizeHint().height() };
}

bool AnimatedColumn::event(QEvent *event)
{
    // An item whose height changed (a list opened) asks its parent to lay out again.
    if (event->type() == QEvent::LayoutRequest)
        relayout(true);
    return QWidget::event(event);
}

void AnimatedColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout(false);
}

int AnimatedColumn::itemHeight(QWidget *item, int width) const
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

void AnimatedColumn::relayout(bool animate)
{
    const int width = std::max(0, this->width() - m_margins.left() - m_margins.right());
    int y = m_margins.top();
    for (const QPointer<QWidget> &item : m_items) {
        if (!item)
            continue;
        const QRect target(m_margins.left(), y, width, itemHeight(item, width));
        y += target.height() + m_spacing;

        // An item has a place to slide from once it has been laid out, and with that an entry here.
        const bool placed = m_animations.contains(item);
        QPointer<QVariantAnimation> &running = m_animations[item];
        // A move already heading for this place goes on undisturbed. The setFixedHeight below can
        // cause a resize and with it relayout(false), which would otherwise cut short the moves
        // just started.
        if (running && running->endValue().toRect() == target)
            continue;
        if (running)
            running->stop();
        // A new item, or a size change alone, takes its place at once; only moves slide.
        const bool slides = animate && m_duration > 0 && placed && item->geometry().topLeft() != target.topLeft();
        if (!slides) {
            item->setGeometry(target);
            continue;
        }
        auto *animation = new QVariantAnimation(this);
        // It starts from where the item is now, so a move interrupted halfway turns from there
        // without a jump.
        animation->setStartValue(item->geometry());
        animation->setEndValue(target);
        animation->setDuration(m_duration);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        QWidget *moved = item;
        // With the item as context, the connection ends when the item is destroyed.
        connect(animation, &QVariantAnimation::valueChanged, moved, [moved](const QVariant &value) {
            moved->setGeometry(value.toRect());
        });
        running = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // The loop adds a gap after the last item too, which is taken off here. With margins and
    // spacing of 12 and heights 100 and 60, y runs 12, 124, 196, and the height is 196 - 12 + 12 =
    // 196.
    const int height = m_items.isEmpty() ? m_margins.top() + m_margins.bottom() : y - m_spacing + m_margins.bottom();
    if (minimumHeight() != height) {
        setFixedHeight(height);
        updateGeometry();
    }
}
