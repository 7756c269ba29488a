/*
 * Gives a page a fixed size and a filled background, and routes Escape to a stored action that is
 * looked up at each press, so it may be set after construction or replaced.
 */
#include "views/kit/SheetPage.h"

#include <QShortcut>

SheetPage::SheetPage(QSize size, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size);
    setAutoFillBackground(true);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_escape)
            m_escape();
    });
}

void SheetPage::setEscapeAction(std::function<void()> action)
{
    m_escape = std::move(action);
}
