/*
 * Keeps the whole text apart from QLabel's own text, which holds the form cut to the current
 * width. A new text, a resize or a font change cuts it again, while the size hint is measured from
 * the whole text.
 */
#include "views/kit/ElidedLabel.h"

#include <QEvent>

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString &text)
{
    if (text == m_fullText)
        return;
    m_fullText = text;
    m_fullWidth = -1;
    setAccessibleName(text);
    elide();
    // The hint depends on the whole text, so layouts must ask again even when the cut form stays
    // the same.
    updateGeometry();
}

const QString &ElidedLabel::fullText() const
{
    return m_fullText;
}

QSize ElidedLabel::sizeHint() const
{
    // Measuring shapes the text: layouts ask often, the text changes seldom.
    if (m_fullWidth < 0)
        m_fullWidth = fontMetrics().horizontalAdvance(m_fullText);
    const QMargins margins = contentsMargins();
    return QSize(m_fullWidth + margins.left() + margins.right() + 1,
                 fontMetrics().height() + margins.top() + margins.bottom());
}

QSize ElidedLabel::minimumSizeHint() const
{
    // A width of 0 lets a layout shrink the label below its text.
    return QSize(0, sizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_fullWidth = -1;
        elide();
    }
}

void ElidedLabel::elide()
{
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, contentsRect().width());
    if (shown != text())
        QLabel::setText(shown);
}
