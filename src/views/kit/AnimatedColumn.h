#pragma once

#include <QHash>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QVariantAnimation;

// A vertical column of widgets that slides them to their new places when the order changes, an
// item comes or goes, or an item's height changes (a layout cannot animate). Items fill the width.
class AnimatedColumn final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnimatedColumn)

public:
    explicit AnimatedColumn(QWidget *parent = nullptr);

    void setSpacing(int spacing);
    void setMargins(QMargins margins);
    // The column's items in order; new ones become children, ones left out are no longer placed
    // (the caller deletes them). The moves to the new places, and those of height changes until the
    // next call, take `milliseconds` (0: jump).
    void setItems(const QList<QWidget *> &items, int milliseconds);
    [[nodiscard]] int duration() const;
    [[nodiscard]] QList<QWidget *> items() const;
    // Every running move jumps to its end.
    void finishAnimations();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout(bool animate);
    [[nodiscard]] int itemHeight(QWidget *item, int width) const;

    QList<QPointer<QWidget>> m_items;
    QHash<QWidget *, QPointer<QVariantAnimation>> m_animations; // every item laid out, with its move
    int m_spacing = 0;
    QMargins m_margins;
    int m_duration = 0; // the last setItems' milliseconds
};
