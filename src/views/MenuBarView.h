#pragma once

#include <QWidget>

class ServerStore;
class UIState;

// The dashboard page of the popover. Placeholder until the dashboard lands: an empty page.
class MenuBarView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuBarView)

public:
    MenuBarView(ServerStore &store, UIState &ui, QWidget *parent = nullptr);

private:
    ServerStore &m_store;
    UIState &m_ui;
};
