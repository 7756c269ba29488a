/*
 * Sets up a frameless scroll area around one content widget, whose vertical layout callers fill
 * through column(). The scroll area owns the content and, with it, the layout.
 */
#include "views/kit/ScrollColumn.h"

#include <QVBoxLayout>

#include "views/kit/FocusRing.h"

ScrollColumn::ScrollColumn(QMargins margins, int spacing, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Makes the content follow the viewport's width; otherwise it would keep its own size.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FocusRing::attach(this);
    auto *content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(margins);
    m_column->setSpacing(spacing);
    setWidget(content);
    // After setWidget, which turns the content's background on.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

QVBoxLayout *ScrollColumn::column() const
{
    return m_column;
}
