/*
 * Implements the form reset and the expanded-server set on top of the property setters, so that
 * every change is signalled.
 */
#include "UIState.h"

using namespace Qt::StringLiterals;

UIState::UIState(QObject *parent)
    : QObject(parent)
{
}

void UIState::resetAddServerForm()
{
    setAddServerTab(0);
    setNewServerName(QString());
    setNewServerHost(QString());
    setNewServerUser(u"root"_s);
    setNewServerPort(u"22"_s);
    setNewServerKey(QString());
    setNewServerDocker(true);
}

bool UIState::isExpanded(const QUuid &serverId) const
{
    return m_expandedServers.contains(serverId);
}

void UIState::toggleExpanded(const QUuid &serverId)
{
    QSet<QUuid> expanded = m_expandedServers;
    // remove returns false when the id was not in the set, which makes this a toggle.
    if (!expanded.remove(serverId))
        expanded.insert(serverId);
    setExpandedServers(expanded);
}
