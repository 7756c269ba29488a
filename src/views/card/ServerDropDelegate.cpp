/*
 * Reorders the store's list while a card is dragged over others, and saves the result only on the
 * drop. Each entered card moves the dragged server in the shared list, so every later entry works
 * from the order the earlier ones left.
 */
#include "views/card/ServerDropDelegate.h"

#include "models/UIState.h"
#include "services/ServerStore.h"

namespace
{
qsizetype indexOf(const QList<Server> &servers, const QUuid &id)
{
    for (qsizetype i = 0; i < servers.size(); ++i) {
        if (servers.at(i).id == id)
            return i;
    }
    return -1;
}
} // namespace

ServerDropDelegate::ServerDropDelegate(const Server &targetServer, ServerStore &store, UIState &ui)
    : m_targetServer(targetServer)
    , m_store(store)
    , m_ui(ui)
{
}

void ServerDropDelegate::dropEntered()
{
    const std::optional<QUuid> dragged = m_ui.draggedServerId();
    if (!dragged || *dragged == m_targetServer.id)
        return;
    QList<Server> servers = m_store.servers();
    const qsizetype source = indexOf(servers, *dragged);
    const qsizetype target = indexOf(servers, m_targetServer.id);
    if (source < 0 || target < 0 || source == target)
        return;
    // Both indexes were taken before the removal. With A, B, C, dragging A onto C inserts at 2 and
    // gives B, C, A; dragging C onto A inserts at 0 and gives C, A, B.
    const Server moved = servers.takeAt(source);
    m_store.setServers(servers);
    servers.insert(target, moved);
    m_store.setServers(servers);
}

Qt::DropAction ServerDropDelegate::dropUpdated()
{
    return Qt::MoveAction;
}

bool ServerDropDelegate::performDrop()
{
    m_ui.setDraggedServerId(std::nullopt);
    m_store.save();
    return true;
}

void ServerDropDelegate::dropExited()
{
}
