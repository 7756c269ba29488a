/*
 * Appends a symbol and its title to a box layout, both at stretch 0; a newly made row has no
 * parent until the caller places it in a layout or on a widget.
 */
#include "views/kit/TitleRow.h"

#include <QHBoxLayout>
#include <QLabel>

#include "views/kit/SymbolLabel.h"

namespace TitleRow
{
QHBoxLayout *make(SymbolLabel *symbol, QLabel *title, int spacing)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(spacing);
    add(row, symbol, title);
    return row;
}

QHBoxLayout *heading(SymbolLabel *symbol, QLabel *title)
{
    QHBoxLayout *row = make(symbol, title);
    row->addStretch(1);
    return row;
}

void add(QBoxLayout *row, SymbolLabel *symbol, QLabel *title, Qt::Alignment alignment)
{
    row->addWidget(symbol, 0, alignment);
    row->addWidget(title, 0, alignment);
}
} // namespace TitleRow
