#include "views/kit/TabOrder.h"

#include <algorithm>

#include <QLayout>
#include <QList>
#include <QPointer>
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

bool takesTab(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

// Whether Tab from `first` already lands on `second`: only widgets Tab skips lie between them.
bool follows(QWidget *first, QWidget *second)
{
    for (QWidget *next = first->nextInFocusChain(); next && next != first; next = next->nextInFocusChain()) {
        if (next == second)
            return true;
        if (takesTab(next))
            return false;
    }
    return false;
}

void collect(QWidget *widget, QList<QWidget *> &chain)
{
    if (takesTab(widget))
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
// The order last set under a root, kept as the root's child so it goes with it.
class LastChain final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether `chain` is the order set last time; else it becomes that.
    bool isSame(const QList<QWidget *> &chain)
    {
        const bool same = std::equal(chain.begin(), chain.end(), m_chain.begin(), m_chain.end());
        if (!same)
            m_chain = QList<QPointer<QWidget>>(chain.begin(), chain.end());
        return same;
    }

private:
    QList<QPointer<QWidget>> m_chain;
};
} // namespace

namespace TabOrder
{
void followLayout(QWidget *root)
{
    QList<QWidget *> chain;
    collect(root, chain);
    // Relinking one pair walks the window's whole focus chain: an order set before and pairs
    // already in order are left as they are.
    auto *last = root->findChild<LastChain *>(QString(), Qt::FindDirectChildrenOnly);
    if (!last)
        last = new LastChain(root);
    if (last->isSame(chain))
        return;
    for (qsizetype index = 1; index < chain.size(); ++index) {
        if (!follows(chain[index - 1], chain[index]))
            QWidget::setTabOrder(chain[index - 1], chain[index]);
    }
}
} // namespace TabOrder

#include "TabOrder.moc"
