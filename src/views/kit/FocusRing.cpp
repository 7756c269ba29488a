#include "views/kit/FocusRing.h"

#include <algorithm>
#include <utility>

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFocusFrame>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include "views/kit/Palette.h"
#include "views/kit/RoundedPanel.h"

namespace
{
constexpr qreal lineWidth = 2;
constexpr qreal gap = 1; // between the control and the ring
constexpr int reach = 3; // how far the ring reaches out: gap and line

// The nearest ancestor that shows the ring without cutting it off at the control's own edges: the
// window, or the viewport of the scroll area the control scrolls in.
QWidget *hostFor(QWidget *control)
{
    QWidget *widget = control->parentWidget();
    while (widget && !widget->isWindow()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(widget->parentWidget());
        if (area && area->viewport() == widget)
            return widget;
        widget = widget->parentWidget();
    }
    return widget;
}

// Draws the ring above everything of its host. A QFocusFrame, so accessibility trees leave it out.
class Frame final : public QFocusFrame
{
public:
    Frame(QWidget *control, qreal radius)
        : QFocusFrame(control)
        , m_control(control)
        , m_radius(radius)
        , m_inside(qobject_cast<QAbstractScrollArea *>(control) != nullptr)
    {
        hide();
        control->installEventFilter(this);
        // Once the frame lives in an ancestor, it goes with the control.
        connect(control, &QObject::destroyed, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (watched == m_control)
                follow();
            break;
        case QEvent::FocusOut:
        case QEvent::Hide:
            if (watched == m_control)
                leave();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The control or an ancestor between it and the host moved (a scroll, a card sliding).
            if (isVisible())
                place();
            break;
        default:
            break;
        }
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The line is centred on its outline.
        const qreal offset = m_inside ? -lineWidth / 2 : gap + lineWidth / 2;
        const qreal corner = std::max<qreal>(0, m_shapeRadius + offset);
        QPainterPath path;
        path.addRoundedRect(m_shape.adjusted(-offset, -offset, offset, offset), corner, corner);
        painter.strokePath(path, QPen(Palette::blue(), lineWidth));
    }

public:
    // Shows the ring when the control has the keyboard's focus.
    void follow()
    {
        leave();
        if (!FocusRing::isShown(*m_control))
            return;
        QWidget *host = m_inside ? m_control.data() : hostFor(m_control);
        if (!host)
            return;
        if (parentWidget() != host)
            setParent(host);
        if (!m_inside) {
            for (QWidget *widget = m_control->parentWidget(); widget != host; widget = widget->parentWidget()) {
                widget->installEventFilter(this);
                m_ancestors.append(widget);
            }
        }
        place();
        // Children added to the host since the last focus would cover the frame.
        raise();
        show();
    }

private:
    void leave()
    {
        hide();
        for (const QPointer<QWidget> &ancestor : std::as_const(m_ancestors)) {
            if (ancestor)
                ancestor->removeEventFilter(this);
        }
        m_ancestors.clear();
    }

    void place()
    {
        if (m_inside) {
            setGeometry(m_control->rect());
            m_shape = static_cast<QAbstractScrollArea *>(m_control.data())->viewport()->geometry();
            m_shapeRadius = m_radius;
            update();
            return;
        }
        // The shape: a rounded panel that is the control's whole face, else the control itself.
        m_shape = m_control->rect();
        m_shapeRadius = m_radius;
        for (auto *panel : m_control->findChildren<RoundedPanel *>(Qt::FindDirectChildrenOnly)) {
            if (panel->isVisible() && panel->geometry() == m_control->rect()) {
                m_shape = QRectF(panel->geometry()).marginsRemoved(panel->inset());
                m_shapeRadius = panel->radius();
                break;
            }
        }
        const QPoint origin = m_control->mapTo(parentWidget(), QPoint(0, 0));
        const QRect bounds = m_control->rect().translated(origin).marginsAdded(QMargins(reach, reach, reach, reach));
        setGeometry(bounds);
        m_shape.translate(origin - bounds.topLeft());
        update();
    }

    QPointer<QWidget> m_control;
    qreal m_radius;
    bool m_inside;
    QList<QPointer<QWidget>> m_ancestors;
    QRectF m_shape;
    qreal m_shapeRadius = 0;
};
// Builds the frame at the control's first keyboard focus: most controls never get one, and a page
// builds hundreds of them.
class FirstFocus final : public QObject
{
public:
    FirstFocus(QWidget *control, qreal radius)
        : QObject(control)
        , m_radius(radius)
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        auto *control = static_cast<QWidget *>(watched);
        if (!FocusRing::isShown(*control))
            return false;
        control->removeEventFilter(this);
        (new Frame(control, m_radius))->follow();
        deleteLater();
        return false;
    }

private:
    qreal m_radius;
};
} // namespace

namespace FocusRing
{
bool isShown(const QWidget &control)
{
    return control.hasFocus() && control.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void attach(QWidget *control, qreal radius)
{
    new FirstFocus(control, radius);
}
} // namespace FocusRing
