#include "views/kit/ViewSync.h"

#include "models/UIState.h"
#include "services/ServerStore.h"

ViewSync::ViewSync(ServerStore &store, UIState &ui, std::function<void()> sync, QObject *owner)
    : QObject(owner)
    , m_sync(std::move(sync))
{
    connect(&store, &ServerStore::changed, this, &ViewSync::schedule);
    connect(&ui, &UIState::changed, this, &ViewSync::schedule);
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
    if (!m_pending)
        return;
    m_pending = false;
    m_sync();
}

bool ViewSync::isPending() const
{
    return m_pending;
}
