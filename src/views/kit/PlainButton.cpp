#include "views/kit/PlainButton.h"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "views/kit/FocusRing.h"
#include "views/kit/SymbolLabel.h"

namespace
{
void ignoreMouse(QObject *child)
{
    if (auto *widget = qobject_cast<QWidget *>(child)) {
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        for (QWidget *inner : widget->findChildren<QWidget *>())
            inner->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}
} // namespace

PlainButton::PlainButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FocusRing::attach(this);
    // Label widgets take their text role from the background role they inherit: with a button's,
    // they would draw in the button text colour instead of the one their palette gives them.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
}

QBoxLayout *PlainButton::contentLayout() const
{
    return m_layout;
}

void PlainButton::setHelp(const QString &help)
{
    // Syncs set the help on every change: an unchanged one sends no tooltip or name events.
    if (help == toolTip() && help == accessibleName())
        return;
    setToolTip(help);
    setAccessibleName(help);
}

PlainButton *PlainButton::symbol(const QString &symbolName,
                                 qreal pointSize,
                                 QFont::Weight weight,
                                 const QColor &color,
                                 const QString &help,
                                 int frame)
{
    auto *button = new PlainButton;
    auto *label = new SymbolLabel(symbolName, pointSize, weight, color);
    button->contentLayout()->addWidget(label, 0, Qt::AlignCenter);
    if (frame > 0)
        button->setFixedSize(frame, frame);
    button->setHelp(help);
    return button;
}

QSize PlainButton::sizeHint() const
{
    return m_layout->sizeHint();
}

QSize PlainButton::minimumSizeHint() const
{
    return m_layout->minimumSize();
}

void PlainButton::paintEvent(QPaintEvent *)
{
    // The label draws itself; a press shows as a light veil over it.
    if (!isDown())
        return;
    QPainter painter(this);
    QColor veil = palette().color(QPalette::WindowText);
    veil.setAlphaF(0.08f);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(veil);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
}

void PlainButton::childEvent(QChildEvent *event)
{
    QAbstractButton::childEvent(event);
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
        ignoreMouse(event->child());
}

LinkButton::LinkButton(const QUrl &url, std::function<void(const QUrl &)> open, QWidget *parent)
    : PlainButton(parent)
    , m_url(url)
    , m_open(std::move(open))
{
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_open)
            m_open(m_url);
    });
}

const QUrl &LinkButton::url() const
{
    return m_url;
}
