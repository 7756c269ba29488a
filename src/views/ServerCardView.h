#pragma once

#include "RoundedPanel.h"
#include "models/Server.h"

class QLabel;
class ServerStore;
class UIState;
class ViewSync;

// One server as a framed card. Shows the copy of the server it was last handed.
class ServerCardView final : public RoundedPanel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerCardView)

public:
    ServerCardView(const Server &server, ServerStore &store, UIState &ui, QWidget *parent = nullptr);

    // A fresh copy of the store's element; the card shows it from the next sync on.
    void setServer(const Server &server);
    [[nodiscard]] const Server &server() const;
    void sync();

private:
    Server m_server;
    ServerStore &m_store;
    UIState &m_ui;
    ViewSync *m_sync;
    QLabel *m_name;
};
