#include "views/kit/TabOrder.h"

#include <QLayout>
#include <QList>
#include <QScrollArea>
#include <QWidget>

#include "views/kit/AnimatedColumn.h"

namespace
{
void collect(QWidget *widget, QList<QWidget *> &chain);

void collect(QLayout *layout, QList<QWidget *> &chain)
{
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem *item = layout->itemAt(index);
        if (QWidget *widget = item->widget())
            collect(widget, chain);
        else if (QLayout *inner = item->layout())
            collect(inner, chain);
    }
}

void collect(QWidget *widget, QList<QWidget *> &chain)
{
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
        chain.append(widget);
    if (auto *scroll = qobject_cast<QScrollArea *>(widget)) {
        if (scroll->widget())
            collect(scroll->widget(), chain);
    } else if (auto *column = qobject_cast<AnimatedColumn *>(widget)) {
        for (QWidget *item : column->items())
            collect(item, chain);
    } else if (widget->layout()) {
        collect(widget->layout(), chain);
    }
}
} // namespace

namespace TabOrder
{
void followLayout(QWidget *root)
{
    QList<QWidget *> chain;
    collect(root, chain);
    for (qsizetype index = 1; index < chain.size(); ++index)
        QWidget::setTabOrder(chain[index - 1], chain[index]);
}
} // namespace TabOrder
