/*
 * Turns change notifications into single, deferred runs of a page's sync. A notification sets
 * m_pending and queues flush(), which clears the flag and runs the sync, or leaves it set while
 * the page is hidden; the event filter calls flush() again once the page is shown.
 */
#include "views/kit/ViewSync.h"

#include <QEvent>
#include <QWidget>

#include "models/UIState.h"
#include "services/ServerStore.h"

ViewSync::ViewSync(ServerStore &store, UIState &ui, std::function<void()> sync, QWidget *page)
    : QObject(page)
    , m_page(page)
    , m_sync(std::move(sync))
{
    connect(&store, &ServerStore::changed, this, &ViewSync::schedule);
    connect(&ui, &UIState::changed, this, &ViewSync::schedule);
    page->installEventFilter(this);
}

void ViewSync::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &ViewSync::flush, Qt::QueuedConnection);
}

void ViewSync::flush()
{
    if (!m_pending || isPageHidden())
        return;
    // Cleared before the call, so a change made by the sync itself schedules another pass instead
    // of being dropped.
    m_pending = false;
    m_sync();
}

bool ViewSync::isPending() const
{
    return m_pending;
}

bool ViewSync::eventFilter(QObject *watched, QEvent *event)
{
    // Show: on screen again, also through an ancestor. ShowToParent: shown in a window that is not
    // on screen (yet), where no Show comes.
    if (watched == m_page && (event->type() == QEvent::Show || event->type() == QEvent::ShowToParent))
        flush();
    return QObject::eventFilter(watched, event);
}

bool ViewSync::isPageHidden() const
{
    for (const QWidget *widget = m_page; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return true;
    }
    return false;
}
