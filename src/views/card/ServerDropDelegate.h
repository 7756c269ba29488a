#pragma once

#include <Qt>

#include "models/Server.h"

class ServerStore;
class UIState;

// The drop side of the card reordering, for the card of `targetServer`. The dragged server is
// known only from UIState::draggedServerId, never from the dragged item.
class ServerDropDelegate final
{
public:
    ServerDropDelegate(const Server &targetServer, ServerStore &store, UIState &ui);

    // The dragged card takes this card's place: removed, then inserted at this card's index of the
    // shortened list (two changes of the list, not saved). Nothing when no card is dragged, when
    // it is this card, or when either is not in the list.
    void dropEntered();
    // Every proposal is a move.
    [[nodiscard]] Qt::DropAction dropUpdated();
    // Ends the drag and saves the order already made; always accepted.
    bool performDrop();
    // Leaving undoes nothing.
    void dropExited();

private:
    Server m_targetServer;
    ServerStore &m_store;
    UIState &m_ui;
};
