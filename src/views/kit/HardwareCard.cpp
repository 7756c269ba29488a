/*
 * Dresses a rounded panel as a card and lays a column in it for callers to fill.
 */
#include "views/kit/HardwareCard.h"

#include <QVBoxLayout>

#include "views/kit/Tints.h"

HardwareCard::HardwareCard(int inset, QWidget *parent)
    : RoundedPanel(parent)
    , m_column(new QVBoxLayout(this))
{
    setFill(Tints::cardFill());
    setStroke(Tints::cardStroke(), 1);
    setRadius(10);
    m_column->setContentsMargins(inset, inset, inset, inset);
    m_column->setSpacing(10);
    // This aligns the column itself: where its content does not expand, it keeps its hinted size
    // at the top left of a larger panel.
    m_column->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QVBoxLayout *HardwareCard::column() const
{
    return m_column;
}
