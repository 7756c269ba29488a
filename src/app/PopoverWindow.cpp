#include "PopoverWindow.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "views/dashboard/MenuBarView.h"

namespace
{
constexpr int anchorGap = 4;
}

PopoverWindow::PopoverWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setFixedSize(MenuBarView::size);
    // Frameless, so the title shows nowhere on screen; screen readers name the window by it.
    setWindowTitle(QStringLiteral("Norvanta"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void PopoverWindow::setContent(QWidget *content)
{
    // Deferred: the old page may be the sender of the call that replaces it.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (content) {
        // The window takes the size of what its page shows (the dashboard or a sheet) and follows it.
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        layout()->addWidget(content);
    }
}

QWidget *PopoverWindow::content() const
{
    return m_content;
}

bool PopoverWindow::isShown() const
{
    return isVisible();
}

void PopoverWindow::showRelativeTo(const QRect &anchor)
{
    m_anchor = anchor;
    place();
    show();
    raise();
    activateWindow();
}

QPoint PopoverWindow::placement(const QRect &anchor, QSize size, const QRect &screen)
{
    int x = anchor.x() + anchor.width() / 2 - size.width() / 2;
    int y = anchor.bottom() + 1 + anchorGap;
    if (y + size.height() > screen.bottom() + 1 && anchor.top() - anchorGap - size.height() >= screen.top())
        y = anchor.top() - anchorGap - size.height();
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    return { x, y };
}

void PopoverWindow::place()
{
    const QScreen *screen = QGuiApplication::screenAt(m_anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        move(placement(m_anchor, size(), screen->availableGeometry()));
}

void PopoverWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A sheet of another size stays under the icon and on screen.
    if (isVisible())
        place();
}

void PopoverWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Q_EMIT closed();
}
