/*
 * Paints a filled push button by itself, without the style, and sizes it from its text plus a
 * padding picked by control size. The label is either the button's text or a row of child widgets.
 * The row constructor delegates to the text constructor with an empty text, so both kinds share
 * font, cursor and focus ring, and then adds the layout.
 */
#include "views/kit/ProminentButton.h"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "views/kit/FocusRing.h"
#include "views/kit/Fonts.h"
#include "views/kit/Palette.h"

namespace
{
QMargins padding(ProminentButton::ControlSize size)
{
    switch (size) {
    case ProminentButton::Small:
        return { 8, 3, 8, 3 };
    case ProminentButton::Regular:
        return { 12, 5, 12, 5 };
    case ProminentButton::Large:
        return { 16, 8, 16, 8 };
    }
    // Reached only with a value outside the enum; the switch has no default, so a compiler can
    // point out a size added later.
    return {};
}
} // namespace

ProminentButton::ProminentButton(const QString &text, ControlSize controlSize, QWidget *parent)
    : QPushButton(text, parent)
    , m_controlSize(controlSize)
{
    setFont(Fonts::system(controlSize == Small ? 11 : controlSize == Regular ? 13 : 15, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FocusRing::attach(this, 5);
}

ProminentButton::ProminentButton(ControlSize controlSize, QWidget *parent)
    : ProminentButton(QString(), controlSize, parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(padding(controlSize));
}

QBoxLayout *ProminentButton::contentLayout() const
{
    return m_layout;
}

QSize ProminentButton::sizeHint() const
{
    const QMargins pad = padding(m_controlSize);
    // As a push button reads it: "&&" is one "&" (button texts come through Labels::actionText).
    const QSize text = fontMetrics().size(Qt::TextSingleLine | Qt::TextHideMnemonic, this->text());
    // A Regular button with a text of 60 by 16 pixels comes to 60 + 12 + 12 = 84 by 16 + 5 + 5 =
    // 26.
    const QSize own(text.width() + pad.left() + pad.right(), text.height() + pad.top() + pad.bottom());
    // The layout's hint already contains the row's margins, so the padding is not added to it
    // again.
    return m_layout ? own.expandedTo(m_layout->sizeHint()) : own;
}

void ProminentButton::childEvent(QChildEvent *event)
{
    QPushButton::childEvent(event);
    // The row's widgets are the label: a click on them is the button's.
    if (event->type() == QEvent::ChildAdded) {
        // The layout is a child object too; the cast skips it, as it is no widget.
        if (auto *widget = qobject_cast<QWidget *>(event->child()))
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void ProminentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Palette::blue();
    if (!isEnabled())
        fill = Palette::withOpacity(Palette::gray(), 0.5);
    else if (isDown())
        fill = fill.darker(120);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 5, 5);
    painter.setPen(Qt::white);
    painter.setFont(font());
    // With a row the text is empty and this draws nothing; the child widgets paint themselves over
    // the fill.
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextHideMnemonic, text());
}
